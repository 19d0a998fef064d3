/*
 * Shows one document and turns the user's typing, clicks and hotkeys into calls on the Document it
 * owns. Setup has two stages: the constructor builds the common controls, then finishSetup adds
 * the money panel, initializes the document and fills grid and lists. Input goes from a widget to
 * the document, whose signals lead back to refreshHeader for values and SetSHState for what is
 * enabled. m_refreshing is set while widgets are filled, so their change signals are not taken for
 * input. A line edit's modified flag marks typed text the document has not taken yet; saving,
 * auditing, printing and exporting collect the amounts among it first.
 */
#include "documents/DocumentWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CX_CKDJForm.h"
#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/PrintFormat.h"
#include "core/print/ReportValues.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/SlotControls.h"
#include "core/ui/WindowServices.h"

namespace jxc {

namespace {

// Tag of the editors that follow the audit state. followsState puts it on further editors, and
// finishSetup takes it off the write-off box when that may not be typed in.
constexpr int kStateTag = 9;

// The navigator of listed lines: first, prior, delete, next and last, named NamePattern
// with their index, in a row of their own added to Layout.
QList<QToolButton*> addListedLinesNavigator(QWidget* parent, QBoxLayout* layout,
                                            const QString& namePattern) {
  auto* nav = new QHBoxLayout;
  const QStringList texts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral("-"),
                          QStringLiteral(">"), QStringLiteral(">|")};
  const QStringList hints{QStringLiteral("第一条"), QStringLiteral("上一条"),
                          QStringLiteral("删除"), QStringLiteral("下一条"),
                          QStringLiteral("最后一条")};
  QList<QToolButton*> buttons;
  for (int i = 0; i < texts.size(); ++i) {
    // The pattern needs a %1: "nav%1" names the buttons nav0 to nav4.
    QToolButton* b = TextToolButton(parent, namePattern.arg(i), texts[i]);
    b->setToolTip(hints[i]);
    buttons << b;
    nav->addWidget(b);
  }
  nav->addStretch();
  layout->addLayout(nav);
  return buttons;
}
const QString kTitle = QStringLiteral("提示：");

QLabel* valueLabel(QWidget* parent, const QString& name) { return ValueLabel(parent, name, 90); }

QComboBox* codeBox(QWidget* parent, const QString& name) {
  auto* b = new QComboBox(parent);
  b->setObjectName(name);
  b->setMinimumWidth(120);
  return b;
}

// Selects the entry holding code. An unknown code falls back to index 0, the blank entry fillCombo
// puts first, so the box does not go on showing the previous document's choice.
void selectCode(QComboBox* box, const QString& code) {
  const int i = box->findData(code);
  box->setCurrentIndex(i < 0 ? 0 : i);
}

// Text of an amount with two decimals: 12.5 gives "12.50" and 0 gives "0.00". A closed or empty
// dataset and a NULL give an empty text, so a missing amount looks different from zero.
QString amountText(const DataSet& ds, const char* field) {
  const QString f = QString::fromLatin1(field);
  if (!ds.isOpen() || ds.isEmpty() || ds.isNull(f)) return QString();
  return QString::number(ds.asDouble(f), 'f', 2);
}

}  // namespace

// doc must not be null, as it is used at once. The window becomes the document's owner and,
// through BoxQuestions, the answerer of its questions before any control can start a command.
DocumentWindow::DocumentWindow(std::unique_ptr<Document> doc, const DocumentWindowNames& names,
                               QWidget* parent)
    : QWidget(parent), BoxQuestions(this), m_doc(std::move(doc)), m_hotKeys(&DM().MainConnection) {
  m_doc->setOwner(this);
  m_doc->setQuestions(this);
  setObjectName(names.window);
  setWindowTitle(m_doc->caption());
  m_listsShowCode = names.listsShowCode;
  buildUi(names);
}

DocumentWindow::~DocumentWindow() = default;

