#pragma once
// The goods master window "商品资料": the category tree (with the goods whose category no
// row knows) on the left, the goods of the selected node page by page in the grid.
#include <memory>

#include "master/GoodsList.h"
#include "master/MasterWindowParts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class TPagingFooter;

class TFormZL_SP : public TMasterWindow {
  Q_OBJECT

 public:
  TFormZL_SP();
  ~TFormZL_SP() override;

  GoodsList& logic() { return *m_logic; }

  QPushButton* tbSave;
  QPushButton* tbImport;
  QPushButton* tbDC;
  QPushButton* tbPrint;
  QPushButton* tbJP;
  QPushButton* tbSplit;
  QPushButton* tbAssemble;
  QPushButton* tbCheck;
  QPushButton* tbBL;
  QPushButton* tbExit;
  QComboBox* ComboBox_FilterItems;
  QLineEdit* Edit_FilterContent;
  QPushButton* btCopyRow;
  QPushButton* btPasteRow;
  QPushButton* btSupplier;
  TNavigatorBar* DBNavigator1;
  QTreeWidget* tv_lb;
  DataGrid* DBGrid1;
  TPagingFooter* Panel_Page;
  QLabel* Label_Costing;

 public slots:
  // Reloads the current page of the selected node (false: a wanted save failed).
  bool ShowSPInfo();
  bool tbSaveClick();
  void tbImportClick();
  void tbSplitClick();
  void tbAssembleClick();
  void tbCheckClick();
  void btSupplierClick();
  void tbDCClick();
  void tbPrintClick();
  void tbJPClick();
  void tbBLClick();
  void tv_lbChange(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void tv_lbClick(QTreeWidgetItem* node);

 protected:
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void closing() override;
  bool windowKey(QWidget* receiver, QKeyEvent* key) override;

 private:
  void takeNode(QTreeWidgetItem* node);
  // The goods under the cursor (false when there is none).
  bool currentGoods(QString& code, QString& name, QString& method) const;
  std::unique_ptr<GoodsList> m_logic;
  bool m_reverting = false;
};

}  // namespace jxc
