#include "reports/XS106Form.h"

#include "reports/PurchaseSalesForm.h"

namespace jxc {

TFormXS106::TFormXS106(QWidget* parent)
    : TGoodsListReportForm(QStringLiteral("FormXS106"), QStringLiteral("商品销售流向表"), parent),
      SQL_ZB(SQL_1) {}

void TFormXS106::runGoods(const QString& goods) {
  SqlArgs args;
  const QString sql = SalesFlowSql(DateTimePicker1->date(), DateTimePicker2->date(), goods, &args);
  SQL_ZB.open(sql, args);
  LabelSalesFlow(SQL_ZB);
}

}  // namespace jxc
