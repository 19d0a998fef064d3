#pragma once
// The frame shared by "商品拆零定义" and "商品组装定义": the pieces a pack splits into or
// the components a product is assembled from, for one goods.
#include <memory>

#include "core/ui/DialogParts.h"
#include "master/SPSplitDefinition.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class TNavigatorBar;

class TGoodsDefinitionDialog : public LeaveCheckedDialog {
  Q_OBJECT

 public:
  TGoodsDefinitionDialog(QWidget* owner, DefinitionKind kind, const QString& goods);
  ~TGoodsDefinitionDialog() override;

  GoodsDefinition& logic() { return *m_logic; }

  QPushButton* tbSave;
  QPushButton* tbExit;
  TNavigatorBar* DBNavigator1;
  DataGrid* DBGridEh1;
  QLabel* Label_Hint = nullptr;  // split
  QLineEdit* Edit_FY = nullptr;  // assembly

 public slots:
  bool tbSaveClick();
  void DBGridEh1Columns0EditButtonClick();

 protected:
  bool mayLeave() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void focusCodeColumn();
  std::unique_ptr<GoodsDefinition> m_logic;
};

}  // namespace jxc
