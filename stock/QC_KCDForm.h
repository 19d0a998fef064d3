#pragma once
// The opening stock window 期初商品库存单 (menu item ZT_SPKC, document kind QCKCD): the
// number is chosen from the combo box of stored numbers, which stays usable in every state.
#include "stock/OpeningStockDocument.h"
#include "stock/StockDocForm.h"

class QComboBox;

namespace jxc {

class TFormQC_KCD : public StockDocForm {
  Q_OBJECT

 public:
  explicit TFormQC_KCD(QWidget* parent = nullptr);

  OpeningStockDocument& opening() { return static_cast<OpeningStockDocument&>(*m_doc); }

  // Its line edit is Edit_ID: typing runs ComboBox1Change, leaving it ComboBox1Exit.
  QComboBox* ComboBox1 = nullptr;
  void ComboBox1Exit() { Edit_IDExit(); }

 protected:
  bool acceptsCommand(int command) const override;

 private:
  void addSavedNumber();
};

}  // namespace jxc