// Creates and connects the controls shared by the document windows. Those a kind does not need are
// either hidden (partner, warehouse, handler) or not created at all (import, reference, settlement
// history), so code using the second group has to test for null.
void DocumentWindow::buildUi(const DocumentWindowNames& names) {
  const DocumentKind& spec = m_doc->spec();
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  auto* bar = new QHBoxLayout;
  const DocumentCommandButtons commands = AddDocumentCommandButtons(this, bar);
  tbSave = commands.save;
  tbADD = commands.add;
  tbDelete = commands.remove;
  tbDC = commands.exportRows;
  tbPrint = commands.print;
  tbExit = commands.exit;
  tbPrint->setVisible(spec.print);
  bar->addSpacing(24);
  tbSZBL = TextToolButton(this, QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]"));
  tbHotKey = TextToolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  bar->addWidget(tbSZBL);
  bar->addWidget(tbHotKey);
  // Without an import key tbImport stays null, which SetSHState and the wiring below test.
  if (!spec.importKey.isEmpty()) {
    tbImport = TextToolButton(this, QStringLiteral("tbImport"), QStringLiteral("导入[&I]"));
    bar->addWidget(tbImport);
  }
  if (!spec.referenceTable.isEmpty()) {
    tbCK = TextToolButton(this, QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
    bar->addWidget(tbCK);
  }
  m_ownTools = new QHBoxLayout;
  bar->addLayout(m_ownTools);
  bar->addStretch();
  root->addLayout(bar);

  if (names.title) {
    auto* title = new QLabel(spec.caption, this);
    title->setObjectName(QStringLiteral("lbTitle"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    root->addWidget(title);
  }

  // Three rows with captions in the even columns 0, 2, 4 and boxes in the odd ones; the empty
  // column 6 takes the spare width, so the boxes stay together on the left.
  auto* head = new QGridLayout;
  auto label = [&](const QString& t, int row, int col) {
    head->addWidget(new QLabel(t, this), row, col, Qt::AlignRight);
  };
  label(QStringLiteral("单据编号："), 0, 0);
  Edit_ID = new QLineEdit(this);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  // QLineEdit also cuts text set from code to this length, so a number given to openDocument has
  // to fit in 16 characters.
  Edit_ID->setMaxLength(16);
  Edit_ID->setMaximumWidth(180);
  head->addWidget(Edit_ID, 0, 1);
  label(QStringLiteral("单据日期："), 0, 2);
  // A kind whose date keeps the time of day edits a date-time (shown as the date).
  DateTimePicker_RQ = spec.dateTime ? new QDateTimeEdit(this) : new QDateEdit(this);
  DateTimePicker_RQ->setObjectName(names.dateBox);
  DateTimePicker_RQ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker_RQ->setCalendarPopup(true);
  head->addWidget(DateTimePicker_RQ, 0, 3);
  auto* warehouseLabel = new QLabel(QStringLiteral("仓库："), this);
  head->addWidget(warehouseLabel, 0, 4, Qt::AlignRight);
  DBLookupComboboxEh_CK = codeBox(this, QStringLiteral("DBLookupComboboxEh_CK"));
  head->addWidget(DBLookupComboboxEh_CK, 0, 5);

  auto* partnerLabel =
      new QLabel((names.partnerCaption.isEmpty() ? spec.partnerCaption : names.partnerCaption) +
                     QStringLiteral("："),
                 this);
  head->addWidget(partnerLabel, 1, 0, Qt::AlignRight);
  auto* dw = new QHBoxLayout;
  DBEdit_DW = new QLineEdit(this);
  DBEdit_DW->setObjectName(QStringLiteral("DBEdit_DW"));
  DBEdit_DW->setMaximumWidth(110);
  btTS = TextToolButton(this, QStringLiteral("btTS"), QStringLiteral("…"));
  // Exactly one of DBEdit_DWMC and lbDWMC is created and the other stays null. partnerName holds
  // whichever it is, so layout and visibility need no second case.
  QWidget* partnerName = nullptr;
  if (names.partnerNameBox) {
    DBEdit_DWMC = new QLineEdit(this);
    DBEdit_DWMC->setObjectName(QStringLiteral("DBEdit_DWMC"));
    DBEdit_DWMC->setReadOnly(true);
    DBEdit_DWMC->setFocusPolicy(Qt::NoFocus);
    DBEdit_DWMC->setStyleSheet(QStringLiteral("background: palette(button);"));
    partnerName = DBEdit_DWMC;
  } else {
    lbDWMC = new QLabel(this);
    lbDWMC->setObjectName(QStringLiteral("lbDWMC"));
    lbDWMC->setMinimumWidth(150);
    partnerName = lbDWMC;
  }
  dw->addWidget(DBEdit_DW);
  dw->addWidget(btTS);
  dw->addWidget(partnerName, 1);
  head->addLayout(dw, 1, 1, 1, 3);
  auto* handlerLabel = new QLabel(QStringLiteral("经办人："), this);
  head->addWidget(handlerLabel, 1, 4, Qt::AlignRight);
  DBLookupComboboxEh_JBR = codeBox(this, QStringLiteral("DBLookupComboboxEh_JBR"));
  head->addWidget(DBLookupComboboxEh_JBR, 1, 5);
  // Kinds without a partner, handler or warehouse show none of their boxes.
  for (QWidget* w : std::initializer_list<QWidget*>{partnerLabel, DBEdit_DW, btTS, partnerName})
    w->setVisible(spec.partner);
  warehouseLabel->setVisible(spec.warehouse);
  DBLookupComboboxEh_CK->setVisible(spec.warehouse);
  handlerLabel->setVisible(spec.handler);
  DBLookupComboboxEh_JBR->setVisible(spec.handler);

  label(QStringLiteral("备注："), 2, 0);
  DBMemo_BZ = new QPlainTextEdit(this);
  DBMemo_BZ->setObjectName(QStringLiteral("DBMemo_BZ"));
  DBMemo_BZ->setToolTip(QStringLiteral("Ctrl+Enter 换行"));
  DBMemo_BZ->setMaximumHeight(44);
  head->addWidget(DBMemo_BZ, 2, 1, 1, 3);
  auto* who = new QHBoxLayout;
  who->addWidget(new QLabel(QStringLiteral("制单人："), this));
  lbZDR = new QLabel(this);
  lbZDR->setObjectName(QStringLiteral("lbZDR"));
  lbZDR->setMinimumWidth(60);
  who->addWidget(lbZDR);
  who->addWidget(new QLabel(QStringLiteral("审核人："), this));
  lbSHR = new QLabel(this);
  lbSHR->setObjectName(QStringLiteral("lbSHR"));
  lbSHR->setMinimumWidth(60);
  who->addWidget(lbSHR);
  who->addStretch();
  head->addLayout(who, 2, 4, 1, 2);
  head->setColumnStretch(6, 1);
  root->addLayout(head);

  auto* codeRow = new QHBoxLayout;
  auto* codeLabel = new QLabel(names.codeCaption, this);
  codeRow->addWidget(codeLabel);
  Edit_Codebar = new QLineEdit(this);
  Edit_Codebar->setObjectName(QStringLiteral("Edit_Codebar"));
  Edit_Codebar->setMaximumWidth(180);
  codeRow->addWidget(Edit_Codebar);
  // Listed lines take no goods code.
  codeLabel->setVisible(!names.listedLines);
  Edit_Codebar->setVisible(!names.listedLines);
  stYINFYE = new QLabel(this);
  stYINFYE->setObjectName(QStringLiteral("stYINFYE"));
  stYINFYE->setToolTip(QStringLiteral("应付余额"));
  stYINSYE = new QLabel(this);
  stYINSYE->setObjectName(QStringLiteral("stYINSYE"));
  stYINSYE->setToolTip(QStringLiteral("应收余额"));
  codeRow->addSpacing(16);
  codeRow->addWidget(stYINFYE);
  codeRow->addSpacing(8);
  codeRow->addWidget(stYINSYE);
  codeRow->addSpacing(16);
  m_ownRow = new QHBoxLayout;
  codeRow->addLayout(m_ownRow);
  codeRow->addStretch();
  root->addLayout(codeRow);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  if (!names.listedLines)
    DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例（片） 、库存数量"));
  root->addWidget(DBGridEh1, 1);
  if (names.listedLines)
    navigator = addListedLinesNavigator(this, root, names.navigator);
  else
    navigator = AddLineNavigator(this, root, names.navigator);

  auto* foot = new QHBoxLayout;
  // A receipt or payment types its total (its money panel shows it).
  auto* totalCaption = new QLabel(QStringLiteral("总 合 计："), this);
  foot->addWidget(totalCaption);
  lbZJE = valueLabel(this, QStringLiteral("lbZJE"));
  foot->addWidget(lbZJE);
  totalCaption->setVisible(m_doc->money() != MoneyRule::ReceivedWithWriteOff);
  lbZJE->setVisible(m_doc->money() != MoneyRule::ReceivedWithWriteOff);
  // The money panel follows in finishSetup (a window's panel is its own override).
  m_moneyRow = new QHBoxLayout;
  foot->addLayout(m_moneyRow);
  foot->addStretch();
  btOK = new QPushButton(QStringLiteral("审核通过(&T)"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btNotOK = new QPushButton(QStringLiteral("取消审核(&Q)"), this);
  btNotOK->setObjectName(QStringLiteral("btNotOK"));
  foot->addWidget(btOK);
  foot->addWidget(btNotOK);
  // A partner document settled by receipts and payments shows its settlement history (a
  // receipt or payment is itself the settlement).
  if (spec.partner && m_doc->money() != MoneyRule::ReceivedWithWriteOff) {
    // Null for other documents; SetSHState and the wiring below test it.
    btJSLC = new QPushButton(QStringLiteral("结算历程(&H)"), this);
    btJSLC->setObjectName(QStringLiteral("btJSLC"));
    foot->addWidget(btJSLC);
  }
  root->addLayout(foot);

  // State-following editors; the goods code box also keeps Enter to itself.
  for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker_RQ, DBLookupComboboxEh_CK,
                                                    DBLookupComboboxEh_JBR, DBEdit_DW, btTS})
    SetControlTag(w, kStateTag);
  SetControlTag(Edit_Codebar, 8);

  // ---- Wiring ----
  connect(Edit_ID, &QLineEdit::textChanged, this, [this] {
    // The first changed character closes the open document, so the window cannot show one number
    // over another document's data. Loading waits for Edit_IDExit, and m_idChanged tells it that
    // there is something to load.
    if (m_refreshing) return;
    m_doc->close();
    m_idChanged = true;
  });
  // editingFinished comes on Enter and again when the focus leaves; Edit_IDExit clears m_idChanged
  // on the first, so the second does not load again.
  connect(Edit_ID, &QLineEdit::editingFinished, this, &DocumentWindow::Edit_IDExit);
  // refreshHeader sets the picker too and so raises the same signal. Without the m_refreshing
  // test, merely showing a document would write its date back as a change.
  if (spec.dateTime)
    connect(DateTimePicker_RQ, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& d) {
      if (!m_refreshing && m_doc->editable()) m_doc->setDocDateTime(d);
    });
  else
    connect(DateTimePicker_RQ, &QDateTimeEdit::dateChanged, this, [this](const QDate& d) {
      if (!m_refreshing && m_doc->editable()) m_doc->setDocDate(d);
    });
  connect(DBEdit_DW, &QLineEdit::editingFinished, this, [this] {
    // isModified is true only after typing, so leaving the box untouched starts no partner lookup.
    if (m_refreshing || !m_doc->editable() || !DBEdit_DW->isModified()) return;
    // Cleared before the refresh below, because refreshHeader skips a modified box and would leave
    // the typed text instead of the code the document now holds.
    DBEdit_DW->setModified(false);
    const QString t = DBEdit_DW->text().trimmed();
    // The same code typed again is not passed on.
    if (t != m_doc->header.asString(QStringLiteral("DWBM"))) m_doc->setPartnerText(t);
    refreshHeader();
  });
  // Goes through runCommand, so a closed or audited document stops it just as it stops the hotkey.
  connect(btTS, &QToolButton::clicked, this, [this] { runCommand(hk::ChoosePartner); });
  // activated comes from a choice by the user and not from setCurrentIndex, so refreshHeader can
  // select entries without writing them back.
  connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this](int i) {
    m_doc->setWarehouse(DBLookupComboboxEh_CK->itemData(i).toString());
    refreshHeader();
  });
  connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this](int i) {
    handlerChosen(DBLookupComboboxEh_JBR->itemData(i).toString());
    refreshHeader();
  });
  // The memo reaches the document with each change rather than on leaving the box, so a save needs
  // no extra step for it.
  connect(DBMemo_BZ, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_refreshing) m_doc->setMemo(DBMemo_BZ->toPlainText());
  });
  Edit_Codebar->installEventFilter(this);
  DBMemo_BZ->installEventFilter(this);
  DBGridEh1->view()->installEventFilter(this);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this,
          [this] { runCommand(hk::GoodsPicture); });
  DBGridEh1->setEllipsisHandler([this](DataGrid& g, int c) { ellipsisClicked(g.column(c).field); });
  // Moving past the last line adds one (when the last holds goods).
  // The line is added once the grid has closed its editor and finished the key, so the
  // new line's defaults (number, reason) land on the new line and not on the one left.
  connect(DBGridEh1, &DataGrid::enterPastEnd, this, [this] {
    QTimer::singleShot(0, this, [this] {
      Document& d = *m_doc;
      // Tested when the timer fires and not when the key was pressed, since the document may have
      // been closed or audited in between.
      if (!d.editable() || !addsLineAtEnd() || !d.lines.isOpen() || d.lines.isEmpty()) return;
      d.lines.last();
      // A last line without goods is still free to fill in, so no second empty one follows it.
      if (d.lines.asString(QStringLiteral("SPBM")).isEmpty()) return;
      d.lines.append();
      focusControl(DocumentControl::GoodsColumn);
    });
  });
  connect(DBGridEh1, &DataGrid::editRefused, this, [this](const QString& m) {
    if (!m.isEmpty()) ShowWarning(m, kTitle, this);
  });
  // The two navigators number their buttons differently, hence a wiring for each. A button added
  // to one of them shifts the indexes here.
  if (names.listedLines) {
    connect(navigator[0], &QToolButton::clicked, this, [this] { m_doc->lines.first(); });
    connect(navigator[1], &QToolButton::clicked, this, [this] { m_doc->lines.prior(); });
    connect(navigator[2], &QToolButton::clicked, this, [this] { runCommand(hk::DeleteLine); });
    connect(navigator[3], &QToolButton::clicked, this, [this] { m_doc->lines.next(); });
    connect(navigator[4], &QToolButton::clicked, this, [this] { m_doc->lines.last(); });
  } else {
    connect(navigator[0], &QToolButton::clicked, this, [this] { m_doc->lines.first(); });
    connect(navigator[1], &QToolButton::clicked, this, [this] { m_doc->lines.prior(); });
    connect(navigator[2], &QToolButton::clicked, this, [this] { m_doc->lines.next(); });
    connect(navigator[3], &QToolButton::clicked, this, [this] { m_doc->lines.last(); });
    connect(navigator[4], &QToolButton::clicked, this, [this] {
      if (m_doc->editable() && m_doc->lines.isOpen()) m_doc->lines.append();
    });
    connect(navigator[5], &QToolButton::clicked, this, [this] { m_doc->deleteCurrentLine(); });
  }
  // Kept for Edit_IDExit and eventFilter, which run long after names is gone.
  m_listedLines = names.listedLines;
  connect(tbSave, &QToolButton::clicked, this, &DocumentWindow::tbSaveClick);
  connect(tbADD, &QToolButton::clicked, this, &DocumentWindow::tbADDClick);
  connect(tbDelete, &QToolButton::clicked, this, &DocumentWindow::tbDeleteClick);
  connect(tbDC, &QToolButton::clicked, this, &DocumentWindow::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &DocumentWindow::tbPrintClick);
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tbSZBL, &QToolButton::clicked, this, &DocumentWindow::tbSZBLClick);
  connect(tbHotKey, &QToolButton::clicked, this, &DocumentWindow::tbHotKeyClick);
  if (tbImport) connect(tbImport, &QToolButton::clicked, this, &DocumentWindow::tbImportClick);
  if (tbCK) connect(tbCK, &QToolButton::clicked, this, &DocumentWindow::tbCKClick);
  connect(btOK, &QPushButton::clicked, this, &DocumentWindow::btOKClick);
  connect(btNotOK, &QPushButton::clicked, this, &DocumentWindow::btNotOKClick);
  if (btJSLC) connect(btJSLC, &QPushButton::clicked, this, &DocumentWindow::btJSLCClick);

  // The way back from the document: totals and balances refresh the values, a state change also
  // resets what is enabled, and focus requests name the control to go to.
  Document* d = m_doc.get();
  connect(d, &Document::focusRequested, this, &DocumentWindow::focusControl);
  connect(d, &Document::backToGoodsColumn, this,
          [this] { focusControl(DocumentControl::GoodsColumn); });
  connect(d, &Document::totalsChanged, this, &DocumentWindow::refreshHeader);
  connect(d, &Document::balancesChanged, this, &DocumentWindow::refreshHeader);
  connect(d, &Document::stateChanged, this, &DocumentWindow::SetSHState);
}

