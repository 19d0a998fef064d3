#pragma once
// 销售开单日报表: one day's sales and returns by the hour of the document time, ranked on
// demand.
#include "reports/PurchaseSalesForm.h"

namespace jxc {

class TFormXS108 : public TPurchaseSalesForm {
  Q_OBJECT

 public:
  explicit TFormXS108(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
  QString printHeader() const override;
  QVariant reportVariable(const QString& name) const override;
};

}  // namespace jxc
