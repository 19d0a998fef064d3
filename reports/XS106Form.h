#pragma once
// 商品销售流向表: every audited sales-out line of one goods with the customer's address and
// telephones. It shows its query itself and prints by quick print only.
#include "reports/GoodsListReportForm.h"

namespace jxc {

class TFormXS106 : public TGoodsListReportForm {
  Q_OBJECT

 public:
  explicit TFormXS106(QWidget* parent = nullptr);
  DataSet& SQL_ZB;  // the flow of the chosen goods

 protected:
  void runGoods(const QString& goods) override;
};

}  // namespace jxc
