/*
 * Builds and drives the dialog shared by the counter windows: number box, line grid, code entry
 * and totals over one CounterDocument. The frame must be built before createFrame, which fills its
 * lists, loads the hot keys and opens a given number; the first show starts a new document if
 * there is no number. Input goes to the document, whose signals come back either to refresh, for
 * the values shown, or to SetState, for what may be edited. m_idChanged marks a number that still
 * has to be loaded.
 */
#include "sales/CounterWindow.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/CashDrawer.h"
#include "core/print/PrintFormat.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");
// Marks the warehouse, salesperson and write-off editors as one group. The code box gets a tag of
// its own, and SetState switches it separately.
constexpr int kEditorTag = 6;

}  // namespace

CounterWindow::CounterWindow(CounterDocument& doc, const QString& kind, const QString& docKind,
                             QWidget* owner)
    : QDialog(owner),
      BoxQuestions(this),
      m_doc(doc),
      m_kind(kind),
      m_docKind(docKind),
      m_hotKeys(&DM().MainConnection) {
  // The window is itself the BoxQuestions object through which the document asks the operator.
  m_doc.setQuestions(this);
}

CounterWindow::~CounterWindow() = default;

// ---- Creation ----

void CounterWindow::buildFrame(const QString& dueCaption) {
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(2);
  m_title = BuildCounterTitlePanel(this, root);
  Panel_Title = m_title.panel;
  imgLeft = m_title.left;
  imgMiddle = m_title.middle;
  imgLogo = m_title.logo;
  lbTitle = m_title.slogan;

  topBar = new QHBoxLayout;
  topBar->setContentsMargins(6, 2, 6, 2);
  topBar->addWidget(new QLabel(QStringLiteral("单号："), this));
  Edit_ID = new QLineEdit(this);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  Edit_ID->setMaxLength(16);
  Edit_ID->setMinimumWidth(150);
  topBar->addWidget(Edit_ID);
  topBar->addWidget(new QLabel(QStringLiteral("日期："), this));
  Edit_RQ = new QLineEdit(this);
  Edit_RQ->setObjectName(QStringLiteral("Edit_RQ"));
  Edit_RQ->setReadOnly(true);
  Edit_RQ->setFocusPolicy(Qt::NoFocus);
  // m_dateWithTime is read here for the width and again in refresh for the text, so it has to be
  // set before the frame is built.
  Edit_RQ->setMaximumWidth(m_dateWithTime ? 160 : 110);
  topBar->addWidget(Edit_RQ);
  topBar->addWidget(new QLabel(QStringLiteral("门店："), this));
  DBLookupComboboxEh_CK = new QComboBox(this);
  DBLookupComboboxEh_CK->setObjectName(QStringLiteral("DBLookupComboboxEh_CK"));
  DBLookupComboboxEh_CK->setMaxVisibleItems(12);
  DBLookupComboboxEh_CK->setMinimumWidth(90);
  topBar->addWidget(DBLookupComboboxEh_CK);
  lbCKMC = new QLabel(this);
  lbCKMC->setObjectName(QStringLiteral("lbCKMC"));
  lbCKMC->setMinimumWidth(100);
  topBar->addWidget(lbCKMC);
  topBar->addSpacing(20);
  tbSZBL = CounterToolButton(this, QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]"));
  tbHotKey = CounterToolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  for (QToolButton* b : {tbSZBL, tbHotKey}) topBar->addWidget(b, 0, Qt::AlignVCenter);
  root->addLayout(topBar);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例（片） 、库存数量"));
  root->addWidget(DBGridEh1, 1);

  bottom = new QGridLayout;
  bottom->setContentsMargins(6, 2, 6, 6);
  bottom->setHorizontalSpacing(8);
  entryRow = new QHBoxLayout;
  entryRow->addWidget(new QLabel(QStringLiteral("商品条码："), this));
  Edit_Codebar = new QLineEdit(this);
  Edit_Codebar->setObjectName(QStringLiteral("Edit_Codebar"));
  Edit_Codebar->setMinimumWidth(180);
  entryRow->addWidget(Edit_Codebar);
  entryRow->addWidget(new QLabel(QStringLiteral("营 业 员："), this));
  DBLookupComboboxEh_JBR = new QComboBox(this);
  DBLookupComboboxEh_JBR->setObjectName(QStringLiteral("DBLookupComboboxEh_JBR"));
  DBLookupComboboxEh_JBR->setMinimumWidth(80);
  entryRow->addWidget(DBLookupComboboxEh_JBR);
  lbJBRMC = new QLabel(this);
  lbJBRMC->setObjectName(QStringLiteral("lbJBRMC"));
  lbJBRMC->setMinimumWidth(70);
  entryRow->addWidget(lbJBRMC);
  bottom->addLayout(entryRow, 0, 0);

  stSPMC = new QLabel(this);
  stSPMC->setObjectName(QStringLiteral("stSPMC"));
  stSPMC->setFrameShape(QFrame::Panel);
  stSPMC->setFrameShadow(QFrame::Sunken);
  stSPMC->setMinimumHeight(52);
  {
    QFont f = stSPMC->font();
    f.setPixelSize(32);
    f.setBold(true);
    stSPMC->setFont(f);
  }
  stSPMC->setStyleSheet(QStringLiteral("QLabel#stSPMC { color: #0000ff; background: #ffffe8; }"));
  bottom->addWidget(stSPMC, 1, 0);
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  bottom->addWidget(Bevel1, 2, 0, 1, 3);

  totals = new QGridLayout;
  lbZJE = CounterAmountLabel(this, QStringLiteral("lbZJE"), 14);
  DBEdit_TJE = new QLineEdit(this);
  DBEdit_TJE->setObjectName(QStringLiteral("DBEdit_TJE"));
  DBEdit_TJE->setAlignment(Qt::AlignRight);
  DBEdit_TJE->setMaximumWidth(140);
  lbYJS = CounterAmountLabel(this, QStringLiteral("lbYJS"), 18);
  lbYJS->setStyleSheet(QStringLiteral("QLabel#lbYJS { color: #c00000; }"));
  totals->addWidget(new QLabel(QStringLiteral("总   计："), this), 0, 0);
  totals->addWidget(lbZJE, 0, 1);
  totals->addWidget(new QLabel(QStringLiteral("调   减："), this), 1, 0);
  totals->addWidget(DBEdit_TJE, 1, 1);
  totals->addWidget(new QLabel(dueCaption, this), 2, 0);
  totals->addWidget(lbYJS, 2, 1);
  bottom->addLayout(totals, 0, 1, 2, 1);
  bottom->setColumnStretch(0, 1);
  root->addLayout(bottom);

  for (QWidget* w :
       std::initializer_list<QWidget*>{DBLookupComboboxEh_CK, DBLookupComboboxEh_JBR, DBEdit_TJE})
    SetControlTag(w, kEditorTag);
  SetControlTag(Edit_Codebar, 8);

  // Wiring.
  connect(Edit_ID, &QLineEdit::textEdited, this, [this] {
    // textEdited comes from typing only, not from setText, so numbers set by the code do not close
    // the document. Typing closes it at once, which keeps the old lines from standing under a new
    // number; the load follows when the editing is finished.
    m_doc.close();
    stSPMC->clear();
    m_idChanged = true;
    refresh();
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, &CounterWindow::Edit_IDExit);
  // activated fires for the operator's choice only, so the selection made by refresh does not
  // write the warehouse back. The salesperson box relies on the same rule.
  connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this](int i) {
    if (!m_doc.isEditable()) return;
    m_doc.document().setWarehouse(DBLookupComboboxEh_CK->itemData(i).toString());
    refresh();
  });
  connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this](int i) {
    if (!m_doc.isEditable()) return;
    m_doc.document().setHandler(DBLookupComboboxEh_JBR->itemData(i).toString());
    refresh();
  });
  connect(DBEdit_TJE, &QLineEdit::editingFinished, this, [this] {
    if (m_refreshing || !m_doc.isEditable()) return;
    // editingFinished also comes when the box is left unchanged. Without the isModified test the
    // rounded display would be written back: a stored 12.346 shows as 12.35 and would become that.
    if (DBEdit_TJE->isModified()) m_doc.document().setWriteOffText(DBEdit_TJE->text());
    DBEdit_TJE->setModified(false);
    refresh();
  });
  // The filter lets the window handle Enter in the code box, the salesperson box losing the focus
  // and certain grid keys before these widgets see them.
  Edit_Codebar->installEventFilter(this);
  DBLookupComboboxEh_JBR->installEventFilter(this);
  DBGridEh1->view()->installEventFilter(this);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this,
          [this] { runCommand(hk::GoodsPicture); });
  // The column buttons run the same commands as the hot keys, so the tests in runCommand for an
  // open and uncommitted document hold for them too.
  DBGridEh1->setEllipsisHandler([this](DataGrid& g, int column) {
    const QString f = g.column(column).field;
    if (f == QLatin1String("SPBM"))
      runCommand(hk::ChooseGoods);
    else if (f == QLatin1String("PH"))
      runCommand(hk::ChooseBatch);
  });
  connect(DBGridEh1, &DataGrid::editRefused, this, [this](const QString& m) {
    if (!m.isEmpty()) ShowWarning(m, kTitle, this);
  });
  connect(tbSZBL, &QToolButton::clicked, this, &CounterWindow::tbSZBLClick);
  connect(tbHotKey, &QToolButton::clicked, this, &CounterWindow::tbHotKeyClick);

  connect(&m_doc, &CounterDocument::focusRequested, this, &CounterWindow::focusControl);
  connect(&m_doc, &CounterDocument::backToGoodsColumn, this, [this] {
    // The typed code is refused: the focus goes back into the code column.
    focusControl(SalesControl::GoodsColumn);
  });
  // totalsChanged leaves the editing state alone and only shows the values again; stateChanged
  // goes through SetState, which ends in refresh as well.
  connect(&m_doc, &CounterDocument::totalsChanged, this, &CounterWindow::refresh);
  connect(&m_doc, &CounterDocument::stateChanged, this, &CounterWindow::SetState);
  connect(&m_doc.lines(), &DataSet::currentChanged, this,
          [this] { stSPMC->setText(m_doc.goodsText()); });
  connect(&m_doc.lines(), &DataSet::dataReset, this, [this] {
    // The cursor is moved from the event loop, after the other handlers of this reset have
    // returned. With the window as context the call lapses if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
      const DataSet& l = m_doc.lines();
      // The lines may have been closed or emptied by the time this runs, and a cell being edited
      // must not lose its editor.
      if (!l.isOpen() || l.isEmpty() || DBGridEh1->isEditing()) return;
      if (DBGridEh1->currentRow() != l.currentRow())
        DBGridEh1->setCurrentCell(l.currentRow(), std::max(0, DBGridEh1->currentColumn()));
    });
  });
}

