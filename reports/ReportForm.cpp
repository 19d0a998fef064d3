/*
 * Builds a report window from an Options record and carries a run from the criteria to the grid,
 * chart, printer and Excel. The constructor creates some widgets only when the options ask for
 * them, so their pointers may stay null. tbHZClick sets the date texts, locks the window and calls
 * the report's runReport, which fills ClientDataSet1; finishRun binds that set to the grid,
 * applies the ranking and unlocks. Chart, print and export work on the same in-memory rows and do
 * nothing while the set is closed.
 */
#include "reports/ReportForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/PrintFormat.h"
#include "core/print/QuickPrint.h"
#include "core/print/Report.h"
#include "core/print/ReportData.h"
#include "core/ui/GridLayout.h"
#include "core/ui/HotKeys.h"
#include "core/ui/ListControls.h"
#include "core/ui/WindowServices.h"
#include "reports/ChartForm.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

// Copies the rows and labels when it is built, so later sorting or a new run does not alter a
// report that holds it. m_fields and m_labels run in parallel, and each row keeps its values in
// that same field order.
class DataSetSource : public ReportDataSource {
 public:
  DataSetSource(QString name, const DataSet& ds) : m_name(std::move(name)) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
      m_fields << ds.field(i).name;
      m_labels << ds.field(i).displayLabel();
    }
    for (int r = 0; r < ds.recordCount(); ++r) {
      QVariantList row;
      for (int i = 0; i < ds.fieldCount(); ++i) row << ds.valueAt(r, i);
      m_rows << row;
    }
  }
  QString name() const override { return m_name; }
  QStringList fieldNames() const override { return m_fields; }
  int rowCount() const override { return int(m_rows.size()); }
  QVariant value(int row, const QString& field) const override {
    // escape() makes the field name literal text, and indexOf matches whole entries, so BM does
    // not hit SPBM; case is ignored. An unknown field or a row out of range gives an empty
    // QVariant.
    const int i = m_fields.indexOf(QRegularExpression(QRegularExpression::escape(field),
                                                      QRegularExpression::CaseInsensitiveOption));
    return i < 0 || row < 0 || row >= m_rows.size() ? QVariant() : m_rows[row].value(i);
  }
  QString fieldLabel(const QString& field) const override {
    const int i = m_fields.indexOf(field);
    return i < 0 ? field : m_labels[i];
  }

 private:
  QString m_name;
  QStringList m_fields, m_labels;
  QList<QVariantList> m_rows;
};

}  // namespace

QToolButton* AddReportToolButton(QToolBar* bar, const char* name, const QString& caption) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(b);
  return b;
}

std::shared_ptr<const ReportDataSource> DataSetReportSource(const QString& name,
                                                            const DataSet& ds) {
  return std::make_shared<DataSetSource>(name, ds);
}

void FillCodeBox(QComboBox* box, DataSet& list, const QString& key) {
  box->clear();
  if (!list.isOpen()) return;
  for (int r = 0; r < list.recordCount(); ++r) {
    const DataRow row = list.rowAt(r);
    box->addItem(row.asString(QStringLiteral("MC")), row.asString(QStringLiteral("BM")));
  }
  // A key that is not in the list falls back to the first item. With no rows there is no item 0 to
  // select, so the index stays -1 and CodeBoxKey answers "%".
  const int i = box->findData(key);
  box->setCurrentIndex(i < 0 ? 0 : i);
}

// A missing box or one without a selection gives "%", the key the constructor also asks for when
// it fills the boxes.
QString CodeBoxKey(const QComboBox* box) {
  return box && box->currentIndex() >= 0 ? box->currentData().toString() : QStringLiteral("%");
}

void SyncColumnVisibility(DataGrid& grid) {
  DataSet* ds = grid.dataSet();
  if (!ds) return;
  for (int i = 0; i < grid.columnCount(); ++i) {
    GridColumn& c = grid.column(i);
    const int f = ds->fieldIndex(c.field);
    if (f >= 0) c.visible = ds->field(f).visible;
  }
  grid.applyColumns();
}

