/*
 * Builds and runs the complete window of a receipt or payment: tool bar, header, line grid and
 * money row. Typed values reach the SettlementDocument through the boxes' handlers; the document
 * answers with signals that lead to refreshHeader or SetState, which write its values back.
 * m_refreshing is on during that writing, so the boxes' own signals are not taken for typing.
 * m_idChanged links the number box to loading: a text change sets it and Edit_IDExit uses it up.
 * Save, audit, print, export and allocate first take amounts still waiting in the boxes.
 */
#include "stock/SettlementForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/Rights.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/text/NumberText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"

namespace jxc {

namespace {

// buildUi puts this tag on the date, partner, handler and money editors; the constructor replaces
// it on the write-off box when that may not be edited.
constexpr int kStateTag = 9;
const QString kTitle = QStringLiteral("提示：");

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  return b;
}

QComboBox* codeBox(QWidget* parent, const QString& name) {
  auto* b = new QComboBox(parent);
  b->setObjectName(name);
  b->setMinimumWidth(120);
  return b;
}

// The first entry is blank with an empty code, so index 0 stands for no choice, also when the set
// is closed. The list shows BM and MC, while the item data holds BM alone, which is what goes to
// the document.
void fillCombo(QComboBox* box, const DataSet& ds) {
  box->clear();
  box->addItem(QString(), QString());
  if (!ds.isOpen()) return;
  for (int i = 0; i < ds.recordCount(); ++i) {
    const DataRow r = ds.rowAt(i);
    box->addItem(r.asString(QStringLiteral("BM")) + QStringLiteral("  ") +
                     r.asString(QStringLiteral("MC")).trimmed(),
                 r.asString(QStringLiteral("BM")));
  }
}

// A code that is not in the list shows as the blank entry. The change raises no activated signal,
// since that comes from the user's choice, so nothing is written back to the document.
void selectCode(QComboBox* box, const QString& code) {
  const int i = box->findData(code);
  box->setCurrentIndex(i < 0 ? 0 : i);
}

GridColumn column(const char* field, const QString& title, int width, bool editable = false) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = title;
  c.width = width;
  c.readOnly = !editable;
  if (editable) c.titleColor = kEditableTitleColor;
  return c;
}

}  // namespace

// The document comes first because buildUi reads its spec and connects to its signals. initialize
// comes before the combo boxes, which are filled from the document's employees and payMethods.
// SetState is last and brings the finished controls into line with the document.
SettlementDocForm::SettlementDocForm(SettlementSpec spec, QWidget* parent)
    : QWidget(parent),
      BoxQuestions(this),
      m_doc(std::make_unique<SettlementDocument>(std::move(spec), DM().MainConnection)),
      m_hotKeys(&DM().MainConnection) {
  m_doc->setOwner(this);
  m_doc->setQuestions(this);
  setObjectName(QStringLiteral("FormJS_") + m_doc->docType());
  setWindowTitle(m_doc->spec().caption);
  buildUi();
  SettlementDocument& d = *m_doc;
  d.initialize();
  QList<GridColumn> cols;
  const SettlementSpec& s = d.settlement();
  cols << column("XH", QStringLiteral("序号"), 40)
       << column("DJRQ", QStringLiteral("开单日期"), 90);
  GridColumn id = column("DJID", QStringLiteral("单据编号"), 130);
  id.footer = FooterValue::Text;
  id.footerText = QStringLiteral("合 计");
  cols << id << column("ZY", QStringLiteral("摘要"), 180)
       << column("YJS", QStringLiteral("应结算金额"), 90)
       << column("EJS", QStringLiteral("已结算金额"), 90)
       << column("WJS", QStringLiteral("未结算金额"), 90);
  GridColumn xjs = column("XJS", s.lineCaption, 90, true);
  xjs.footer = FooterValue::Text;
  cols << xjs << column("JBRMC", QStringLiteral("经办人"), 70)
       << column("ZDR", QStringLiteral("制单人"), 70) << column("SHR", QStringLiteral("审核人"), 70)
       << column("BZ", QStringLiteral("备注"), 150);
  DBGridEh1->setColumns(cols);
  DBGridEh1->setFooterVisible(true);
  DBGridEh1->setDataSet(&d.lines);
  ApplyGridLayout(*DBGridEh1, d.docType(), QString());
  fillCombo(DBLookupComboboxEh_JBR, d.employees);
  fillCombo(DBLookupComboboxEh_JSFS, d.payMethods);
  // Read-only alone would still let the cursor in, so the focus is refused as well and the box
  // gets the colour of a button.
  if (!d.writeOffEditable()) {
    DBEdit_TJ->setReadOnly(true);
    DBEdit_TJ->setFocusPolicy(Qt::NoFocus);
    DBEdit_TJ->setStyleSheet(QStringLiteral("background: palette(button);"));
    SetControlTag(DBEdit_TJ, 0);
  }
  GetPrintFormat();
  LoadHotKeys(d.docType(), m_hotKeys);
  m_filter = new HotKeyFilter(this, &m_hotKeys, [this](int c) { runCommand(c); });
  // The guard keeps dateChanged from being taken for the user's date. It is released before
  // SetState, because refreshHeader returns at once while the flag is on.
  FlagGuard refreshingGuard(m_refreshing, true);
  DateTimePicker_RQ->setDate(Pub_Today);
  refreshingGuard.restore();
  SetState();
}

