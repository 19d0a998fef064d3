#include "reports/XS101Form.h"

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

TReportForm::Options SummaryOptions() {
  TReportForm::Options o = PurchaseSalesOptions(
      QStringLiteral("FormXS101"), QStringLiteral("销售开单汇总表"), QStringLiteral("XS101"),
      QStringLiteral("XS_101"), TReportForm::Chart | TReportForm::TJ | TReportForm::PrintFormat);
  o.groupings = SummaryGroupings(DM().MainConnection.dialect(), QStringLiteral("客户"));
  o.rankings = SalesSummaryRankings();
  return o;
}

}  // namespace

TFormXS101::TFormXS101(QWidget* parent)
    : TPurchaseSalesForm(SummaryOptions(), QStringLiteral("开单日期:"), parent) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  setCaption("Label_CK", QStringLiteral("仓    库："));
  CreateSalesSummaryResult(ClientDataSet1);
  ComboBox1Change();
  DBGridEh1->setDataSet(&ClientDataSet1);
  setChart(QStringLiteral("销售开单情况"), QStringLiteral("MC"), QStringLiteral("SXJE"),
           RankedRowsOnly());
}

bool TFormXS101::runReport(QString* error) { return runWith(RunSalesSummary, error); }

}  // namespace jxc
