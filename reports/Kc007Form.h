#pragma once
// 商品增减变动情况表: the stock movements split by document kind, in quantities or amounts.
#include "reports/StockMovementForm.h"

namespace jxc {

class TFormKc007 : public TStockMovementForm {
  Q_OBJECT

 public:
  explicit TFormKc007(QWidget* parent = nullptr);
  int SumMode = 1;

 protected:
  bool runReport(QString* error) override;
  QString printTitle() const override;
  QVariant reportVariable(const QString& name) const override;
};

}  // namespace jxc
