#pragma once
// 商品库存分析表: opening, increase, decrease and balance per goods from the audited
// documents, compared with the stock rows when the range ends on the working date.
#include "reports/StockMovementForm.h"

namespace jxc {

class TFormKc005 : public TStockMovementForm {
  Q_OBJECT

 public:
  explicit TFormKc005(QWidget* parent = nullptr);
  QToolButton* tbTZ = nullptr;
  void tbTZClick();

 protected:
  bool runReport(QString* error) override;
  QString extraHidden() const override { return QStringLiteral("[JCJE]"); }
};

}  // namespace jxc