SettlementDocForm::~SettlementDocForm() = default;

// Creates the widgets from top to bottom and connects them at the end, when the pointers used by
// the handlers are set. The object names matter, because focusControl looks widgets up by them.
void SettlementDocForm::buildUi() {
  const SettlementSpec& spec = m_doc->settlement();
  const bool receipt = spec.kind == QLatin1String("SKD");
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  auto* bar = new QHBoxLayout;
  tbSave = toolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
  tbADD = toolButton(this, QStringLiteral("tbADD"), QStringLiteral("新增[&A]"));
  tbDelete = toolButton(this, QStringLiteral("tbDelete"), QStringLiteral("删除[&D]"));
  tbDC = toolButton(this, QStringLiteral("tbDC"), QStringLiteral("导出[&O]"));
  tbPrint = toolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
  tbExit = toolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
  for (QToolButton* b : {tbSave, tbADD, tbDelete, tbDC, tbPrint, tbExit}) bar->addWidget(b);
  bar->addSpacing(24);
  tbSZBL = toolButton(this, QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]"));
  tbHotKey = toolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  tbRefresh = toolButton(this, QStringLiteral("tbRefresh"), QStringLiteral("刷新[&R]"));
  tbAuto = toolButton(this, QStringLiteral("tbAuto"), QStringLiteral("自动分配[&K]"));
  for (QToolButton* b : {tbSZBL, tbHotKey, tbRefresh, tbAuto}) bar->addWidget(b);
  bar->addStretch();
  root->addLayout(bar);

  auto* title = new QLabel(spec.caption, this);
  title->setObjectName(QStringLiteral("lbTitle"));
  QFont tf = title->font();
  tf.setPointSize(tf.pointSize() + 6);
  tf.setBold(true);
  title->setFont(tf);
  title->setAlignment(Qt::AlignCenter);
  root->addWidget(title);

  auto* head = new QGridLayout;
  auto label = [&](const QString& t, int row, int col) {
    head->addWidget(new QLabel(t, this), row, col, Qt::AlignRight);
  };
  label(QStringLiteral("单据编号："), 0, 0);
  Edit_ID = new QLineEdit(this);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  Edit_ID->setMaxLength(16);
  Edit_ID->setMaximumWidth(180);
  head->addWidget(Edit_ID, 0, 1);
  label(QStringLiteral("单据日期："), 0, 2);
  DateTimePicker_RQ = new QDateEdit(this);
  DateTimePicker_RQ->setObjectName(QStringLiteral("DateTimePicker_RQ"));
  DateTimePicker_RQ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker_RQ->setCalendarPopup(true);
  head->addWidget(DateTimePicker_RQ, 0, 3);

  label(QStringLiteral("往来单位："), 1, 0);
  auto* dw = new QHBoxLayout;
  DBEdit_DW = new QLineEdit(this);
  DBEdit_DW->setObjectName(QStringLiteral("DBEdit_DW"));
  DBEdit_DW->setMaximumWidth(110);
  btTS = toolButton(this, QStringLiteral("btTS"), QStringLiteral("…"));
  DBEdit_DWMC = new QLineEdit(this);
  DBEdit_DWMC->setObjectName(QStringLiteral("DBEdit_DWMC"));
  DBEdit_DWMC->setReadOnly(true);
  DBEdit_DWMC->setFocusPolicy(Qt::NoFocus);
  DBEdit_DWMC->setStyleSheet(QStringLiteral("background: palette(button);"));
  dw->addWidget(DBEdit_DW);
  dw->addWidget(btTS);
  dw->addWidget(DBEdit_DWMC, 1);
  head->addLayout(dw, 1, 1, 1, 3);
  label(QStringLiteral("经办人："), 1, 4);
  DBLookupComboboxEh_JBR = codeBox(this, QStringLiteral("DBLookupComboboxEh_JBR"));
  head->addWidget(DBLookupComboboxEh_JBR, 1, 5);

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

  auto* balRow = new QHBoxLayout;
  stYINSYE = new QLabel(this);
  stYINSYE->setObjectName(QStringLiteral("stYINSYE"));
  stYINSYE->setToolTip(QStringLiteral("应收余额"));
  stYINFYE = new QLabel(this);
  stYINFYE->setObjectName(QStringLiteral("stYINFYE"));
  stYINFYE->setToolTip(QStringLiteral("应付余额"));
  balRow->addWidget(stYINSYE);
  balRow->addSpacing(16);
  balRow->addWidget(stYINFYE);
  balRow->addStretch();
  root->addLayout(balRow);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  root->addWidget(DBGridEh1, 1);
  auto* nav = new QHBoxLayout;
  const QStringList navTexts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral("-"),
                             QStringLiteral(">"), QStringLiteral(">|")};
  const QStringList navHints{QStringLiteral("第一条"), QStringLiteral("上一条"),
                             QStringLiteral("删除"), QStringLiteral("下一条"),
                             QStringLiteral("最后一条")};
  // The position in these lists is the button's meaning: the wiring below addresses navigator[0]
  // to navigator[4] by number, so texts, hints and connections must stay in the same order.
  for (int i = 0; i < navTexts.size(); ++i) {
    QToolButton* b = toolButton(this, QStringLiteral("DBNavigator1_%1").arg(i), navTexts[i]);
    b->setToolTip(navHints[i]);
    navigator << b;
    nav->addWidget(b);
  }
  nav->addStretch();
  root->addLayout(nav);

  auto* foot = new QHBoxLayout;
  auto footLabel = [&](const QString& t) { foot->addWidget(new QLabel(t, this)); };
  footLabel(spec.amountCaption + QStringLiteral("："));
  amountEdit = new QLineEdit(this);
  amountEdit->setObjectName(receipt ? QStringLiteral("DBEdit_SS") : QStringLiteral("DBEdit_SF"));
  amountEdit->setMaxLength(10);
  amountEdit->setMaximumWidth(100);
  foot->addWidget(amountEdit);
  footLabel(QStringLiteral("调减："));
  DBEdit_TJ = new QLineEdit(this);
  DBEdit_TJ->setObjectName(QStringLiteral("DBEdit_TJ"));
  DBEdit_TJ->setMaximumWidth(90);
  foot->addWidget(DBEdit_TJ);
  footLabel(QStringLiteral("结算方式："));
  DBLookupComboboxEh_JSFS = codeBox(this, QStringLiteral("DBLookupComboboxEh_JSFS"));
  foot->addWidget(DBLookupComboboxEh_JSFS);
  footLabel(spec.totalCaption + QStringLiteral("："));
  totalLabel = new QLabel(this);
  totalLabel->setObjectName(receipt ? QStringLiteral("stSKHJ") : QStringLiteral("stFKHJ"));
  totalLabel->setMinimumWidth(90);
  totalLabel->setFrameShape(QFrame::StyledPanel);
  totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  foot->addWidget(totalLabel);
  foot->addStretch();
  btOK = new QPushButton(QStringLiteral("审核通过(&T)"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btNotOK = new QPushButton(QStringLiteral("取消审核(&Q)"), this);
  btNotOK->setObjectName(QStringLiteral("btNotOK"));
  foot->addWidget(btOK);
  foot->addWidget(btNotOK);
  root->addLayout(foot);

  for (QWidget* w :
       std::initializer_list<QWidget*>{DateTimePicker_RQ, DBEdit_DW, btTS, DBLookupComboboxEh_JBR,
                                       amountEdit, DBEdit_TJ, DBLookupComboboxEh_JSFS})
    SetControlTag(w, kStateTag);

  // ---- Wiring ----
  connect(Edit_ID, &QLineEdit::textChanged, this, [this] {
    // A changed number closes the document on display at once, so its data does not stay there
    // under another number. The new one is loaded when editing ends.
    if (m_refreshing) return;
    m_doc->close();
    m_idChanged = true;
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, &SettlementDocForm::Edit_IDExit);
  connect(DateTimePicker_RQ, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (!m_refreshing && m_doc->editable()) m_doc->setDocDate(d);
  });
  connect(DBEdit_DW, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the box merely loses the focus; isModified tells real typing
    // apart, as setText clears it.
    if (m_refreshing || !m_doc->editable() || !DBEdit_DW->isModified()) return;
    DBEdit_DW->setModified(false);
    const QString t = DBEdit_DW->text().trimmed();
    // Typing the same code again is ignored, since taking a partner lists the lines afresh and
    // drops the XJS already entered.
    if (t != m_doc->header.asString(QStringLiteral("DWBM"))) m_doc->setPartnerText(t);
    refreshHeader();
  });
  connect(btTS, &QToolButton::clicked, this, [this] { runCommand(hk::ChoosePartner); });
  connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this](int i) {
    m_doc->setHandler(DBLookupComboboxEh_JBR->itemData(i).toString());
    refreshHeader();
  });
  connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this, [this](int i) {
    m_doc->setPaymentMethod(DBLookupComboboxEh_JSFS->itemData(i).toString());
    refreshHeader();
  });
  connect(amountEdit, &QLineEdit::editingFinished, this, [this] { takeTypedAmounts(); });
  connect(DBEdit_TJ, &QLineEdit::editingFinished, this, [this] { takeTypedAmounts(); });
  connect(DBMemo_BZ, &QPlainTextEdit::textChanged, this, [this] {
    // The memo goes to the document with each change, not on leaving the box; the flag excludes
    // the text that refreshHeader puts in.
    if (!m_refreshing) m_doc->setMemo(DBMemo_BZ->toPlainText());
  });
  DBMemo_BZ->installEventFilter(this);
  DBGridEh1->view()->installEventFilter(this);
  connect(DBGridEh1, &DataGrid::editRefused, this, [this](const QString& m) {
    if (!m.isEmpty()) ShowWarning(m, kTitle, this);
  });
  connect(navigator[0], &QToolButton::clicked, this, [this] { m_doc->lines.first(); });
  connect(navigator[1], &QToolButton::clicked, this, [this] { m_doc->lines.prior(); });
  connect(navigator[2], &QToolButton::clicked, this, [this] { runCommand(hk::DeleteLine); });
  connect(navigator[3], &QToolButton::clicked, this, [this] { m_doc->lines.next(); });
  connect(navigator[4], &QToolButton::clicked, this, [this] { m_doc->lines.last(); });
  connect(tbSave, &QToolButton::clicked, this, &SettlementDocForm::tbSaveClick);
  connect(tbADD, &QToolButton::clicked, this, &SettlementDocForm::tbADDClick);
  connect(tbDelete, &QToolButton::clicked, this, &SettlementDocForm::tbDeleteClick);
  connect(tbDC, &QToolButton::clicked, this, &SettlementDocForm::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &SettlementDocForm::tbPrintClick);
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tbSZBL, &QToolButton::clicked, this,
          [this] { ShowColumnSetup(*DBGridEh1, m_doc->docType(), QString(), this); });
  connect(tbHotKey, &QToolButton::clicked, this,
          [this] { DefineHotKeys(DM().MainConnection, m_doc->docType(), &m_hotKeys, this); });
  connect(tbRefresh, &QToolButton::clicked, this, &SettlementDocForm::tbRefreshClick);
  connect(tbAuto, &QToolButton::clicked, this, &SettlementDocForm::tbAutoClick);
  connect(btOK, &QPushButton::clicked, this, &SettlementDocForm::btOKClick);
  connect(btNotOK, &QPushButton::clicked, this, &SettlementDocForm::btNotOKClick);

  SettlementDocument* d = m_doc.get();
  connect(d, &SettlementDocument::focusRequested, this, &SettlementDocForm::focusControl);
  connect(d, &SettlementDocument::totalsChanged, this, &SettlementDocForm::refreshHeader);
  connect(d, &SettlementDocument::balancesChanged, this, &SettlementDocForm::refreshHeader);
  connect(d, &SettlementDocument::stateChanged, this, &SettlementDocForm::SetState);
}

