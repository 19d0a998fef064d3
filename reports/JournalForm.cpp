/*
 * Shows the purchase or the sales journal in one window class, with m_kind deciding captions,
 * filters and columns. A run turns the controls into JournalCriteria, gets one statement from
 * JournalSearch and opens it block by block for the grid. The same statement then goes to
 * m_totals, whose callback fills Totals and the footer later, so the footer covers the whole
 * result and not just the blocks read so far. Printing with or without a template first reads the
 * remaining lines.
 */
#include "reports/JournalForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include "core/OpenDJForm.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "reports/ReportCodeBox.h"

namespace jxc {

namespace {

// Lines fetched per block; a long journal appears after its first block instead of after the last.
constexpr int kJournalBlock = 200;

// The object name set here is also the key under which runReport and tbBLClick handle the grid
// layout, so the two journals keep separate layouts.
TReportForm::Options JournalOptions(JournalKind kind) {
  TReportForm::Options o;
  o.objectName = kind == JournalKind::Sales ? QStringLiteral("FormCX_LSZ_XS")
                                            : QStringLiteral("FormCX_LSZ_CG");
  o.caption = JournalCaption(kind);
  o.printCode = JournalKey(kind);
  o.conditionKey = JournalKey(kind);
  o.buttons = TReportForm::HZ | TReportForm::TJ | TReportForm::Print | TReportForm::DC |
              TReportForm::PrintFormat | TReportForm::Exit;
  o.withTimes = kind == JournalKind::Sales;
  return o;
}

// Titles of the journal's columns.
const char* const kTitles[][2] = {
    {"RQ", "单据日期"},   {"DJLX", "单据类型"}, {"DJID", "单据编号"}, {"SPBM", "商品编码"},
    {"SPMC", "商品名称"}, {"XHGG", "型号规格"}, {"SCCJ", "厂家产地"}, {"FJTX", "附加特性"},
    {"JLDW", "单位"},     {"SL", "数量"},       {"YJ", "原价"},       {"ZK", "折扣(%)"},
    {"DJ", "单价"},       {"JE", "金额"},       {"ZKJE", "折扣额"},   {"CBJJ", "成本均价"},
    {"XSCB", "销售成本"}, {"XSML", "销售毛利"}, {"SPLB", "商品类别"}, {"CKMC", "仓库"},
    {"JBRMC", "经办人"},  {"ZDR", "制单人"},    {"SHR", "审核人"},
};

}  // namespace

TJournalForm::TJournalForm(JournalKind kind, QWidget* parent)
    : TReportForm(JournalOptions(kind), parent), m_kind(kind) {
  ClientDataSet1.setDatabase(&DM().MainConnection);
  ClientDataSet1.setFetchBlock(kJournalBlock);
  DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
  QWidget* panel = criteria()->parentWidget();
  QHBoxLayout* row = criteria();
  // Index of the row's last item, so new widgets go in before it: with 6 items it is 5. It is read
  // before anything is inserted, and the check boxes count on from it with + 4 and + 5.
  const int at = row->count() - 1;
  Partner = AddReportCodeBox(
      row, at, panel,
      kind == JournalKind::Sales ? QStringLiteral("客户：") : QStringLiteral("供货商："),
      "Edit_WLDW", "btWLDW", "stWLDW");
  CheckBox1 = new QCheckBox(kind == JournalKind::Sales ? QStringLiteral("未结清(未结算>0)")
                                                       : QStringLiteral("未结算(金额)大于零"),
                            panel);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  row->insertWidget(at + 4, CheckBox1);
  if (kind == JournalKind::Sales) {
    CheckBox2 = new QCheckBox(QStringLiteral("已结清(未结算=0)"), panel);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    row->insertWidget(at + 5, CheckBox2);
    // The two states exclude each other.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
      // Clearing the other box fires its own toggled signal with false, which does nothing, so the
      // two handlers cannot chase each other. Both boxes may be off, and then the settlement state
      // is not filtered.
      if (on) CheckBox2->setChecked(false);
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
      if (on) CheckBox1->setChecked(false);
    });
  }
  tbBL = new QToolButton(this);
  tbBL->setObjectName(QStringLiteral("tbBL"));
  tbBL->setText(QStringLiteral("表栏[&B]"));
  tbBL->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // With an exit button the new button goes before the bar's last action; a null position makes Qt
  // append it at the end.
  if (auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar1")))
    bar->insertWidget(tbExit ? bar->actions().last() : nullptr, tbBL);
  connect(tbBL, &QToolButton::clicked, this, &TJournalForm::tbBLClick);
  WatchTyping(Partner);
  connect(Partner.edit, &QLineEdit::editingFinished, this, &TJournalForm::Edit_WLDWExit);
  connect(Partner.button, &QToolButton::clicked, this, &TJournalForm::btWLDWClick);
}

void TJournalForm::Edit_WLDWExit() { PartnerBoxExit(Partner, false, this); }

void TJournalForm::btWLDWClick() {
  PartnerBoxPick(Partner,
                 m_kind == JournalKind::Sales ? QStringLiteral("KH") : QStringLiteral("GHS"));
}

