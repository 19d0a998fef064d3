/*
 * Runs the split window opened from a sale: a source panel above, the resulting pieces in a grid
 * below, and a CounterSplit in m_doc that holds both. The constructor ends by starting a new
 * split, and FormActivate then fills its source from the opener's current line. Signals of m_doc
 * drive SetState, refresh and focusControl, so the screen follows the document. Buttons and hot
 * keys share the same handlers. A successful Pass closes the window with accept, and the opener
 * reads the goods and batch through the three getters.
 */
#include "sales/KC_CLD_POSForm.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DocNumbers.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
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
#include "core/ui/WindowServices.h"
#include "documents/SplitDocument.h"
#include "documents/SplitSourcePanel.h"
#include "master/MasterWindowParts.h"
#include "master/SPSplitForm.h"
#include "sales/CounterSplit.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");
const QString kKind = QStringLiteral("CLD");
const QString kHotKeys = QStringLiteral("CLD_POS");
// The same list goes to the saved grid layout and to the column setup dialog, so both treat these
// columns alike.
const QString kHidden = QStringLiteral("[DJ][JE]");

// A read-only column; the editable ones carry the blue title.
GridColumn column(const char* field, const char* title, int width, bool editable = false,
                  bool visible = true) {
  // editable decides two things together, the read-only flag and the title colour, so a column
  // cannot look editable and refuse input by its definition.
  GridColumn c = ListColumn(field, title, width);
  c.readOnly = !editable;
  c.visible = visible;
  if (editable) c.titleColor = kEditableTitleColor;
  return c;
}

}  // namespace

TFormKC_CLD_POS* TFormKC_CLD_POS::CreateForSale(QWidget* owner, DataSet& header, DataSet& lines) {
  return new TFormKC_CLD_POS(owner, header, lines);
}

// header is only read here, but lines is kept as a reference and read later in FormActivate, so
// the opener's data set must outlive this window.
TFormKC_CLD_POS::TFormKC_CLD_POS(QWidget* owner, DataSet& header, DataSet& lines)
    : QDialog(owner),
      BoxQuestions(this),
      m_doc(std::make_unique<CounterSplit>(DM().MainConnection)),
      m_openerLines(lines),
      m_hotKeys(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormKC_CLD_POS"));
  setWindowTitle(QStringLiteral("拆零单"));
  m_doc->setOwner(this);
  m_doc->setQuestions(this);
  // Every split of this window is made in the opener's store.
  m_doc->setStore(header.asString(QStringLiteral("CKBM")),
                  header.asString(QStringLiteral("CKMC")).trimmed());
  // Has to run before the rest: it creates the grid and the date box used below, and connects the
  // document's signals before the first split is loaded.
  buildUi();
  ApplyDecimalFormats(m_doc->header);
  ApplyDecimalFormats(m_doc->lines);
  QList<GridColumn> cols;
  cols << column("XH", "序号", 40);
  GridColumn spbm = column("SPBM", "商品编码", 110);
  spbm.footer = FooterValue::Text;
  spbm.footerText = QStringLiteral("合  计");
  cols << spbm << column("SPMC", "商品名称", 150) << column("XHGG", "型号规格", 90)
       << column("SCCJ", "厂家产地", 90) << column("FJTX", "附加特性", 80)
       << column("JLDW", "单位", 50) << column("PH", "批号", 80, true)
       << column("BZQZ", "保质期至", 90) << column("SCRQ", "生产日期", 90, false, false);
  // The footers of SL and JE are plain text, not grid sums. refresh writes them from the split's
  // own totals.
  GridColumn sl = column("SL", "数量", 70);
  sl.footer = FooterValue::Text;
  GridColumn je = column("JE", "金额", 90, false, false);
  je.footer = FooterValue::Text;
  cols << sl << column("DJ", "单价", 70, false, false) << je;
  DBGridEh1->setColumns(cols);
  DBGridEh1->setFooterVisible(true);
  DBGridEh1->setDataSet(&m_doc->lines);
  // Applied after setColumns, because it works on the columns already in the grid.
  ApplyGridLayout(*DBGridEh1, kKind, kHidden);
  DateTimePicker_RQ->setDate(Pub_Today);
  GetPrintFormat();
  LoadHotKeys(kHotKeys, m_hotKeys);
  m_filter = new HotKeyFilter(this, &m_hotKeys, [this](int c) { runCommand(c); });
  resize(960, 560);
  // Comes last, since loading a new split fires signals that touch the grid, the panel and the
  // buttons.
  tbADDClick();
}

