#pragma once
// 商品进价分析表: a goods list with its filter and, for the chosen goods, every audited
// purchase-receipt line of the period ordered by unit price.
#include "reports/GoodsListReportForm.h"

namespace jxc {

class TFormCG103 : public TGoodsListReportForm {
  Q_OBJECT

 public:
  explicit TFormCG103(QWidget* parent = nullptr);

 protected:
  void runGoods(const QString& goods) override;
};

}  // namespace jxc
