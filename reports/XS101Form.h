#pragma once
// 销售开单汇总表: sales, returns, net sales, cost, margin and margin rate per warehouse,
// date, month, category, brand, customer or handler, ranked on demand.
#include "reports/PurchaseSalesForm.h"

namespace jxc {

class TFormXS101 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormXS101(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
};

}  // namespace jxc