// Picks the panel by the document's money rule. MoneyRule::None adds nothing and leaves the money
// pointers null, which is why their users test them.
void DocumentWindow::buildMoneyPanel(QHBoxLayout* row) {
  switch (m_doc->money()) {
    case MoneyRule::PaidNow:
      buildPaidNowPanel(row);
      break;
    case MoneyRule::TenderedWithChange:
      buildTenderedPanel(row);
      break;
    case MoneyRule::ReceivedWithWriteOff:
      buildWriteOffPanel(row);
      break;
    case MoneyRule::None:
      break;
  }
}

void DocumentWindow::buildPaidNowPanel(QHBoxLayout* row) {
  const DocumentKind& spec = m_doc->spec();
  DBEdit_TJE = addMoneyBox(row, QStringLiteral("调减："), QStringLiteral("DBEdit_TJE"));
  // The caption follows the direction of the goods: a positive stockSign takes goods in and shows
  // 应付 (payable), otherwise 应收 (receivable).
  lbYJS =
      addMoneyLabel(row, spec.stockSign > 0 ? QStringLiteral("应付：") : QStringLiteral("应收："),
                    QStringLiteral("lbYJS"));
  DBEdit_XJS =
      addMoneyBox(row, spec.paidCaption + QStringLiteral("："), QStringLiteral("DBEdit_XJS"));
  addPayMethodBox(row);
}

