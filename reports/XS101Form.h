#pragma once
// 销售开单汇总表 (sales, returns, net sales, cost, margin and margin rate per warehouse,
// date, month, category, brand, customer or handler, ranked on demand) and 销售开单明细表
// (the same per goods with quantities, the current stock and the customer's member level).
#include "reports/PurchaseSalesForm.h"

namespace jxc {

class TFormXS101 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormXS101(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
};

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