// Takes ZJE before TJE, and the later one wins when both were typed: on a total of 150, typing 140
// and 20 first gives a TJE of 10, then writeOffRule keeps the 20 and sets ZJE to 130.
void SettlementDocForm::takeTypedAmounts() {
  if (m_refreshing || !m_doc->editable()) return;
  if (amountEdit->isModified()) {
    // The flag is cleared first because setReceivedText emits totalsChanged, and refreshHeader
    // skips boxes that are still modified. This box then shows the stored value, while a text
    // waiting in DBEdit_TJ survives that refresh and is read next.
    amountEdit->setModified(false);
    m_doc->setReceivedText(amountEdit->text().trimmed());
  }
  if (DBEdit_TJ->isModified()) {
    DBEdit_TJ->setModified(false);
    m_doc->setWriteOffText(DBEdit_TJ->text().trimmed());
  }
  refreshHeader();
}

// Copies the document's values into the controls, or blanks when none is open. The flag stops the
// controls' signals from writing them back and also ends a nested call.
void SettlementDocForm::refreshHeader() {
  if (m_refreshing) return;
  FlagGuard refreshingGuard(m_refreshing, true);
  SettlementDocument& d = *m_doc;
  const bool open = d.isOpen();
  auto text = [&](const char* f) {
    return open ? d.header.asString(QString::fromLatin1(f)) : QString();
  };
  auto money = [&](QLineEdit* e, const char* f) {
    // Text the user is still typing is not overwritten. A null amount shows as blank and a stored
    // zero as 0.00.
    if (e->isModified()) return;
    const QString name = QString::fromLatin1(f);
    e->setText(open && !d.header.isNull(name) ? QString::number(d.header.asDouble(name), 'f', 2)
                                              : QString());
  };
  if (!DBEdit_DW->isModified()) DBEdit_DW->setText(text("DWBM"));
  DBEdit_DWMC->setText(text("DWMC"));
  selectCode(DBLookupComboboxEh_JBR, text("JBRBM"));
  selectCode(DBLookupComboboxEh_JSFS, text("JSFSBM"));
  lbZDR->setText(text("ZDR"));
  lbSHR->setText(text("SHR"));
  // The memo is left alone while it has the focus, and also when the text is equal, because
  // setPlainText would move the cursor to the start.
  if (!DBMemo_BZ->hasFocus() && DBMemo_BZ->toPlainText() != text("BZ"))
    DBMemo_BZ->setPlainText(text("BZ"));
  stYINSYE->setText(d.receivableText().isEmpty() ? QString()
                                                 : QStringLiteral("应收：") + d.receivableText());
  stYINFYE->setText(d.payableText().isEmpty() ? QString()
                                              : QStringLiteral("应付：") + d.payableText());
  money(amountEdit, "ZJE");
  money(DBEdit_TJ, "TJE");
  if (open) DateTimePicker_RQ->setDate(d.docDate());
  const QString total = FormatFloatText(12, 2, false, open ? d.linesTotal() : 0.0).trimmed();
  totalLabel->setText(total);
  const int c = DBGridEh1->columnIndex(QStringLiteral("XJS"));
  if (c >= 0 && DBGridEh1->column(c).footerText != total) {
    DBGridEh1->column(c).footerText = total;
    DBGridEh1->update();
  }
}

