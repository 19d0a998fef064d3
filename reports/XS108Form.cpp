#include "reports/XS108Form.h"

#include <QComboBox>
#include <QDateEdit>

#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

TReportForm::Options DailyOptions() {
  TReportForm::Options o = PurchaseSalesOptions(
      QStringLiteral("FormXS108"), QStringLiteral("销售开单日报表"), QStringLiteral("XS108"),
      QString(), TReportForm::Chart | TReportForm::PrintFormat);
  o.categoryBrand = true;  // the brand box is hidden: the category box alone
  o.rankings = DailySalesRankings();
  return o;
}

}  // namespace

TFormXS108::TFormXS108(QWidget* parent)
    : TPurchaseSalesForm(DailyOptions(), QStringLiteral("开单日期:"), parent) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  setCaption("Label_CK", QStringLiteral("仓    库："));
  setCaption("Label_LB", QStringLiteral("商品类别："));
  hideCriteria({DateTimePicker2, ComboBox_sd, DBLookupComboBox_PP}, {"Label_Z", "Label_PP"});
  CreateDailySalesResult(ClientDataSet1);
  DBGridEh1->setDataSet(&ClientDataSet1);
  setChart(QStringLiteral("销售开单情况"), QStringLiteral("YYSD"), QStringLiteral("SXJE"),
           RankedRowsOnly());
}

bool TFormXS108::runReport(QString* error) { return runWith(RunDailySales, error); }

QString TFormXS108::printHeader() const { return QStringLiteral("开单日期:") + DateFromText; }

QVariant TFormXS108::reportVariable(const QString& name) const {
  if (name == QStringLiteral("开单日期")) return DateFromText;
  return TPurchaseSalesForm::reportVariable(name);
}

}  // namespace jxc