QLineEdit* DocumentWindow::addMoneyBox(QHBoxLayout* row, const QString& caption,
                                       const QString& name, int width) {
  row->addWidget(new QLabel(caption, this));
  auto* box = new QLineEdit(this);
  box->setObjectName(name);
  box->setMaximumWidth(width);
  row->addWidget(box);
  return box;
}

QLabel* DocumentWindow::addMoneyLabel(QHBoxLayout* row, const QString& caption, const QString& name,
                                      int width) {
  row->addWidget(new QLabel(caption, this));
  QLabel* figure = ValueLabel(this, name, width);
  row->addWidget(figure);
  return figure;
}

QComboBox* DocumentWindow::addPayMethodBox(QHBoxLayout* row) {
  row->addWidget(new QLabel(QStringLiteral("结算方式："), this));
  DBLookupComboboxEh_JSFS = codeBox(this, QStringLiteral("DBLookupComboboxEh_JSFS"));
  row->addWidget(DBLookupComboboxEh_JSFS);
  return DBLookupComboboxEh_JSFS;
}

void DocumentWindow::followsState(QWidget* editor) { SetControlTag(editor, kStateTag); }

// Connects whichever of the three money editors the panel has created and skips null ones. A panel
// that stores its boxes in these members is therefore wired here and needs no connections of its
// own for them.
void DocumentWindow::wireMoneyPanel() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{DBEdit_TJE, DBEdit_XJS, DBLookupComboboxEh_JSFS})
    if (w) SetControlTag(w, kStateTag);
  if (DBLookupComboboxEh_JSFS)
    connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this, [this](int i) {
      paymentChosen(DBLookupComboboxEh_JSFS->itemData(i).toString());
      refreshHeader();
    });
  if (DBEdit_TJE)
    connect(DBEdit_TJE, &QLineEdit::editingFinished, this,
            [this] { moneyEdited(DBEdit_TJE, [this](const QString& t) { takeWriteOffText(t); }); });
  if (DBEdit_XJS)
    connect(DBEdit_XJS, &QLineEdit::editingFinished, this,
            [this] { moneyEdited(DBEdit_XJS, [this](const QString& t) { takePaidText(t); }); });
}