// Derives the window's state from two facts, open and audited: an open document offers btOK and
// editing before the audit and btNotOK after it, and with none open both buttons are off. The
// handlers that load, save, audit or delete call it at the end.
void SettlementDocForm::SetState() {
  SettlementDocument& d = *m_doc;
  const bool open = d.isOpen();
  const bool audited = d.isAudited();
  if (DBGridEh1->dataSet() != &d.lines) DBGridEh1->setDataSet(&d.lines);
  // Formats are set on fields, so this waits until the lines have some, and m_formatsApplied keeps
  // it from running again at later state changes.
  if (!m_formatsApplied && d.lines.fieldCount() > 0) {
    m_formatsApplied = true;
    ApplyDecimalFormats(d.header);
    ApplyDecimalFormats(d.lines);
    ApplyGridLayout(*DBGridEh1, d.docType(), QString());
  }
  btOK->setEnabled(open && !audited);
  btNotOK->setEnabled(open && audited);
  SetEditorsEnabled(this, open && !audited);
  SetBlueColumnsReadOnly(*DBGridEh1, audited);
  refreshHeader();
}

// XJS is a grid column, not a widget, so it is turned into a cell of the current line.
// SettleControl::Amount names DBEdit_SS for both kinds, and findChild would find no such widget on
// a payment, where the box is DBEdit_SF.
void SettlementDocForm::focusControl(const QString& name) {
  if (name == SettleControl::LineColumn) {
    const int c = DBGridEh1->columnIndex(name);
    if (c >= 0 && m_doc->lines.isOpen() && !m_doc->lines.isEmpty())
      DBGridEh1->setCurrentCell(std::max(0, m_doc->lines.currentRow()), c);
    DBGridEh1->view()->setFocus();
    return;
  }
  if (name == SettleControl::Amount) {
    amountEdit->setFocus();
    return;
  }
  if (QWidget* w = findChild<QWidget*>(name)) w->setFocus();
}