void ReportPrintOutcome(bool ok, const QString& reason, QWidget* owner) {
  if (ok)
    ShowBox(owner, QStringLiteral("打印完成！"), QStringLiteral("提示："), MsgIcon::Information,
            MsgButtons::Ok);
  else
    ShowFailure(QStringLiteral("打印"),
                reason.isEmpty() ? QStringLiteral("打印机没有接受打印任务。") : reason, owner);
}

TReportForm::TReportForm(const Options& o, QWidget* parent)
    : QWidget(parent),
      SQL_BM_CK(&DM().MainConnection),
      SQL_BM_LB(&DM().MainConnection),
      SQL_BM_PP(&DM().MainConnection),
      frReport1(std::make_unique<Report>()),
      m_opt(o) {
  setObjectName(o.objectName);
  setWindowTitle(o.caption);
  // Closing deletes the window together with its datasets, so it has to be created with new and
  // not used after close().
  setAttribute(Qt::WA_DeleteOnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  // Buttons are bits: the default HZ | DC | Print | Exit is 1 + 8 + 16 + 64 = 89, and 89 & 2 is 0,
  // so tbChart stays null. The &H in the caption also gives the button Alt+H.
  if (o.buttons & HZ) tbHZ = AddReportToolButton(bar, "tbHZ", QStringLiteral("汇总[&H]"));
  if (o.buttons & Chart) tbChart = AddReportToolButton(bar, "tbChart", QStringLiteral("图表[&C]"));
  if (o.buttons & TJ) tbTJ = AddReportToolButton(bar, "tbTJ", QStringLiteral("条件[&T]"));
  if (o.buttons & DC) tbDC = AddReportToolButton(bar, "tbDC", QStringLiteral("导出[&O]"));
  if (o.buttons & Print) tbPrint = AddReportToolButton(bar, "tbPrint", QStringLiteral("打印[&P]"));
  if (o.buttons & PrintFormat)
    tbPrintFormat = AddReportToolButton(bar, "tbPrintFormat", QStringLiteral("格式[&G]"));
  if (o.buttons & Exit) tbExit = AddReportToolButton(bar, "tbExit", QStringLiteral("退出[&E]"));
  main->addWidget(bar);

  auto* panel = new QGroupBox(QStringLiteral("汇总条件"), this);
  panel->setObjectName(QStringLiteral("GroupBox1"));
  m_criteria = new QHBoxLayout(panel);
  DateTimePicker1 = new QDateEdit(Pub_Today, panel);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(Pub_Today, panel);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  ComboBox_sd = new QComboBox(panel);
  ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
  // Filled before the connect, so that adding the first item does not already move the two dates.
  FillPeriodList(ComboBox_sd);
  connect(ComboBox_sd, &QComboBox::currentTextChanged, this,
          [this](const QString& t) { PeriodToDates(t, DateTimePicker1, DateTimePicker2); });
  // The criteria's labels are named so that a report can retitle or hide them.
  auto label = [panel](const char* name, const QString& text) {
    auto* l = new QLabel(text, panel);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  m_criteria->addWidget(
      label("Label_RQ", o.cutOffDate ? QStringLiteral("截止日期：") : QStringLiteral("日期：")));
  m_criteria->addWidget(DateTimePicker1);
  QLabel* to = label("Label_Z", QStringLiteral("至"));
  m_criteria->addWidget(to);
  m_criteria->addWidget(DateTimePicker2);
  m_criteria->addWidget(ComboBox_sd);
  for (QWidget* w : std::initializer_list<QWidget*>{to, DateTimePicker2, ComboBox_sd})
    w->setVisible(!o.cutOffDate);
  // Created even when the report shows no warehouse box, because FillCodeBox and reportVariable
  // use it without a null test.
  DBLookupComboBox_CK = new QComboBox(panel);
  DBLookupComboBox_CK->setObjectName(QStringLiteral("DBLookupComboBox_CK"));
  DBLookupComboBox_CK->setMinimumWidth(120);
  if (o.warehouseBox) {
    m_criteria->addWidget(label("Label_CK", QStringLiteral("仓库：")));
    m_criteria->addWidget(DBLookupComboBox_CK);
  } else {
    DBLookupComboBox_CK->hide();
  }
  main->addWidget(panel);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  main->addWidget(DBGridEh1, 1);

  // An empty PrintFileName is what sends tbPrintClick to quick print, so a failure here costs the
  // template, not the window.
  if (!o.printCode.isEmpty()) {
    try {
      ResolveReportPrintFormat(PrintFileName, PrintPreview, o.printCode, frReport1.get());
    } catch (const std::exception&) {
      PrintFileName.clear();  // no format: quick print
    }
  }
  // If the warehouse list fails, the category and brand boxes are not created and stay null;
  // extraConditions tests for that and leaves their conditions out.
  try {
    OpenWarehouses(SQL_BM_CK, QStringLiteral("ALL"));
    FillCodeBox(DBLookupComboBox_CK, SQL_BM_CK, QStringLiteral("%"));
    if (o.categoryBrand) {
      DBLookupComboBox_LB = new QComboBox(panel);
      DBLookupComboBox_LB->setObjectName(QStringLiteral("DBLookupComboBox_LB"));
      DBLookupComboBox_PP = new QComboBox(panel);
      DBLookupComboBox_PP->setObjectName(QStringLiteral("DBLookupComboBox_PP"));
      SQL_BM_LB.setSql(QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"));
      SQL_BM_PP.setSql(QStringLiteral("select * from BM_PP where QY_FLAG='T' order by BM"));
      OpenLevelList(SQL_BM_LB, QStringLiteral("ALL"));
      OpenCodeList(SQL_BM_PP, QStringLiteral("ALL"));
      FillCodeBox(DBLookupComboBox_LB, SQL_BM_LB, QStringLiteral("%"));
      FillCodeBox(DBLookupComboBox_PP, SQL_BM_PP, QStringLiteral("%"));
      m_criteria->addWidget(label("Label_LB", QStringLiteral("类别：")));
      m_criteria->addWidget(DBLookupComboBox_LB);
      m_criteria->addWidget(label("Label_PP", QStringLiteral("品牌：")));
      m_criteria->addWidget(DBLookupComboBox_PP);
    }
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开仓库列表"), e.text(), this);
  }
  if (!o.groupings.isEmpty()) {
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Item 0 is a blank that stands for no grouping, and tbHZClick refuses it. The first real
    // grouping is therefore item 1. GroupFields is set by hand below because the connect comes
    // after that selection.
    ComboBox1->addItem(QString(), QString());
    for (const auto& [text, fields] : o.groupings) ComboBox1->addItem(text, fields);
    ComboBox1->setCurrentIndex(1);
    GroupFields = ComboBox1->currentData().toString();
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { GroupFields = ComboBox1->currentData().toString(); });
    m_criteria->addWidget(new QLabel(QStringLiteral("汇总方式："), panel));
    m_criteria->addWidget(ComboBox1);
  }
  if (!o.rankings.isEmpty()) {
    RadioGroup1 = new QGroupBox(QStringLiteral("排行榜类型"), panel);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rankingButtons = new QButtonGroup(RadioGroup1);
    auto* rl = new QHBoxLayout(RadioGroup1);
    for (int i = 0; i < o.rankings.size(); ++i) {
      auto* b = new QRadioButton(o.rankings[i].first, RadioGroup1);
      rl->addWidget(b);
      // The button id is the index into the rankings: with three of them the ids are 0, 1 and 2,
      // and button(2), the last, starts checked. RadioGroup1Click uses the id to find the key
      // column.
      rankingButtons->addButton(b, i);
    }
    rankingButtons->button(int(o.rankings.size()) - 1)->setChecked(true);
    connect(rankingButtons, &QButtonGroup::idClicked, this, &TReportForm::RadioGroup1Click);
    m_criteria->addWidget(RadioGroup1);
  }
  // A report that adds its own boxes later should insert them before this stretch; appended ones
  // end up at the far right.
  m_criteria->addStretch();

  if (tbHZ) connect(tbHZ, &QToolButton::clicked, this, &TReportForm::tbHZClick);
  if (tbChart) connect(tbChart, &QToolButton::clicked, this, &TReportForm::tbChartClick);
  // A pointer to a virtual method still reaches the derived report's override at click time,
  // though that part of the object is not built yet.
  if (tbTJ) connect(tbTJ, &QToolButton::clicked, this, &TReportForm::tbTJClick);
  if (tbDC) connect(tbDC, &QToolButton::clicked, this, &TReportForm::tbDCClick);
  if (tbPrint) connect(tbPrint, &QToolButton::clicked, this, &TReportForm::tbPrintClick);
  if (tbPrintFormat)
    connect(tbPrintFormat, &QToolButton::clicked, this, &TReportForm::tbPrintFormatClick);
  if (tbExit) connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { gridDoubleClicked(); });
}

// Defined here, where Report is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
TReportForm::~TReportForm() = default;

QString TReportForm::extraConditions(const QString& warehouseField) const {
  QStringList boxes{ReportWarehouseCondition(CodeBoxKey(DBLookupComboBox_CK), warehouseField)};
  if (DBLookupComboBox_LB) boxes << ReportCategoryCondition(CodeBoxKey(DBLookupComboBox_LB));
  if (DBLookupComboBox_PP) boxes << ReportBrandCondition(CodeBoxKey(DBLookupComboBox_PP));
  return ReportExtraConditions(ConditionText, boxes);
}

void TReportForm::fillDateTexts() {
  // The texts are stored for the printed header and the templates, so moving a picker after the
  // run does not change what they show.
  ReportDateTexts(DateTimePicker1->date(), DateTimePicker2->date(), m_opt.withTimes, DateFromText,
                  DateToText);
}

QString TReportForm::groupingText() const {
  return ComboBox1 ? ComboBox1->currentText() : QString();
}

void TReportForm::RadioGroup1Click() {
  if (!rankingButtons || !ClientDataSet1.isOpen() || ClientDataSet1.isEmpty()) return;
  const int i = rankingButtons->checkedId();
  if (i < 0) return;
  // With three rankings and the middle one chosen, i is 1: the rows are ranked by
  // rankings[1].second, and rankings[2].second goes along as the code column.
  ApplyRanking(ClientDataSet1, m_opt.rankings[i].second, m_opt.rankings.last().second);
}

void TReportForm::tbHZClick() {
  fillDateTexts();
  if (ComboBox1 && ComboBox1->currentText().isEmpty()) {
    ShowBox(this, QStringLiteral("请选择汇总方式！"), QStringLiteral("提示："), MsgIcon::Warning,
            MsgButtons::Ok);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Keeps a second click from starting another run if this one lets events through. runReport has
  // to return its failure, as an exception would bypass finishRun and leave the window locked.
  setEnabled(false);
  QString error;
  const bool ok = runReport(&error);
  finishRun(ok, error);
}

void TReportForm::finishRun(bool ok, const QString& error) {
  if (ok) {
    if (DBGridEh1->dataSet() != &ClientDataSet1) DBGridEh1->setDataSet(&ClientDataSet1);
    // The order counts: this overwrites the visible flag of each column that has a field, so run
    // after ApplyGridLayout it could bring back columns that extraHidden() names.
    SyncColumnVisibility(*DBGridEh1);
    ApplyGridLayout(*DBGridEh1, QString(), extraHidden());
    RadioGroup1Click();
  }
  // Unlocked before the message box opens, so that its owner is enabled and the wait cursor gone.
  // The loop drops all stacked cursors, whoever set them. An empty error stays silent.
  setEnabled(true);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (!ok && !error.isEmpty()) ShowFailure(QStringLiteral("汇总"), error, this);
}

void TReportForm::tbTJClick() {
  // Works on a copy: ConditionText changes only after OK, and the rows on screen stay as they are
  // until the next run.
  QString text = ConditionText;
  if (ChooseQueryConditions(this, m_opt.conditionKey, nullptr, text)) ConditionText = text;
}

// The value field left empty here makes tbChartClick return, so a report has no chart until it
// overrides this.
void TReportForm::chartArguments(QString&, QString&, QString&, RowPredicate&) {}

void TReportForm::tbChartClick() {
  QString title, label, value;
  RowPredicate filter;
  chartArguments(title, label, value, filter);
  if (value.isEmpty() || !ClientDataSet1.isOpen()) return;
  std::unique_ptr<TFormChart> chart(
      TFormChart::CreateForData(this, title, label, value, std::move(filter), &ClientDataSet1));
  chart->exec();
}

QString TReportForm::printTitle() const {
  return ComboBox1 ? windowTitle() + QLatin1Char('-') + groupingText() : windowTitle();
}

QString TReportForm::printHeader() const {
  return QStringLiteral("日期范围:") + DateFromText + QStringLiteral("至") + DateToText;
}

// Unknown names give an empty QVariant. An override should pass on the names it does not handle,
// or the dates, grouping and warehouse are lost to the template.
QVariant TReportForm::reportVariable(const QString& name) const {
  if (name == QStringLiteral("起始日期")) return DateFromText;
  if (name == QStringLiteral("截止日期")) return DateToText;
  if (name == QStringLiteral("名称")) return groupingText();
  if (name == QStringLiteral("仓库")) return DBLookupComboBox_CK->currentText().trimmed();
  return {};
}

void TReportForm::tbPrintClick() {
  if (!ClientDataSet1.isOpen()) return;
  if (!PrintFileName.isEmpty()) {
    // A source is a copy of the rows, so the one from an earlier print is dropped before the
    // current rows are added.
    frReport1->clearDataSources();
    frReport1->addDataSource(DataSetReportSource(QStringLiteral("frDBDataSet1"), ClientDataSet1));
    frReport1->setVariableResolver([this](const QString& n) { return reportVariable(n); });
    if (PrintPreview) {
      frReport1->showPreview(this);
    } else {
      frReport1->prepare();
      ReportPrintOutcome(frReport1->print(), QString(), this);
    }
    return;
  }
  QuickPrintTable(printTitle(), printHeader(),
                  QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
                  &ClientDataSet1, 9, m_opt.landscape, m_opt.titleAlign, 0, this);
}

void TReportForm::tbPrintFormatClick() {
  ShowPrintFormatSetup(QStringLiteral("BB"), m_opt.printCode, this);
  // Cleared first, so that the old name cannot outlast the setup when no format is found.
  PrintFileName.clear();
  ResolveReportPrintFormat(PrintFileName, PrintPreview, m_opt.printCode, frReport1.get());
}

void TReportForm::tbDCClick() {
  if (!ClientDataSet1.isOpen()) return;
  ExportToExcel(*DBGridEh1, &ClientDataSet1, printTitle(), QStringLiteral("黑体"), 18, this);
}

void TReportForm::gridDoubleClicked() {
  // Reports whose result has no SPBM column ignore the double click.
  if (ClientDataSet1.fieldIndex(QStringLiteral("SPBM")) >= 0)
    ShowGoodsPicture(ClientDataSet1.asString(QStringLiteral("SPBM")), QString());
}

void TReportForm::keyPressEvent(QKeyEvent* e) {
  int key = e->key();
  // A true result means the key is used up, so the base class must not see it; other keys take the
  // normal path.
  if (EnterAsTab(this, focusWidget(), &key, 0)) return;
  QWidget::keyPressEvent(e);
}

void TReportForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ActivateMdiTab(this);
}

}  // namespace jxc