// Second stage of the setup, to be run once the object is fully constructed: during the base
// constructor a virtual call such as buildMoneyPanel would not reach a derived window's override.
// The panel comes before wireMoneyPanel and fillLists, since both look at the boxes it creates.
void DocumentWindow::finishSetup() {
  Document& d = *m_doc;
  buildMoneyPanel(m_moneyRow);
  wireMoneyPanel();
  d.initialize();
  // Quantities, prices and amounts in the system's decimals, from the first open on.
  ApplyDecimalFormats(d.header);
  ApplyDecimalFormats(d.lines);
  DBGridEh1->setColumns(gridColumns());
  DBGridEh1->setFooterVisible(true);
  DBGridEh1->setDataSet(&d.lines);
  ApplyGridLayout(*DBGridEh1, d.docType(), costColumns());
  fillLists();
  // Without the right to see costs the money boxes stay empty and unbound.
  if (!d.showCost() && amountsAreCosts()) {
    // The property is read by showAmount, which then shows an empty text whatever the header
    // holds.
    for (QWidget* w : std::initializer_list<QWidget*>{lbZJE, lbYJS, DBEdit_XJS})
      if (w) w->setProperty("unbound", true);
  }
  // Without the right JETJ the write-off cannot be typed.
  if (DBEdit_TJE && !d.writeOffEditable()) {
    DBEdit_TJE->setReadOnly(true);
    DBEdit_TJE->setFocusPolicy(Qt::NoFocus);
    DBEdit_TJE->setStyleSheet(QStringLiteral("background: palette(button);"));
    // Takes the box out of the group tagged kStateTag, which wireMoneyPanel had put it in, so it
    // is no longer marked as following the audit state.
    SetControlTag(DBEdit_TJE, 0);
  }
  LoadPrintFormat();
  LoadHotKeys(d.docType(), m_hotKeys);
  // The filter gets the address of m_hotKeys, the same list tbHotKeyClick passes to the definition
  // dialog, so it needs no replacing when the keys change.
  m_filter = new HotKeyFilter(this, &m_hotKeys, [this](int c) { runCommand(c); });
  // Setting today's date raises the picker's change signal, which must not count as input.
  FlagGuard refreshingGuard(m_refreshing, true);
  DateTimePicker_RQ->setDate(Pub_Today);
  // Restored before SetSHState, because refreshHeader returns at once while the flag is set and
  // the first display would be skipped.
  refreshingGuard.restore();
  SetSHState();
}

void DocumentWindow::fillCombo(QComboBox* box, const DataSet& ds) const {
  box->clear();
  // The blank entry with an empty code must stay at index 0: selectCode falls back to it, and
  // choosing it clears the field. It is also what remains when the list is not open.
  box->addItem(QString(), QString());
  if (!ds.isOpen()) return;
  for (int i = 0; i < ds.recordCount(); ++i) {
    const DataRow r = ds.rowAt(i);
    const QString name = r.asString(QStringLiteral("MC")).trimmed();
    const QString code = r.asString(QStringLiteral("BM"));
    // Shown as "01  Main" or "Main" depending on m_listsShowCode. The code is stored untrimmed as
    // the item data, so selectCode finds it when the header holds the same text.
    box->addItem(m_listsShowCode ? code + QStringLiteral("  ") + name : name, code);
  }
}

void DocumentWindow::fillLists() {
  fillCombo(DBLookupComboboxEh_CK, m_doc->warehouses);
  fillCombo(DBLookupComboboxEh_JBR, m_doc->employees);
  if (DBLookupComboboxEh_JSFS) fillCombo(DBLookupComboboxEh_JSFS, m_doc->payMethods);
}

// Hands typed text to take once: on leaving the box, or earlier through takeTypedText. An
// untouched box is skipped, so the rounded text it shows does not replace the stored amount.
void DocumentWindow::moneyEdited(QLineEdit* box, const std::function<void(const QString&)>& take) {
  if (m_refreshing || !m_doc->editable() || !box->isModified()) return;
  // Cleared first, so that a refresh started by take may already rewrite the box. If the document
  // then holds 12.5, a typed "12.5" comes back as "12.50".
  box->setModified(false);
  take(box->text().trimmed());
  refreshHeader();
}

// Collects amounts still being typed. A hotkey leaves the focus in the box, so editingFinished has
// not come yet, and without this call the command would work with the old amount. The write-off
// goes before the paid amount.
void DocumentWindow::takeTypedText() {
  if (DBEdit_TJE) moneyEdited(DBEdit_TJE, [this](const QString& t) { takeWriteOffText(t); });
  if (DBEdit_XJS) moneyEdited(DBEdit_XJS, [this](const QString& t) { takePaidText(t); });
}

void DocumentWindow::refreshHeader() {
  if (m_refreshing) return;
  // Stops the signals of the widgets filled below from being taken for input, and makes a nested
  // call return at once.
  FlagGuard refreshingGuard(m_refreshing, true);
  Document& d = *m_doc;
  const bool open = d.isOpen();
  auto text = [&](const char* f) {
    const QString field = QString::fromLatin1(f);
    // A closed document, or a header without the field, gives an empty text, so the same lines
    // that show a document also clear the window.
    return open && d.header.fieldIndex(field) >= 0 ? d.header.asString(field) : QString();
  };
  auto money = [this](QWidget* w, const char* f) { showAmount(w, f); };
  // A box the user is typing into keeps the typed text until its exit takes it.
  if (!DBEdit_DW->isModified()) DBEdit_DW->setText(text("DWBM"));
  if (lbDWMC) lbDWMC->setText(text("DWMC"));
  if (DBEdit_DWMC) DBEdit_DWMC->setText(text("DWMC"));
  selectCode(DBLookupComboboxEh_CK, text("CKBM"));
  selectCode(DBLookupComboboxEh_JBR, text("JBRBM"));
  if (DBLookupComboboxEh_JSFS) selectCode(DBLookupComboboxEh_JSFS, text("JSFSBM"));
  lbZDR->setText(text("ZDR"));
  lbSHR->setText(text("SHR"));
  // Left alone while the user types in it, since setPlainText would throw the cursor back to the
  // start; rewriting equal text is avoided too.
  if (!DBMemo_BZ->hasFocus() && DBMemo_BZ->toPlainText() != text("BZ"))
    DBMemo_BZ->setPlainText(text("BZ"));
  stYINFYE->setText(d.payableText().isEmpty() ? QString()
                                              : QStringLiteral("应付：") + d.payableText());
  stYINSYE->setText(d.receivableText().isEmpty() ? QString()
                                                 : QStringLiteral("应收：") + d.receivableText());
  money(lbZJE, "ZJE");
  if (DBEdit_TJE) money(DBEdit_TJE, "TJE");
  if (lbYJS) money(lbYJS, "YJS");
  if (DBEdit_XJS) money(DBEdit_XJS, "XJS");
  refreshMoneyPanel();
  // With no document open the picker keeps its last date, as it has no empty display.
  if (open && d.spec().dateTime)
    DateTimePicker_RQ->setDateTime(d.docDateTime());
  else if (open)
    DateTimePicker_RQ->setDate(d.docDate());
  refreshFooters();
}

