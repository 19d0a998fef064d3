#pragma once
// The report frame of 收款付款情况明细表 and 收款付款情况分析表: the money received and paid
// with audited documents, filtered by the employees of the documents. The queries live in
// SettlementReports.
#include "reports/ReportForm.h"
#include "reports/SettlementReports.h"

namespace jxc {

// The frame with the employee boxes of the detail and the analysis (enabled employees and
// "全部").
class TPaymentReportForm : public TReportForm {
  Q_OBJECT

 public:
  TPaymentReportForm(const Options& o, QWidget* parent);
  DataSet SQL_BM_YG;
  QComboBox* DBLookupComboBox_ZDR = nullptr;  // 制单人
  QComboBox* DBLookupComboBox_SHR = nullptr;  // 审核人
  QComboBox* DBLookupComboBox_JBR = nullptr;  // 经办人

 protected:
  // Creates the three boxes in the order creator, auditor, handler.
  void addEmployeeBoxes();
  QComboBox* addBox(const char* name, const QString& caption);
  PaymentFilters filters() const;
};

}  // namespace jxc