TFormKC_CLD_POS::~TFormKC_CLD_POS() = default;

// The three getters read from m_doc, so the opener has to call them while this window object still
// exists.
QString TFormKC_CLD_POS::splitGoods() const { return m_doc->splitGoods(); }
QString TFormKC_CLD_POS::pieceGoods() const { return m_doc->pieceGoods(); }
QString TFormKC_CLD_POS::pieceBatch() const { return m_doc->pieceBatch(); }

void TFormKC_CLD_POS::buildUi() {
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
  bar->addSpacing(24);
  bar->addWidget(new QLabel(QStringLiteral("单号："), this));
  Edit_ID = new QLineEdit(this);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  Edit_ID->setMaxLength(16);
  Edit_ID->setMaximumWidth(180);
  bar->addWidget(Edit_ID);
  bar->addWidget(new QLabel(QStringLiteral("日期："), this));
  DateTimePicker_RQ = new QDateEdit(this);
  DateTimePicker_RQ->setObjectName(QStringLiteral("DateTimePicker_RQ"));
  DateTimePicker_RQ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker_RQ->setCalendarPopup(true);
  SetControlTag(DateTimePicker_RQ, 9);
  bar->addWidget(DateTimePicker_RQ);
  bar->addStretch();
  root->addLayout(bar);

  auto* panel = new QHBoxLayout;
  // The panel is tied to the split and header of m_doc, which is why the document is built in the
  // initializer list before buildUi runs.
  Panel_Source = new SplitSourcePanel(m_doc->split(), m_doc->header, this);
  panel->addWidget(Panel_Source, 1);
  btOK = new QPushButton(QStringLiteral("审核通过(&T)"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btNotOK = new QPushButton(QStringLiteral("取消审核(&Q)"), this);
  btNotOK->setObjectName(QStringLiteral("btNotOK"));
  panel->addWidget(btOK);
  panel->addWidget(btNotOK);
  root->addLayout(panel);

  auto* bar2 = new QHBoxLayout;
  tbSZBL = TextToolButton(this, QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]"));
  tbHotKey = TextToolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  tbCL = TextToolButton(this, QStringLiteral("tbCL"), QStringLiteral("定义[&C]"));
  for (QToolButton* b : {tbSZBL, tbHotKey, tbCL}) bar2->addWidget(b);
  bar2->addStretch();
  root->addLayout(bar2);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例（片） 、库存数量"));
  root->addWidget(DBGridEh1, 1);

  // textChanged also fires for setText and clear, unlike textEdited. Any change of the number
  // closes the split and marks the number as not yet loaded; code that clears the box must
  // therefore reset m_idChanged itself.
  connect(Edit_ID, &QLineEdit::textChanged, this, [this] {
    if (m_refreshing) return;
    m_doc->close();
    m_idChanged = true;
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, &TFormKC_CLD_POS::Edit_IDExit);
  // refresh sets this date too; without the m_refreshing test that would be written back as a
  // change by the user.
  connect(DateTimePicker_RQ, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (!m_refreshing && m_doc->editable()) m_doc->setDocDate(d);
  });
  connect(tbSave, &QToolButton::clicked, this, &TFormKC_CLD_POS::tbSaveClick);
  connect(tbADD, &QToolButton::clicked, this, &TFormKC_CLD_POS::tbADDClick);
  connect(tbDelete, &QToolButton::clicked, this, &TFormKC_CLD_POS::tbDeleteClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormKC_CLD_POS::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormKC_CLD_POS::tbPrintClick);
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tbSZBL, &QToolButton::clicked, this,
          [this] { ShowColumnSetup(*DBGridEh1, kKind, kHidden, this); });
  connect(tbHotKey, &QToolButton::clicked, this,
          [this] { DefineHotKeys(DM().MainConnection, kHotKeys, &m_hotKeys, this); });
  connect(tbCL, &QToolButton::clicked, this, &TFormKC_CLD_POS::tbCLClick);
  connect(btOK, &QPushButton::clicked, this, &TFormKC_CLD_POS::btOKClick);
  connect(btNotOK, &QPushButton::clicked, this, &TFormKC_CLD_POS::btNotOKClick);
  // The panel's buttons go through runCommand, so they meet the same tests for an open, unaudited
  // split as the hot keys.
  connect(Panel_Source, &SplitSourcePanel::goodsButton, this,
          [this] { runCommand(hk::ChooseGoods); });
  connect(Panel_Source, &SplitSourcePanel::batchButton, this,
          [this] { runCommand(hk::ChooseBatch); });
  connect(Panel_Source, &SplitSourcePanel::edited, this, &TFormKC_CLD_POS::refresh);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
    CounterSplit& d = *m_doc;
    if (d.isOpen() && !d.lines.isEmpty())
      ShowGoodsPicture(d.lines.asString(QStringLiteral("SPBM")), d.store());
  });
  connect(DBGridEh1, &DataGrid::editRefused, this, [this](const QString& m) {
    if (!m.isEmpty()) ShowWarning(m, kTitle, this);
  });
  CounterSplit* d = m_doc.get();
  connect(d, &CounterSplit::stateChanged, this, &TFormKC_CLD_POS::SetState);
  connect(d, &CounterSplit::totalsChanged, this, &TFormKC_CLD_POS::refresh);
  connect(d, &CounterSplit::focusRequested, this, &TFormKC_CLD_POS::focusControl);
}

