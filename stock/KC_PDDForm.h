#pragma once
// The stocktaking window 盘点单 (menu item KC_PDD, document kind PDD): the stock document
// window with the two generation modes, select all / deselect all, the missed-goods list
// and the book-quantity option.
#include "stock/StockDocForm.h"
#include "stock/StocktakingDocument.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class TFormKC_PDD : public StockDocForm {
  Q_OBJECT

 public:
  explicit TFormKC_PDD(QWidget* parent = nullptr);

  StocktakingDocument& stocktake() { return static_cast<StocktakingDocument&>(*m_doc); }

  QPushButton* btPdzbb = nullptr;
  QPushButton* btGenerate1 = nullptr;
  QComboBox* DBLookupComboboxEh_LB = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* btGenerate2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* sbLPSP = nullptr;
  QCheckBox* CheckBox_Veryfy = nullptr;

  void btPdzbbClick();
  void btGenerate1Click();
  void btGenerate2Click();
  void sbLPSPClick();

 protected:
  QList<GridColumn> gridColumns() const override;
  void onClosing() override;
  void searchGoods() override;

 private:
  DataSet m_categories;
};

}  // namespace jxc
