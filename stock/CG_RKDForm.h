#pragma once
// The purchase receipt window 采购入库单 (menu item CG_RKD, document kind RKD).
#include "stock/PurchaseDocuments.h"
#include "stock/StockDocForm.h"

class QCheckBox;

namespace jxc {

class TFormCG_RKD : public StockDocForm {
  Q_OBJECT

 public:
  explicit TFormCG_RKD(QWidget* parent = nullptr);

  PurchaseReceipt& receipt() { return static_cast<PurchaseReceipt&>(*m_doc); }

  QCheckBox* CheckBox_Price = nullptr;

 protected:
  QList<GridColumn> gridColumns() const override;
  void onClosing() override;
};

}  // namespace jxc
