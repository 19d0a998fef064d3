#pragma once
// "定价管理": the prices of a category's goods, edited in the grid or recomputed by a
// percentage above or below a base price, saved at once.
#include <memory>

#include "master/MasterWindowParts.h"
#include "master/PriceManager.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class TFormPriceManager : public TMasterWindow {
  Q_OBJECT

 public:
  TFormPriceManager();
  ~TFormPriceManager() override;

  PriceManagerList& logic() { return *m_logic; }

  QPushButton* tbHZ;
  QPushButton* tbPrice;
  QPushButton* tbSave;
  QPushButton* tbBL;
  QPushButton* tbExit;
  QComboBox* ComboBox_Base;
  QLineEdit* Edit_LSJ;
  QLineEdit* Edit_HYJ;
  QPushButton* spClear;
  QComboBox* ComboBox_Price[3];
  QLineEdit* Edit_Value[3];
  QComboBox* ComboBox_FilterItems;
  QLineEdit* Edit_FilterContent;
  QTreeWidget* tv_lb;
  DataGrid* DBGridEh1;

 public slots:
  void tbHZClick();
  void tbPriceClick();
  bool tbSaveClick();
  void spClearClick();
  void tbBLClick();
  void tv_lbChange(QTreeWidgetItem* current);
  void tv_lbClick(QTreeWidgetItem* node);

 protected:
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void closing() override;
  bool windowKey(QWidget* receiver, QKeyEvent* key) override;

 private:
  void takeBoxes();
  std::unique_ptr<PriceManagerList> m_logic;
};

}  // namespace jxc