void CounterWindow::createFrame(const QString& title) {
  setWindowTitle(CounterCaption());
  LoadCounterTitle(m_title, title);
  // SetState enables the editors by document state; read-only is set on top of that, so the
  // write-off stays closed to typing on an open document too.
  if (!m_doc.writeOffEditable()) {
    DBEdit_TJE->setReadOnly(true);
    DBEdit_TJE->setFocusPolicy(Qt::NoFocus);
    DBEdit_TJE->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
  }
  SetCommandTimeouts(this);
  GetPrintFormat();
  LoadHotKeys(m_kind, m_hotKeys);
  m_filter = new HotKeyFilter(this, &m_hotKeys, [this](int c) { runCommand(c); });
  // Both lists have to be filled before a document is loaded below, because refresh selects the
  // document's codes in them.
  FillCodeCombo(DBLookupComboboxEh_CK, m_doc.document().warehouses);
  FillCodeCombo(DBLookupComboboxEh_JBR, m_doc.document().employees);
  // A given number opens that document.
  if (!Edit_ID->text().trimmed().isEmpty()) {
    // The text was set by code, so no textEdited has raised the flag; without it Edit_IDExit would
    // return at once and load nothing.
    m_idChanged = true;
    Edit_IDExit();
  }
  SetState();
}