// Fills a label or a line edit from a header field. A line edit with typed text keeps it until
// moneyEdited takes it, so a refresh set off by another box does not wipe a half-typed amount.
void DocumentWindow::showAmount(QWidget* box, const char* field) const {
  const bool unbound = box->property("unbound").toBool();
  const QString t = unbound ? QString() : amountText(m_doc->header, field);
  if (auto* l = qobject_cast<QLabel*>(box)) l->setText(t);
  if (auto* e = qobject_cast<QLineEdit*>(box); e && !e->isModified()) e->setText(t);
}

void DocumentWindow::refreshFooters() {
  const Document& d = *m_doc;
  // Footers: the quantity in its decimals, the amount in 2; a zero sum shows empty.
  double sl = 0, je = 0;
  // Adds up the lines that countsInTotals accepts: quantities 2 and 3 with amounts 10.00 and 4.50
  // give footers of 5 and 14.50. With no lines open both sums stay 0 and show empty.
  if (d.lines.isOpen()) {
    const int fsl = d.lines.fieldIndex(QStringLiteral("SL"));
    const int fje = d.lines.fieldIndex(QStringLiteral("JE"));
    // A kind that selects its lines totals the selected ones only.
    for (int i = 0; i < d.lines.recordCount(); ++i) {
      if (!d.countsInTotals(d.lines.rowAt(i))) continue;
      sl += d.lines.valueAt(i, fsl).toDouble();
      je += d.lines.valueAt(i, fje).toDouble();
    }
  }
  SetQuantityAmountFooters(*DBGridEh1, sl, je);
}

// Sets everything that depends on whether a document is open and audited. Commands that may change
// either call it afterwards, also when they fail, so the window shows the state the document
// really has.
void DocumentWindow::SetSHState() {
  Document& d = *m_doc;
  const bool open = d.isOpen();
  const bool audited = d.isAudited();
  if (DBGridEh1->dataSet() != &d.lines) DBGridEh1->setDataSet(&d.lines);
  // Done once: the call in finishSetup may have come before the lines had fields, and repeating it
  // at later state changes would serve no purpose.
  if (!m_layoutApplied && d.lines.fieldCount() > 0) {
    // The grid's formats reach the fields once they exist (from the first open on).
    m_layoutApplied = true;
    ApplyGridLayout(*DBGridEh1, d.docType(), costColumns());
  }
  // At most one of the two is enabled: btOK on an open unaudited document, btNotOK on an audited
  // one, neither when nothing is open. Both click handlers and runCommand rely on this.
  btOK->setEnabled(open && !audited);
  btNotOK->setEnabled(open && audited);
  if (btJSLC) EnableForSlot(btJSLC, WindowSlot::SettlementHistory, open && audited);
  if (tbImport) EnableForSlot(tbImport, WindowSlot::ImportData, open && !audited);
  SetEditorsEnabled(this, open && !audited);
  SetBlueColumnsReadOnly(*DBGridEh1, audited);
  // The window's own controls follow after the common ones, so they can overrule what was set
  // above.
  setOwnState(open, audited);
  refreshHeader();
}

// Moves the focus to a grid column given by its field, or to a control given by its object name.
// Object names are thus part of the contract with the document; a name that matches nothing is
// ignored.
void DocumentWindow::focusControl(const QString& name) {
  // A grid column by its field (the goods, batch and quantity columns even when the kind's
  // grid lacks them: the grid takes the focus).
  if (name == DocumentControl::GoodsColumn || name == DocumentControl::BatchColumn ||
      name == DocumentControl::QuantityColumn || DBGridEh1->columnIndex(name) >= 0) {
    const int c = DBGridEh1->columnIndex(name);
    // Without lines there is no cell to select, and the grid as a whole takes the focus. A current
    // row of -1 is raised to 0.
    if (c >= 0 && m_doc->lines.isOpen() && !m_doc->lines.isEmpty())
      DBGridEh1->setCurrentCell(std::max(0, m_doc->lines.currentRow()), c);
    DBGridEh1->view()->setFocus();
    return;
  }
  if (QWidget* w = findChild<QWidget*>(name)) w->setFocus();
}

// ---- Document ----

void DocumentWindow::openDocument(const QString& id) {
  Edit_ID->setText(id);
  // Set by hand because setText raises no change signal when the box already holds this number;
  // the document is then loaded afresh all the same.
  m_idChanged = true;
  Edit_IDExit();
}

// Loads the document whose number stands in the box. It is reached from leaving the box and from
// openDocument, and does nothing unless the number changed since the last load.
void DocumentWindow::Edit_IDExit() {
  if (!m_idChanged) return;
  m_idChanged = false;
  const QString id = Edit_ID->text().trimmed();
  if (id.isEmpty()) return;
  if (!m_doc->load(id)) {
    Edit_ID->clear();  // runs the change: the window shows no document
    // clear() has just raised the change signal and set the flag again; without this reset,
    // leaving the empty box would count as a new number.
    m_idChanged = false;
  }
  SetSHState();
  // A new document starts at its first goods line, or at its partner when it lists lines.
  if (m_doc->isNew())
    focusControl(m_listedLines ? DocumentControl::Partner : DocumentControl::GoodsColumn);
}

void DocumentWindow::tbADDClick() {
  const QString id = NewDocNumber(m_doc->spec().numberKind());
  // An empty number means there is nothing to open. Otherwise the new number takes the same path
  // as a typed one, and load decides what it stands for.
  if (!id.isEmpty()) openDocument(id);
}

void DocumentWindow::tbSaveClick() {
  takeTypedText();
  m_doc->SaveDJ(false);
  SetSHState();
}

void DocumentWindow::btOKClick() {
  // Audit and un-audit both repeat the enabled test, so a call from elsewhere cannot bypass the
  // state set in SetSHState.
  if (!btOK->isEnabled()) return;
  takeTypedText();
  m_doc->audit();
  SetSHState();
}