void SettlementDocForm::openDocument(const QString& id) {
  Edit_ID->setText(id);
  // Setting a text equal to the one already in the box raises no textChanged, so the flag is set
  // here as well; otherwise the same number could not be opened again.
  m_idChanged = true;
  Edit_IDExit();
}

// Runs at each end of editing but loads once per change, because the flag is cleared at the start.
// An empty box loads nothing.
void SettlementDocForm::Edit_IDExit() {
  if (!m_idChanged) return;
  m_idChanged = false;
  const QString id = Edit_ID->text().trimmed();
  if (id.isEmpty()) return;
  if (!m_doc->load(id)) {
    Edit_ID->clear();
    // Clearing the box raises textChanged, whose handler sets the flag again; without the reset
    // the empty box would count as a new number.
    m_idChanged = false;
  }
  SetState();
  if (m_doc->isNew()) DBEdit_DW->setFocus();
}

void SettlementDocForm::tbADDClick() {
  // A new document goes the same way as a typed number; with an empty result the current one stays
  // open.
  const QString id = NewDocNumber(m_doc->docType());
  if (!id.isEmpty()) openDocument(id);
}

void SettlementDocForm::tbSaveClick() {
  // A click on a tool button does not move the focus, so the amount box has not ended its editing
  // and its text is fetched here.
  takeTypedAmounts();
  m_doc->Save(false);
  SetState();
}

