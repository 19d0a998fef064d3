#pragma once
// 商品库存汇总表: the current stock, one row per goods.
#include "reports/StockListForm.h"

namespace jxc {

class TFormKc002 : public TStockListForm {
  Q_OBJECT
 public:
  explicit TFormKc002(QWidget* parent = nullptr) : TStockListForm(false, parent) {}
};

}  // namespace jxc