// Show and WindowActivate can both come for one opening, and activation comes again after each
// message box. The work is put off to the event loop, so the window is up before any question
// appears; FormActivate sorts out the repeats.
bool TFormKC_CLD_POS::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
    QTimer::singleShot(0, this, &TFormKC_CLD_POS::FormActivate);
  return QDialog::event(e);
}

void TFormKC_CLD_POS::FormActivate() {
  // A new split takes the goods of the opener's current line as its source, once.
  CounterSplit& d = *m_doc;
  // Only an editable new split with no source yet is filled. Loading a stored split, or having
  // chosen goods by hand, leaves the source alone.
  if (m_sourceTaken || !d.editable() || !d.isNew() ||
      !d.header.asString(QStringLiteral("SPBM")).isEmpty())
    return;
  // These early returns do not set m_sourceTaken, so a later activation tries again if the opener
  // has a usable line by then.
  if (!m_openerLines.isOpen() || m_openerLines.isEmpty()) return;
  const QString goods = m_openerLines.asString(QStringLiteral("SPBM"));
  if (goods.isEmpty()) return;
  // Set before takeSource: a box opened by it would reactivate this window on closing and queue
  // FormActivate again, which now stops at the first test.
  m_sourceTaken = true;
  btOK->setFocus();
  d.split().takeSource(goods, true);
  refresh();
}

void TFormKC_CLD_POS::refresh() {
  // The updates below can raise signals that lead back here. The flag cuts off that recursion and
  // also tells the date handler that the change is not the user's.
  if (m_refreshing) return;
  FlagGuard refreshingGuard(m_refreshing, true);
  CounterSplit& d = *m_doc;
  Panel_Source->refresh();
  if (d.isOpen()) DateTimePicker_RQ->setDate(d.docDate());
  // The pieces' quantity and the pack's amount.
  SetQuantityAmountFooters(*DBGridEh1, d.split().totalQuantity(),
                           d.isOpen() ? d.split().headerAmount() : 0.0);
  // This depends on the source goods alone, not on the audit state, so the split definition can be
  // opened from an audited document too.
  tbCL->setEnabled(d.isOpen() && !d.header.asString(QStringLiteral("SPBM")).isEmpty());
}