void SettlementDocForm::btOKClick() {
  if (!btOK->isEnabled()) return;
  takeTypedAmounts();
  m_doc->audit();
  SetState();
}

void SettlementDocForm::btNotOKClick() {
  if (!btNotOK->isEnabled()) return;
  m_doc->unaudit();
  SetState();
}

void SettlementDocForm::tbDeleteClick() {
  if (m_doc->deleteDocument()) {
    Edit_ID->clear();
    m_idChanged = false;
  }
  SetState();
}

void SettlementDocForm::tbRefreshClick() {
  // On an editable document this drops the XJS entered so far, so the total goes back to 0 while
  // ZJE and TJE keep their values.
  m_doc->refreshLines();
  refreshHeader();
}

void SettlementDocForm::tbAutoClick() {
  // autoAllocate distributes the stored ZJE. An amount typed but not yet taken would be missed,
  // and a stored ZJE of 0 would fill the lines in full instead.
  takeTypedAmounts();
  m_doc->autoAllocate();
  refreshHeader();
}

void SettlementDocForm::GetPrintFormat() {
  m_printFile.clear();
  m_preview = false;
  ResolveDocPrintFormat(m_printFile, m_preview, m_doc->docType());
}

// Saves before printing, after the right has been checked and the typed amounts taken. On an
// unaudited document the silent save removes the lines without XJS, so they are not printed. A
// true result of CheckDocRight ends the action. Without a print file the document is still saved.
void SettlementDocForm::tbPrintClick() {
  SettlementDocument& d = *m_doc;
  if (!d.isOpen() || CheckDocRight(d.docType(), QStringLiteral("Print"))) return;
  takeTypedAmounts();
  if (!d.Save(true)) return;
  SetState();
  if (m_printFile.isEmpty()) return;
  Report report;
  if (!report.loadFromFile(m_printFile)) return;
  ReportBinding b;
  b.header = &d.header;
  b.detail = &d.lines;
  b.title = d.spec().caption;
  b.amount = d.header.asDouble(QStringLiteral("ZJE"));
  BindReportValues(report, b);
  if (m_preview) {
    report.showPreview(this);
    return;
  }
  if (report.print(QString(), 1)) ShowBox(this, QStringLiteral("打印完成！"), kTitle);
}