void DocumentWindow::btNotOKClick() {
  if (!btNotOK->isEnabled()) return;
  // No typed text is collected first, as the amount boxes follow the state and are disabled on an
  // audited document.
  m_doc->unaudit();
  SetSHState();
}

void DocumentWindow::btJSLCClick() {
  if (m_doc->isOpen()) ShowSettlementHistory(this, m_doc->docType(), m_doc->header);
}

void DocumentWindow::tbDeleteClick() {
  if (m_doc->deleteDocument()) {
    // The change signal closes the document in the window; the flag is then reset as in
    // Edit_IDExit.
    Edit_ID->clear();
    m_idChanged = false;
  }
  SetSHState();
}

void DocumentWindow::LoadPrintFormat() {
  // Reset first, so that nothing of the format used before remains where the resolver sets no new
  // value. Called again after the setup dialog, which may have changed the choice.
  m_printFile.clear();
  m_preview = false;
  m_printRow = PrintFormatRow();
  ResolveDocPrintFormat(m_printFile, m_preview, m_doc->docType(), &m_printRow);
}

void DocumentWindow::tbPrintClick() {
  Document& d = *m_doc;
  // A true result of CheckDocRight stops the command.
  if (!d.spec().print || !d.isOpen() || CheckDocRight(d.docType(), QStringLiteral("Print"))) return;
  takeTypedText();
  // Saves before printing, so the paper matches what is stored; if the save does not succeed,
  // nothing is printed.
  if (!d.SaveDJ(true)) return;
  SetSHState();
  printSaved();
}

ReportBinding DocumentWindow::reportBinding() const {
  Document& d = *m_doc;
  ReportBinding b;
  // Pointers into the document and not copies, so the binding is valid only as long as m_doc and
  // shows the rows as they are when the report runs.
  b.header = &d.header;
  b.detail = &d.lines;
  b.title = d.caption();
  // A kind that names no amount field prints with 0.
  b.amount = d.spec().printAmount.isEmpty() ? 0.0 : d.header.asDouble(d.spec().printAmount);
  return b;
}

void DocumentWindow::printSaved() {
  ReportBinding b = reportBinding();
  // Values belonging to this window are supplied through ownReportValue by their name in the
  // report.
  b.own = [this](const QString& name, const ReportValueContext&) { return ownReportValue(name); };
  PrintDocumentReport(this, m_printFile, m_preview, b);
}

void DocumentWindow::tbDCClick() {
  Document& d = *m_doc;
  if (!d.isOpen() || CheckDocRight(d.docType(), QStringLiteral("Export"))) return;
  takeTypedText();
  // As with printing, an export needs a successful save first, so the sheet does not hold rows the
  // database lacks.
  if (!d.SaveDJ(true)) return;
  SetSHState();
  ExportToExcel(*DBGridEh1, &d.lines, Pub_DWMC + windowTitle(), QStringLiteral("黑体"), 18);
}

void DocumentWindow::tbSZBLClick() {
  ShowColumnSetup(*DBGridEh1, m_doc->docType(), costColumns(), this);
}

// Maps the button in a grid cell to a command by the column's field. Going through runCommand
// keeps the tests for an open, unaudited document in one place; other fields are ignored.
void DocumentWindow::ellipsisClicked(const QString& field) {
  if (field == QLatin1String("SPBM"))
    runCommand(hk::ChooseGoods);
  else if (field == QLatin1String("PH"))
    runCommand(hk::ChooseBatch);
}

void DocumentWindow::searchGoods() { SearchGoods(m_doc->lines, 0); }

void DocumentWindow::tbHotKeyClick() {
  DefineHotKeys(DM().MainConnection, m_doc->docType(), &m_hotKeys, this);
}

void DocumentWindow::tbImportClick() {
  Document& d = *m_doc;
  if (!d.editable() || !WindowSlots().importIntoGrid) return;
  // Counted before the import, so completeImport can tell old lines from new: with 3 lines before
  // and 5 after, those from index 3 on were added.
  const int before = d.lines.recordCount();
  // Switched off before rows arrive, so the totals are not worked out again for each imported
  // cell.
  d.setRecalc(false);
  WindowSlots().importIntoGrid(this, *DBGridEh1, d.spec().importKey);
  d.completeImport(before);
}

void DocumentWindow::tbCKClick() {
  Document& d = *m_doc;
  if (!d.editable() || !tbCK) return;
  // Closes an open header edit first, so the partner just entered is the one chooseReference
  // passes to the picker.
  if (d.header.state() != DataSetState::Browse) d.header.post();
  const QString id = chooseReference();
  if (id.isEmpty()) return;
  takeReference(id);
  refreshHeader();
}

QString DocumentWindow::chooseReference() {
  const Document& d = *m_doc;
  // The picker shows the reference table's rows through these fields' labels.
  DataSet list(&DM().MainConnection);
  // The condition 1=0 returns no rows; only the table's field list is wanted, to carry the labels.
  list.open(
      QStringLiteral("select * from %1 where 1=0").arg(CheckedTableName(d.spec().referenceTable)));
  const QList<QPair<const char*, QString>> shown{
      {"ID", QStringLiteral("单据编号")},  {"RQ", QStringLiteral("单据日期")},
      {"CKMC", QStringLiteral("仓库")},    {"DWMC", d.spec().partnerCaption},
      {"ZSL", QStringLiteral("总数量")},   {"ZJE", QStringLiteral("总金额")},
      {"JBRMC", QStringLiteral("经办人")}, {"ZDR", QStringLiteral("制单人")},
      {"SHR", QStringLiteral("审核人")},   {"BZ", QStringLiteral("备注")}};
  // Hides everything, then shows the known fields that exist. A reference table without one of
  // them, such as DWMC, merely lacks that column.
  for (int i = 0; i < list.fieldCount(); ++i) list.field(i).visible = false;
  for (const auto& [field, label] : shown) {
    const int i = list.fieldIndex(QString::fromLatin1(field));
    if (i < 0) continue;
    list.field(i).visible = true;
    list.field(i).label = label;
  }
  // Declared after list and therefore destroyed before it, which matters because the dialog holds
  // a pointer to it.
  std::unique_ptr<TFormCX_CKDJ> dlg(
      TFormCX_CKDJ::CreateForKind(this, d.header.asString(QStringLiteral("DWBM")),
                                  d.spec().referenceTable, d.spec().referenceTitle, &list, 0));
  if (dlg->exec() != QDialog::Accepted) return QString();
  return dlg->Result;
}

