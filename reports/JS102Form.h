#pragma once
// 收款付款情况明细表: the money received and paid with audited documents, by payment method.
// A double click opens 收款付款情况分析表 for the row's method.
#include "reports/PaymentReportForm.h"

namespace jxc {

class TFormJS102 : public TPaymentReportForm {
  Q_OBJECT

 public:
  explicit TFormJS102(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
  // Opens (or brings up) the analysis for the row's payment method and runs it.
  void gridDoubleClicked() override;
};

}  // namespace jxc
