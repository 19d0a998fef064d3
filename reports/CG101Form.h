#pragma once
// 采购开单汇总表: received, returned and net amounts per warehouse, date, month, category,
// brand, supplier or handler over audited purchase receipts and returns of bare dates.
#include "reports/PurchaseSalesForm.h"

namespace jxc {

class TFormCG101 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormCG101(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
};

}  // namespace jxc
