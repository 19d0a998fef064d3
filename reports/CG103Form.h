#pragma once
// 商品进价分析表: a goods list with its filter and, for the chosen goods, every audited
// purchase-receipt line of the period ordered by unit price.
#include <QWidget>

#include "core/db/DataSet.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace jxc {

class DataGrid;

class TFormCG103 : public QWidget {
  Q_OBJECT

 public:
  explicit TFormCG103(QWidget* parent = nullptr);

  DataSet SQL_BM_SP, SQL_1;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QComboBox* ComboBox_sd = nullptr;
  QComboBox* ComboBox_FilterItems = nullptr;
  QLineEdit* Edit_FilterContent = nullptr;
  DataGrid* DBGridEh1 = nullptr;  // goods
  DataGrid* DBGridEh2 = nullptr;  // result
  QToolButton *tbHZ, *tbDC, *tbPrint, *tbExit;

  void tbHZClick();
  void reloadGoods();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
};

}  // namespace jxc