void DocumentWindow::takeReference(const QString& id) { m_doc->copyReference(id); }

// Runs a command from a hotkey, button or grid click in three stages: those that need no document,
// those that need an open one, and those that need it unaudited. The stage a case stands in is its
// permission, so a command that changes data belongs in the last switch.
void DocumentWindow::runCommand(int command) {
  if (!acceptsCommand(command)) return;
  Document& d = *m_doc;
  switch (command) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      return;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), d.docType(), this);
      LoadPrintFormat();
      return;
    case hk::PriorDocument:
    case hk::NextDocument: {
      // Starts from the number in the box, not from the loaded document, so it also works when
      // that number has not been loaded.
      const QString id = PriorNextDocForCommand(command, d.docType(), Edit_ID->text().trimmed());
      if (!id.isEmpty()) openDocument(id);
      return;
    }
    default:
      break;
  }
  // From here on a document is open.
  if (!d.isOpen()) return;
  switch (command) {
    case hk::GoodsPicture:
      if (d.lines.isOpen() && !d.lines.isEmpty())
        ShowGoodsPicture(d.lines.asString(QStringLiteral("SPBM")),
                         d.header.asString(QStringLiteral("CKBM")));
      return;
    case hk::SearchGoods:
      searchGoods();
      return;
    case hk::Unaudit:
      // Stands before the audited test below, since un-auditing is for audited documents only.
      if (d.isAudited() && btNotOK->isEnabled()) btNotOKClick();
      return;
    default:
      break;
  }
  // From here on the document is open and unaudited, so the cases below need not test either.
  if (d.isAudited()) return;
  switch (command) {
    case hk::FocusDate:
      DateTimePicker_RQ->setFocus();
      break;
    case hk::FocusWarehouse:
      DBLookupComboboxEh_CK->setFocus();
      break;
    case hk::FocusPartner:
      DBEdit_DW->setFocus();
      break;
    case hk::FocusHandler:
      DBLookupComboboxEh_JBR->setFocus();
      break;
    case hk::FocusCodeEntry:
      Edit_Codebar->setFocus();
      break;
    case hk::FocusWriteOff:
      if (DBEdit_TJE) DBEdit_TJE->setFocus();
      break;
    case hk::FocusSettledBack:  // 321: documents that receive money
      if (DBEdit_XJS && d.spec().stockSign < 0) DBEdit_XJS->setFocus();
      break;
    case hk::FocusSettledOut:  // 322: documents that pay
      if (DBEdit_XJS && d.spec().stockSign > 0) DBEdit_XJS->setFocus();
      break;
    case hk::FocusPayMethod:
      if (DBLookupComboboxEh_JSFS) DBLookupComboboxEh_JSFS->setFocus();
      break;
    case hk::FocusMemo:
      DBMemo_BZ->setFocus();
      break;
    case hk::FocusGrid:
      focusControl(DocumentControl::GoodsColumn);
      break;
    case hk::ChoosePartner:
      // The focus goes to the box first, so the user is at the partner once the choice is over,
      // whether or not one was made.
      DBEdit_DW->setFocus();
      d.choosePartner();
      refreshHeader();
      break;
    case hk::ChooseGoods:
      focusControl(DocumentControl::GoodsColumn);
      d.chooseGoods();
      break;
    case hk::ChooseBatch:
      // The column index is tested before it is used, as the grid may lack the batch column. A
      // batch column without an ellipsis button offers no choice, and the command then does
      // nothing.
      if (DBGridEh1->columnIndex(DocumentControl::BatchColumn) >= 0 &&
          DBGridEh1->column(DBGridEh1->columnIndex(DocumentControl::BatchColumn)).editor ==
              ColumnEditor::Ellipsis) {
        focusControl(DocumentControl::BatchColumn);
        d.chooseBatch();
      }
      break;
    case hk::Audit:
      if (btOK->isEnabled()) btOKClick();
      break;
    case hk::DeleteLine:
      d.deleteCurrentLine();
      refreshHeader();
      break;
    default:
      break;
  }
}

// Takes the keys that the code box, the memo and the grid must not handle in their usual way.
// Returning true ends the key there; anything else goes on to the widget.
bool DocumentWindow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == Edit_Codebar && enter) {
      const QString t = Edit_Codebar->text();
      // Enter in an empty box moves on. With a code and an open document it enters the goods and
      // clears the box for the next scan; with no document open the code stays where it is.
      if (t.trimmed().isEmpty()) {
        FocusNextControl(this, Edit_Codebar);
      } else if (m_doc->isOpen()) {
        m_doc->codebarEnter(t);
        Edit_Codebar->clear();
      }
      refreshHeader();
      return true;
    }
    // Plain Enter leaves the memo like any other box, so the line break needs Ctrl; that case
    // falls through to the next test.
    if (o == DBMemo_BZ && enter && !(k->modifiers() & Qt::ControlModifier)) {
      FocusNextControl(this, DBMemo_BZ);
      return true;
    }
    if (o == DBMemo_BZ && enter) {
      DBMemo_BZ->insertPlainText(QStringLiteral("\n"));
      return true;
    }
    if (o == DBGridEh1->view()) {
      // Swallowed, so that the key has no effect in the grid; lines are added through the
      // navigator or by moving past the last one.
      if (k->key() == Qt::Key_Insert) return true;
      // Listed lines are deleted by Ctrl+Delete too (typed lines by the navigator only).
      if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
        if (m_listedLines) runCommand(hk::DeleteLine);
        // Consumed for typed lines as well, where it deletes nothing.
        return true;
      }
    }
  }
  return QWidget::eventFilter(o, e);
}

void DocumentWindow::closeEvent(QCloseEvent* e) {
  // Asks only when changes are pending. Answering no ignores the event, which keeps the window and
  // its unsaved data.
  if (m_doc->hasPendingChanges() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this)) {
    e->ignore();
    return;
  }
  // Runs once closing is certain, so an override may let go of things the window would still need
  // had the user stayed.
  onClosing();
  e->accept();
  QWidget::closeEvent(e);
}

}  // namespace jxc