// Sets buttons, editors and the blue columns from open and audited. refresh runs last, so its own
// rule for tbCL has the final word over SetEditorsEnabled.
void TFormKC_CLD_POS::SetState() {
  CounterSplit& d = *m_doc;
  const bool open = d.isOpen();
  const bool audited = d.isAudited();
  btOK->setEnabled(open && !audited);
  btNotOK->setEnabled(open && audited);
  SetEditorsEnabled(this, open && !audited);
  SetBlueColumnsReadOnly(*DBGridEh1, audited);
  refresh();
}

void TFormKC_CLD_POS::focusControl(const QString& name) {
  // The document names a widget by its objectName, so renaming one breaks the request without any
  // message: a name that is not found is ignored.
  if (QWidget* w = findChild<QWidget*>(name)) w->setFocus();
}

// ---- Document ----

void TFormKC_CLD_POS::Edit_IDExit() {
  // Leaving the box without a change must not reload, as that would throw away the state of the
  // open split.
  if (!m_idChanged) return;
  m_idChanged = false;
  const QString id = Edit_ID->text().trimmed();
  if (id.isEmpty()) return;
  if (!m_doc->load(id)) {
    Edit_ID->clear();
    // clear() has just fired textChanged and set the flag, which is reset here so that leaving the
    // empty box does nothing.
    m_idChanged = false;
  }
  SetState();
}

void TFormKC_CLD_POS::tbADDClick() {
  const QString id = NewDocNumber(kKind);
  if (id.isEmpty()) return;
  Edit_ID->setText(id);
  // setText normally sets the flag through textChanged, but it emits nothing when the text is the
  // same; setting it here makes the load certain.
  m_idChanged = true;
  Edit_IDExit();
}

void TFormKC_CLD_POS::tbSaveClick() {
  m_doc->Save(false);
  SetState();
}

void TFormKC_CLD_POS::tbDeleteClick() {
  // Only a removal that went through empties the number; otherwise the split stays on screen. The
  // flag is reset for the same reason as in Edit_IDExit.
  if (m_doc->remove()) {
    Edit_ID->clear();
    m_idChanged = false;
  }
  SetState();
}

void TFormKC_CLD_POS::tbDCClick() {
  CounterSplit& d = *m_doc;
  // A true result of CheckDocRight means refused. The save that follows makes the exported rows
  // agree with the stored split, and a failed save stops the export.
  if (!d.isOpen() || CheckDocRight(kKind, QStringLiteral("Export"))) return;
  if (!d.Save(true)) return;
  SetState();
  ExportToExcel(*DBGridEh1, &d.lines, Pub_DWMC + windowTitle(), QStringLiteral("黑体"), 18);
}

void TFormKC_CLD_POS::GetPrintFormat() {
  m_printFile.clear();
  m_preview = false;
  ResolveDocPrintFormat(m_printFile, m_preview, kKind);
}

void TFormKC_CLD_POS::tbPrintClick() {
  CounterSplit& d = *m_doc;
  if (!d.isOpen() || CheckDocRight(kKind, QStringLiteral("Print"))) return;
  if (!d.Save(true)) return;
  SetState();
  ReportBinding b;
  b.header = &d.header;
  b.detail = &d.lines;
  b.title = QStringLiteral("拆零单");
  b.amount = 0;
  // Answers the report's name SP, in upper or lower case, with the split's print text. Other names
  // get an invalid QVariant.
  b.own = [this](const QString& name, const ReportValueContext&) {
    if (name.compare(QLatin1String("SP"), Qt::CaseInsensitive) == 0)
      return QVariant(m_doc->split().printText());
    return QVariant();
  };
  PrintDocumentReport(this, m_printFile, m_preview, b);
}

