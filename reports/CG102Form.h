#pragma once
// 采购开单明细表: received, returned and net quantities and amounts per goods over audited
// purchase receipts and returns of bare dates.
#include "reports/PurchaseSalesForm.h"

namespace jxc {

class TFormCG102 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormCG102(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
  QString extraHidden() const override { return QStringLiteral("[RKJE][THJE][SRJE]"); }
};

}  // namespace jxc