// The purchase journal names three more columns to keep hidden. The run and the column setup must
// both pass this same text, or the dialog and the grid would disagree.
QString TJournalForm::extraHidden() const {
  return m_kind == JournalKind::Purchase ? QStringLiteral("[YJ][DJ][JE]") : QString();
}

bool TJournalForm::runReport(QString* error) {
  JournalCriteria c;
  c.kind = m_kind;
  c.from = DateTimePicker1->date();
  c.to = DateTimePicker2->date();
  c.warehouse = CodeBoxKey(DBLookupComboBox_CK);
  c.partner = Partner.code();
  c.unsettled = CheckBox1->isChecked();
  // CheckBox2 exists only in the sales journal and is null in the other, hence the test before it
  // is read.
  c.settled = CheckBox2 && CheckBox2->isChecked();
  c.condition = ConditionText;
  try {
    const SqlStatement st = JournalSearch(c);
    ClientDataSet1.open(st.sql, st.args);
    for (const auto& t : kTitles) {
      const int fi = ClientDataSet1.fieldIndex(QString::fromLatin1(t[0]));
      // One title list serves both journals: the purchase statement has no ZKJE, CBJJ, XSCB or
      // XSML, so those entries are passed over.
      if (fi < 0) continue;
      Field& f = ClientDataSet1.field(fi);
      f.label = QString::fromUtf8(t[1]);
      // compare() gives 0 for equal names, so the format reaches each titled number field except
      // ZK, the discount percentage, which keeps its own.
      if (f.kind == FieldKind::Number && f.name.compare(QLatin1String("ZK"), Qt::CaseInsensitive))
        f.displayFormat = QStringLiteral("0.00");
    }
    ClientDataSet1.field(QStringLiteral("DWMC")).label =
        m_kind == JournalKind::Sales ? QStringLiteral("客户") : QStringLiteral("供货商");
    // Sort and XH are selected to order the lines and mean nothing to the reader.
    ClientDataSet1.field(QStringLiteral("Sort")).visible = false;
    ClientDataSet1.field(QStringLiteral("XH")).visible = false;
    if (m_kind == JournalKind::Sales)
      ClientDataSet1.field(QStringLiteral("RQ")).displayFormat =
          QStringLiteral("yyyy-mm-dd hh:nn:ss");
    if (DBGridEh1->dataSet() != &ClientDataSet1) DBGridEh1->setDataSet(&ClientDataSet1);
    // Columns are built from the fields, so labels, formats and visibility have to be set before
    // this; the stored layout is applied last, on columns that exist.
    DBGridEh1->buildColumnsFromFields();
    SyncColumnVisibility(*DBGridEh1);
    ApplyGridLayout(*DBGridEh1, objectName(), extraHidden());
    // The lines show at once; the footer follows when every line is summed.
    const QString sums = JournalSums(m_kind);
    // The totals of the previous run are cleared at once, so they never stand under the new lines
    // while the new sums are being read.
    Totals = ResultTotals();
    SetGridFooterTotals(*DBGridEh1, QString(), QString(), 0, {});
    m_totals.start(DM().MainConnection, st, sums.split(QLatin1Char(',')),
                   [this, sums](const ResultTotals& t, const QString& error) {
                     // By now runReport has long returned true, so a failed sum is shown here; the
                     // lines stay and the footer remains empty.
                     if (!error.isEmpty()) {
                       ShowFailure(QStringLiteral("汇总"), error, this);
                       return;
                     }
                     Totals = t;
                     SetGridFooterTotals(*DBGridEh1, QStringLiteral("DJID"), sums, t.count, t.sums);
                   });
    return true;
  } catch (const DbError& e) {
    // Closing the set keeps a half-prepared result from being shown, printed or opened by double
    // click, as those paths test isOpen() first.
    ClientDataSet1.close();
    if (error) *error = e.text();
    return false;
  }
}

void TJournalForm::gridDoubleClicked() {
  if (!ClientDataSet1.isOpen() || ClientDataSet1.isEmpty()) return;
  // The row's DJLX holds the document name that JournalSearch wrote as a literal, and with DJID it
  // tells which document to open.
  OpenDocumentByKind(ClientDataSet1.asString(QStringLiteral("DJLX")),
                     ClientDataSet1.asString(QStringLiteral("DJID")));
}

QVariant TJournalForm::reportVariable(const QString& name) const {
  if (name == QStringLiteral("起始日期")) return DateTimePicker1->date();
  if (name == QStringLiteral("截止日期")) return DateTimePicker2->date();
  // The two dates are returned as QDate values; other names are left to the base class.
  return TReportForm::reportVariable(name);
}

void TJournalForm::tbPrintClick() {
  if (!ClientDataSet1.isOpen()) return;
  try {
    ClientDataSet1.fetchAll();  // a template prints every line
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打印"), e.text(), this);
    return;
  }
  // With a template the base class prints; without one the set itself goes to the quick print.
  if (!PrintFileName.isEmpty()) {
    TReportForm::tbPrintClick();
    return;
  }
  QuickPrintTable(
      windowTitle(), QString(),
      QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
      &ClientDataSet1, 8, true, 1, 0, this);
}

// Works on the current columns of the grid and needs no open result.
void TJournalForm::tbBLClick() { ShowColumnSetup(*DBGridEh1, objectName(), extraHidden(), this); }

}  // namespace jxc