void TFormKC_CLD_POS::tbCLClick() {
  const QString goods =
      m_doc->isOpen() ? m_doc->header.asString(QStringLiteral("SPBM")) : QString();
  if (goods.isEmpty()) return;
  // The dialog is deleted when the pointer leaves the scope, although it also has this window as
  // parent.
  std::unique_ptr<TFormSPSplit> dlg(TFormSPSplit::CreateForGoods(this, goods));
  dlg->exec();
}

void TFormKC_CLD_POS::btOKClick() {
  // The Audit hot key calls this directly and not through a click, so the enabled state must be
  // tested here. The same holds for btNotOKClick.
  if (btOK->isEnabled()) Pass(1);
}

void TFormKC_CLD_POS::btNotOKClick() {
  if (btNotOK->isEnabled()) Pass(0);
}

// mode 1 audits and 0 takes the audit back. If it fails the window stays open, with SetState
// showing the state the document is really in.
void TFormKC_CLD_POS::Pass(int mode) {
  const bool ok = m_doc->Pass(mode);
  SetState();
  // After a posting the window closes; the opener reads what was handed back.
  if (ok) accept();
}

// ---- Keys ----

void TFormKC_CLD_POS::runCommand(int command) {
  // Commands pass three stages: those that need no document, those that need an open one, and
  // those that change it and so need it unaudited. ChooseGoods on an audited split, for example,
  // falls through the first two switches and ends at the isAudited test. A new command belongs in
  // the stage whose conditions it needs.
  CounterSplit& d = *m_doc;
  switch (command) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      return;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), kKind, this);
      GetPrintFormat();
      return;
    case hk::PriorDocument:
    case hk::NextDocument: {
      const QString id = PriorNextDocForCommand(command, kKind, Edit_ID->text().trimmed());
      if (id.isEmpty()) return;
      Edit_ID->setText(id);
      // As in tbADDClick, the flag is set by hand so that Edit_IDExit loads even if the number is
      // unchanged.
      m_idChanged = true;
      Edit_IDExit();
      return;
    }
    default:
      break;
  }
  if (!d.isOpen()) return;
  switch (command) {
    case hk::GoodsPicture:
      ShowGoodsPicture(d.header.asString(QStringLiteral("SPBM")), d.store());
      return;
    case hk::SearchGoods:
      SearchGoods(d.lines, 0);
      return;
    case hk::Unaudit:
      if (d.isAudited()) btNotOKClick();
      return;
    default:
      break;
  }
  if (d.isAudited()) return;
  switch (command) {
    case hk::FocusDate:
      DateTimePicker_RQ->setFocus();
      break;
    case hk::FocusSourceGoods:
      Panel_Source->DBEdit_SPBM->setFocus();
      break;
    case hk::FocusSourceBatch:
      Panel_Source->DBEdit_PH->setFocus();
      break;
    case hk::FocusSourceQty:
      Panel_Source->DBEdit_SL->setFocus();
      break;
    case hk::ChooseGoods:
      // The focus moves to the field first, so after the choice the user continues from the source
      // code box.
      Panel_Source->DBEdit_SPBM->setFocus();
      d.split().chooseSource();
      break;
    case hk::ChooseBatch:
      Panel_Source->DBEdit_PH->setFocus();
      d.split().chooseBatch();
      break;
    case hk::Audit:
      btOKClick();
      // Returns without the refresh below, because Pass has already run SetState and may have
      // closed the window.
      return;
    default:
      return;
  }
  refresh();
}

void TFormKC_CLD_POS::closeEvent(QCloseEvent* e) {
  // A refused exit ignores the event and leaves everything open. The data sets are closed only
  // once leaving is certain.
  if (m_doc->hasPendingChanges() && !ConfirmExitUnsaved(this)) {
    e->ignore();
    return;
  }
  m_doc->close();
  m_hotKeys.close();
  e->accept();
}

// Escape calls reject() on a QDialog; going through close() makes it ask about pending changes as
// the exit button does.
void TFormKC_CLD_POS::reject() { close(); }

}  // namespace jxc