void CounterWindow::showEvent(QShowEvent* e) {
  static const char* kCreated = "jxcCreated";
  // Show events come again whenever the window reappears, so the property lets the creation run
  // once. It is set before FormCreate so that a nested show event cannot start it twice.
  if (!property(kCreated).toBool()) {
    setProperty(kCreated, true);
    ScaleCounterWindow(this);
    FormCreate();
    // FormShow: without a number a new document starts.
    if (Edit_ID->text().trimmed().isEmpty()) newDocument();
  }
  QDialog::showEvent(e);
}

// ---- The document ----

void CounterWindow::newDocument() {
  if (m_doc.settings.autoNumber) {
    // A number another till of the same employee stored meanwhile opens that till's
    // document: the next number is taken instead.
    for (int tries = 0; tries < 3; ++tries) {
      Edit_ID->setText(NewDocNumber(m_docKind));
      m_idChanged = true;
      Edit_IDExit();
      // A number that loads as a new document ends the loop, and so does a load that leaves
      // nothing open. Only an open document that was already stored leads to another number, with
      // three tries at the most.
      if (!m_doc.isOpen() || m_doc.document().isNew()) break;
    }
    // The code box is disabled when the load left no document that can be edited.
    if (Edit_Codebar->isEnabled()) Edit_Codebar->setFocus();
    return;
  }
  // Without automatic numbering the window waits, with no document open, until the operator has
  // typed a number.
  m_doc.close();
  Edit_ID->clear();
  Edit_ID->setReadOnly(false);
  Edit_ID->setFocus();
  SetState();
}

