#pragma once
// 商品库存明细表: the current stock, one row per warehouse and goods.
#include "reports/StockListForm.h"

namespace jxc {

class TFormKc001 : public TStockListForm {
  Q_OBJECT
 public:
  explicit TFormKc001(QWidget* parent = nullptr) : TStockListForm(true, parent) {}
};

}  // namespace jxc
