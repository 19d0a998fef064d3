#pragma once
// 收款付款情况汇总表: the money received and paid with audited documents, by a grouping. The
// query lives in SettlementReports.
#include "reports/ReportForm.h"
#include "reports/SettlementReports.h"

namespace jxc {

class TFormJS101 : public TReportForm {
  Q_OBJECT

 public:
  explicit TFormJS101(QWidget* parent = nullptr);
  // The grouping changed: its expressions, the rows cleared, the name column's title;
  // 年月 moves the period to 上旬.
  void ComboBox1Change();

 protected:
  bool runReport(QString* error) override;
};

}  // namespace jxc