void CounterWindow::Edit_IDExit() {
  if (!m_idChanged) return;
  // Cleared before the load, so that a change of focus during it, which finishes the editing
  // again, does not load the number a second time.
  m_idChanged = false;
  // The typed number is cleared only if nothing is open after the failed load. If a document is
  // still open, SetState below puts that document's own number back into the box.
  if (!m_doc.load(Edit_ID->text()) && !m_doc.isOpen() && !Edit_ID->text().trimmed().isEmpty())
    Edit_ID->clear();
  DBGridEh1->setDataSet(&m_doc.lines());
  // The layout waits for the first open lines and is applied once, so loading another document
  // does not reset the columns the operator has arranged since.
  if (!m_layoutApplied && m_doc.lines().isOpen()) {
    m_layoutApplied = true;
    ApplyGridLayout(*DBGridEh1, m_kind, QString());
    afterFirstLayout();
  }
  SetState();
  if (m_doc.isOpen() && m_doc.document().isNew()) focusControl(SalesControl::GoodsColumn);
}

void CounterWindow::SetState() {
  const bool open = m_doc.isOpen();
  const bool committed = m_doc.isCommitted();
  if (DBGridEh1->dataSet() != &m_doc.lines()) DBGridEh1->setDataSet(&m_doc.lines());
  // The number is typed only without automatic numbering; else the box is grey.
  const bool manual = !m_doc.settings.autoNumber;
  // Read-only instead of disabled, so the automatic number can still take the focus and be copied.
  Edit_ID->setReadOnly(!manual);
  // A save that took the next free number shows it.
  if (open && Edit_ID->text() != m_doc.document().docId())
    Edit_ID->setText(m_doc.document().docId());
  Edit_ID->setStyleSheet(manual ? QString() : QStringLiteral("QLineEdit { background: #d4d0c8; }"));
  SetEditorsEnabled(this, open && !committed);
  Edit_Codebar->setEnabled(open && !committed);
  SetBlueColumnsReadOnly(*DBGridEh1, !open || committed);
  // This has to follow the general switch above, which deals with the grid's columns by document
  // state alone; in the other order it could open the price columns again.
  if (!m_doc.priceEditable())
    SetColumnsReadOnly(*DBGridEh1, QStringLiteral("YJ,ZK,DJ,JE,DZ,JF"), true, false);
  // The window's own state comes after the common switches, so that it has the last word over
  // them.
  setOwnState(open, committed);
  refresh();
}

