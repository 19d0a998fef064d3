#pragma once
// 销售开单明细表: sales, returns, net sales, cost and margin per goods with quantities, the
// current stock and the customer's member level, ranked on demand.
#include "reports/PurchaseSalesForm.h"

namespace jxc {

class TFormXS102 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormXS102(QWidget* parent = nullptr);
  DataSet SQL_BM_HYJB;
  QComboBox* DBLookupComboBox_JB = nullptr;

  SalesReportRequest request() const override;

 protected:
  bool runReport(QString* error) override;
  QVariant reportVariable(const QString& name) const override;
};

}  // namespace jxc