void SettlementDocForm::tbDCClick() {
  SettlementDocument& d = *m_doc;
  if (!d.isOpen() || CheckDocRight(d.docType(), QStringLiteral("Export"))) return;
  // The steps are those of printing, so the sheet of an unaudited document also holds just the
  // lines that settle something.
  takeTypedAmounts();
  if (!d.Save(true)) return;
  SetState();
  ExportToExcel(*DBGridEh1, &d.lines, Pub_DWMC + d.spec().caption, QStringLiteral("黑体"), 18);
}

// Works in two stages. Moving between documents, the print setup and the un-audit are served
// before the editable test; the commands after it need an open, unaudited document.
void SettlementDocForm::runCommand(int command) {
  SettlementDocument& d = *m_doc;
  const bool receipt = d.docType() == QLatin1String("SKD");
  switch (command) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      return;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), d.docType(), this);
      GetPrintFormat();
      return;
    case hk::PriorDocument:
    case hk::NextDocument: {
      // The search starts from the text in the number box, so it does not depend on a document
      // being open.
      const QString id = PriorNextDocForCommand(command, d.docType(), Edit_ID->text().trimmed());
      if (!id.isEmpty()) openDocument(id);
      return;
    }
    case hk::Unaudit:
      // Stands before the editable test, because an audited document does not pass it.
      if (d.isAudited() && btNotOK->isEnabled()) btNotOKClick();
      return;
    default:
      break;
  }
  if (!d.editable()) return;
  switch (command) {
    case hk::FocusDate:
      DateTimePicker_RQ->setFocus();
      break;
    case hk::FocusPartner:
      DBEdit_DW->setFocus();
      break;
    case hk::FocusHandler:
      DBLookupComboboxEh_JBR->setFocus();
      break;
    case hk::FocusWriteOff:
      DBEdit_TJ->setFocus();
      break;
    case hk::FocusReceiptAmount:
      // The two amount keys lead to the same box, but a receipt answers to its own key and a
      // payment to the other.
      if (receipt) amountEdit->setFocus();
      break;
    case hk::FocusPaymentAmount:
      if (!receipt) amountEdit->setFocus();
      break;
    case hk::FocusPayMethod:
      DBLookupComboboxEh_JSFS->setFocus();
      break;
    case hk::FocusMemo:
      DBMemo_BZ->setFocus();
      break;
    case hk::FocusGrid:
      focusControl(SettleControl::LineColumn);
      break;
    case hk::ChoosePartner:
      // Moving the focus first ends the editing of the box being left, so its typed text is taken
      // before the picker opens.
      DBEdit_DW->setFocus();
      d.choosePartner();
      refreshHeader();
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

// Returning true swallows the key, so that the memo or the grid does not act on it as well; other
// events go on to the base class.
bool SettlementDocForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Plain Enter leaves the memo for the next control; Ctrl+Enter falls to the next test and
    // inserts a line break, as the tool tip says.
    if (o == DBMemo_BZ && enter && !(k->modifiers() & Qt::ControlModifier)) {
      FocusNextControl(this, DBMemo_BZ);
      return true;
    }
    if (o == DBMemo_BZ && enter) {
      DBMemo_BZ->insertPlainText(QStringLiteral("\n"));
      return true;
    }
    if (o == DBGridEh1->view()) {
      // Lines are listed, never inserted by hand.
      if (k->key() == Qt::Key_Insert) return true;
      if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
        runCommand(hk::DeleteLine);
        return true;
      }
    }
  }
  return QWidget::eventFilter(o, e);
}

void SettlementDocForm::closeEvent(QCloseEvent* e) {
  // Answering No ignores the event, which keeps the window and the unsaved data. Answering Yes
  // closes without saving.
  if (m_doc->hasPendingChanges() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this)) {
    e->ignore();
    return;
  }
  e->accept();
  QWidget::closeEvent(e);
}

}  // namespace jxc