void CounterWindow::refresh() {
  // While this is set, the write-off box's handler returns early and takes no value that refresh
  // is just filling in.
  FlagGuard refreshingGuard(m_refreshing, true);
  const bool open = m_doc.isOpen();
  DataSet& h = m_doc.header();
  auto text = [&](const char* f) { return open ? h.asString(QString::fromLatin1(f)) : QString(); };
  auto amount = [&](const char* f) {
    const QString n = QString::fromLatin1(f);
    // A null amount shows as an empty field and not as 0.00; a stored 12.5 shows as 12.50.
    return open && !h.isNull(n) ? QString::number(h.asDouble(n), 'f', 2) : QString();
  };
  SelectComboCode(DBLookupComboboxEh_CK, text("CKBM"));
  lbCKMC->setText(text("CKMC"));
  SelectComboCode(DBLookupComboboxEh_JBR, text("JBRBM"));
  lbJBRMC->setText(text("JBRMC"));
  // The date box is empty without a document and shows Pub_Today for a new one. A stored document
  // shows its RQ with the time if m_dateWithTime is set, otherwise its date alone; an invalid date
  // leaves the box as it was.
  const SalesDocument& d = m_doc.document();
  if (!open)
    Edit_RQ->clear();
  else if (d.isNew())
    Edit_RQ->setText(Pub_Today.toString(QStringLiteral("yyyy-MM-dd")));
  else if (m_dateWithTime)
    Edit_RQ->setText(
        h.asDateTime(QStringLiteral("RQ")).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  else if (d.docDate().isValid())
    Edit_RQ->setText(d.docDate().toString(QStringLiteral("yyyy-MM-dd")));
  lbZJE->setText(amount("ZJE"));
  // While the box has the focus its text belongs to the operator, so a refresh must not overwrite
  // an amount being typed.
  if (!DBEdit_TJE->hasFocus()) DBEdit_TJE->setText(amount("TJE"));
  lbYJS->setText(amount("YJS"));
  stSPMC->setText(m_doc.goodsText());
  ShowCounterFooters(*DBGridEh1, m_doc.lines(), open);
}

void CounterWindow::focusControl(const QString& name) {
  // The name is tried as a grid column first and then as the object name of a widget. The object
  // names given in buildFrame therefore matter: after renaming one, a request for the old name
  // does nothing.
  const int c = DBGridEh1->columnIndex(name);
  if (c >= 0) {
    if (m_doc.lines().isOpen())
      DBGridEh1->setCurrentCell(std::max(0, m_doc.lines().currentRow()), c);
    DBGridEh1->view()->setFocus();
    return;
  }
  if (QWidget* w = findChild<QWidget*>(name)) w->setFocus();
}

void CounterWindow::tbSZBLClick() { ShowColumnSetup(*DBGridEh1, m_kind, QString(), this); }

void CounterWindow::tbHotKeyClick() {
  DefineHotKeys(DM().MainConnection, m_kind, &m_hotKeys, this);
}

// ---- Keys ----

void CounterWindow::runCommand(int command) {
  // The window's own commands go first and can take over a shared one. The rest fall into three
  // groups: those that need no document, those that need an open one, and those that need one not
  // yet committed. A new command belongs in the group whose tests it relies on.
  if (runOwnCommand(command)) return;
  SalesDocument& d = m_doc.document();
  switch (command) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      return;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), m_kind, this);
      // Read again because the setup dialog may have changed the format.
      GetPrintFormat();
      return;
    case hk::OpenCashDrawer:
      QueueCashDrawer();
      return;
    case hk::PriorDocument:
    case hk::NextDocument: {
      const QString id = PriorNextDocForCommand(command, m_docKind, Edit_ID->text().trimmed());
      // With no neighbour in that direction the document shown stays as it is.
      if (id.isEmpty()) return;
      Edit_ID->setText(id);
      m_idChanged = true;
      Edit_IDExit();
      return;
    }
    default:
      break;
  }
  if (!m_doc.isOpen()) return;
  switch (command) {
    case hk::GoodsPicture:
      if (d.lines.isOpen() && !d.lines.isEmpty())
        ShowGoodsPicture(d.lines.asString(QStringLiteral("SPBM")),
                         d.header.asString(QStringLiteral("CKBM")));
      return;
    case hk::SearchGoods:
      SearchGoods(d.lines, 0);
      return;
    default:
      break;
  }
  // The commands below change the document or lead into its editors, so a committed document stops
  // here, while its picture and search commands above still work.
  if (m_doc.isCommitted()) return;
  switch (command) {
    case hk::FocusWarehouse:
      DBLookupComboboxEh_CK->setFocus();
      break;
    case hk::FocusSalesperson:
      DBLookupComboboxEh_JBR->setFocus();
      break;
    case hk::FocusCodeEntry:
      Edit_Codebar->setFocus();
      break;
    case hk::FocusWriteOff:
      DBEdit_TJE->setFocus();
      break;
    case hk::FocusGrid:
      focusControl(SalesControl::GoodsColumn);
      break;
    case hk::ChoosePartner: {
      QString code, name;
      if (ChoosePartner(code, name, QStringLiteral("KH"))) m_doc.setCustomer(code);
      break;
    }
    case hk::ChooseGoods:
      focusControl(SalesControl::GoodsColumn);
      m_doc.chooseGoods();
      break;
    case hk::ChooseBatch:
      m_doc.chooseBatch();
      break;
    case hk::ReadMemberCard: {
      QString member, card;
      if (InputMemberCard(member, card)) m_doc.setMemberCard(member, card);
      break;
    }
    case hk::DeleteLine:
      m_doc.deleteCurrentLine();
      break;
    default:
      break;
  }
  // The document commands above leave their switch with break instead of return, so the window is
  // brought up to date here even after a cancelled picker.
  refresh();
}

