#include "reports/CG101Form.h"

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

TReportForm::Options SummaryOptions() {
  TReportForm::Options o;
  o.objectName = QStringLiteral("FormCG101");
  o.caption = QStringLiteral("采购开单汇总表");
  o.printCode = QStringLiteral("CG101");
  o.conditionKey = QStringLiteral("CG_101");
  o.buttons = TReportForm::HZ | TReportForm::Chart | TReportForm::TJ | TReportForm::DC |
              TReportForm::Print | TReportForm::PrintFormat | TReportForm::Exit;
  o.withTimes = false;
  o.groupings = SummaryGroupings(DM().MainConnection.dialect(), QStringLiteral("供货商"));
  return o;
}

TReportForm::Options DetailOptions() {
  TReportForm::Options o;
  o.objectName = QStringLiteral("FormCG102");
  o.caption = QStringLiteral("采购开单明细表");
  o.printCode = QStringLiteral("CG102");
  o.conditionKey = QStringLiteral("CG_102");
  o.buttons = TReportForm::HZ | TReportForm::TJ | TReportForm::DC | TReportForm::Print |
              TReportForm::PrintFormat | TReportForm::Exit;
  o.categoryBrand = true;
  o.withTimes = false;
  return o;
}

}  // namespace

TFormCG101::TFormCG101(QWidget* parent)
    : TPurchaseSalesForm(SummaryOptions(), QStringLiteral("开单日期:"), parent) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  CreatePurchaseSummaryResult(ClientDataSet1);
  ComboBox1Change();
  DBGridEh1->setDataSet(&ClientDataSet1);
}

bool TFormCG101::runReport(QString* error) { return runWith(RunPurchaseSummary, error); }

void TFormCG101::chartArguments(QString& title, QString& label, QString& value,
                                RowPredicate& filter) {
  title = QStringLiteral("采购开单情况");
  label = QStringLiteral("MC");
  value = QStringLiteral("SRJE");
  filter = [](const DataRow& r) {
    return r.asString(QStringLiteral("BM")) != QStringLiteral("合计") &&
           r.asString(QStringLiteral("MC")) != QStringLiteral("合计");
  };
}

TFormCG102::TFormCG102(QWidget* parent)
    : TPurchaseSalesForm(DetailOptions(), QStringLiteral("日期范围:"), parent) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  setCaption("Label_LB", QStringLiteral("商品类别："));
  CreatePurchaseDetailResult(ClientDataSet1);
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片)"));
}

bool TFormCG102::runReport(QString* error) { return runWith(RunPurchaseDetail, error); }

}  // namespace jxc
