/*
 * Sets up the purchase detail report per goods on the shared purchase and sales form, with
 * category and brand criteria and dates without times. Its rows come from RunPurchaseDetail.
 */
#include "reports/CG102Form.h"

#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

TReportForm::Options DetailOptions() {
  TReportForm::Options o = PurchaseSalesOptions(
      QStringLiteral("FormCG102"), QStringLiteral("采购开单明细表"), QStringLiteral("CG102"),
      QStringLiteral("CG_102"), TReportForm::TJ | TReportForm::PrintFormat);
  o.categoryBrand = true;
  o.withTimes = false;
  return o;
}

}  // namespace

TFormCG102::TFormCG102(QWidget* parent)
    : TPurchaseSalesForm(DetailOptions(), QStringLiteral("日期范围:"), parent) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  setCaption("Label_LB", QStringLiteral("商品类别："));
  // The result's fields are created before the grid is attached, so it has columns before the
  // first run.
  CreatePurchaseDetailResult(ClientDataSet1);
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片)"));
}

bool TFormCG102::runReport(QString* error) { return runWith(RunPurchaseDetail, error); }

}  // namespace jxc