void CounterWindow::escape() {
  // Only unsaved changes in an editable document raise the question, and answering no keeps the
  // window open. A committed or unchanged document closes without asking.
  if (m_doc.isEditable() && m_doc.hasPendingChanges() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this))
    return;
  close();
}

void CounterWindow::keyPressEvent(QKeyEvent* e) {
  // QDialog would take Escape as reject and close the window without the question about unsaved
  // data.
  if (e->key() == Qt::Key_Escape) {
    escape();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool CounterWindow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Key_Return is the main key and Key_Enter the one on the number pad; both finish a code.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == Edit_Codebar && enter) {
      // Only Done falls through to clear the box for the next code; the other results keep the
      // text and, where they name a target, move the focus there. Returning true in each case also
      // keeps Enter from reaching the dialog, where it could press a default button.
      switch (m_doc.enterCode(Edit_Codebar->text())) {
        case CounterDocument::Entry::NoSale:
          return true;
        case CounterDocument::Entry::FocusSalesperson:
          DBLookupComboboxEh_JBR->setFocus();
          return true;
        case CounterDocument::Entry::FocusCommit:
          commitButton()->setFocus();
          return true;
        case CounterDocument::Entry::Done:
          break;
      }
      Edit_Codebar->clear();
      refresh();
      return true;
    }
    if (o == DBGridEh1->view()) {
      // Insert and Ctrl+Delete are swallowed so that the grid cannot act on them itself; lines are
      // deleted through the DeleteLine command, which goes through the document.
      if (k->key() == Qt::Key_Insert) return true;
      if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
    }
  }
  if (e->type() == QEvent::FocusOut && o == DBLookupComboboxEh_JBR &&
      m_doc.settings.salespersonEachTime && m_doc.isEditable()) {
    // Each document names its salesperson, then goes on to the commit.
    if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
      QWidget* next = commitButton();
      // The focus moves once the present focus change is over, since the widget now receiving it
      // would otherwise still win. The button is the timer's context, so nothing runs if it has
      // been destroyed.
      QTimer::singleShot(0, next, [next] { next->setFocus(); });
    }
  }
  // The focus event is passed on, so the box still does its own handling of the loss.
  return QDialog::eventFilter(o, e);
}

void CounterWindow::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The slogan is placed anew for each window size, after the dialog has handled the resize.
  PlaceCounterSlogan(m_title);
}

}  // namespace jxc
