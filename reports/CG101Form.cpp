/*
 * Sets up the purchase summary report on top of the shared purchase and sales form, which runs
 * RunPurchaseSummary through runWith(). The constructor creates the empty result, lets
 * ComboBox1Change() adjust to the chosen grouping and then attaches the grid.
 */
#include "reports/CG101Form.h"

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

TReportForm::Options SummaryOptions() {
  TReportForm::Options o = PurchaseSalesOptions(
      QStringLiteral("FormCG101"), QStringLiteral("采购开单汇总表"), QStringLiteral("CG101"),
      QStringLiteral("CG_101"), TReportForm::Chart | TReportForm::TJ | TReportForm::PrintFormat);
  // The report works on whole dates, so the time fields are left out.
  o.withTimes = false;
  o.groupings = SummaryGroupings(DM().MainConnection.dialect(), QStringLiteral("供货商"));
  return o;
}

}  // namespace

TFormCG101::TFormCG101(QWidget* parent)
    : TPurchaseSalesForm(SummaryOptions(), QStringLiteral("开单日期:"), parent) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  CreatePurchaseSummaryResult(ClientDataSet1);
  ComboBox1Change();
  DBGridEh1->setDataSet(&ClientDataSet1);
  setChart(QStringLiteral("采购开单情况"), QStringLiteral("MC"), QStringLiteral("SRJE"),
           [](const DataRow& r) {
             // Total rows are kept out of the chart, where a total would stand beside its own
             // parts. The word may be in either column.
             return r.asString(QStringLiteral("BM")) != QStringLiteral("合计") &&
                    r.asString(QStringLiteral("MC")) != QStringLiteral("合计");
           });
}

bool TFormCG101::runReport(QString* error) { return runWith(RunPurchaseSummary, error); }

}  // namespace jxc
