#pragma once
// 收款付款情况分析表: the money received and paid, one row per audited document. A double
// click opens the document.
#include "reports/PaymentReportForm.h"

namespace jxc {

class TFormJS107 : public TPaymentReportForm {
  Q_OBJECT

 public:
  explicit TFormJS107(QWidget* parent = nullptr);
  DataSet SQL_BM_JSFS;
  QComboBox* DBLookupComboBox_JSFS = nullptr;  // 结算方式
  QComboBox* ComboBox_DJLX = nullptr;          // 单据类型

  // Through the resolved template, else the quick print on A3 landscape.
  void tbPrintClick() override;

 protected:
  bool runReport(QString* error) override;
  QVariant reportVariable(const QString& name) const override;
  void gridDoubleClicked() override;
};

}  // namespace jxc
