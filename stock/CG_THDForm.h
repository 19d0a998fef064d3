#pragma once
// The purchase return window 采购退货单 (menu item CG_THD, document kind THD).
#include "stock/PurchaseDocuments.h"
#include "stock/StockDocForm.h"

class QCheckBox;

namespace jxc {

class TFormCG_THD : public StockDocForm {
  Q_OBJECT

 public:
  explicit TFormCG_THD(QWidget* parent = nullptr);

  PurchaseReturn& purchaseReturn() { return static_cast<PurchaseReturn&>(*m_doc); }

  QCheckBox* CheckBox_Price = nullptr;

 protected:
  QList<GridColumn> gridColumns() const override;
};

}  // namespace jxc
