#pragma once
// A report window over one goods picked from a goods list: the period (from 1 January of
// the working year), the goods filter over at most 50 goods, the goods list run on double
// click and the result grid sorted by a title click; quick print on A4 landscape with a
// centred title, and the export. A report gives the run of the chosen goods.
#include <QWidget>

#include "core/db/DataSet.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace jxc {

class DataGrid;

class TGoodsListReportForm : public QWidget {
  Q_OBJECT

 public:
  TGoodsListReportForm(const QString& objectName, const QString& caption, QWidget* parent);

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
  // Opens SQL_1 for the goods over the pickers' period; throws DbError.
  virtual void runGoods(const QString& goods) = 0;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
};

}  // namespace jxc
