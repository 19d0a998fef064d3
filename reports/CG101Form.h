#pragma once
// 采购开单汇总表 (received, returned and net amounts per warehouse, date, month, category,
// brand, supplier or handler) and 采购开单明细表 (quantities and amounts per goods) over
// audited purchase receipts and returns of bare dates.
#include "reports/PurchaseSalesForm.h"

namespace jxc {

class TFormCG101 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormCG101(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
};

class TFormCG102 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormCG102(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
  QString extraHidden() const override { return QStringLiteral("[RKJE][THJE][SRJE]"); }
};

}  // namespace jxc
