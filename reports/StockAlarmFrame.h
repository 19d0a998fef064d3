#pragma once
// The frame shared by 商品库存报警表 and 商品保质期报警表. The queries live in StockReports.
#include <QWidget>

#include "core/db/DataSet.h"

class QHBoxLayout;
class QComboBox;
class QToolButton;
class QTreeWidget;

namespace jxc {

class DataGrid;

// The shared frame of the two alarms: the category tree, the warehouse box, the toolbar
// and a read-only grid.
class TStockAlarmFrame : public QWidget {
  Q_OBJECT

 public:
  TStockAlarmFrame(const QString& objectName, const QString& caption, QWidget* parent);
  DataSet SQL_BM_CK;
  QTreeWidget* tv_lb = nullptr;
  QComboBox* DBLookupComboBox_ck = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QToolButton *tbHZ, *tbDC, *tbPrint, *tbBL, *tbExit;
  QString CategoryCode = QStringLiteral("%");
  virtual void tbHZClick() = 0;

 protected:
  QString currentCategory() const;
  void fillTree();
  void showEvent(QShowEvent* e) override;
  QHBoxLayout* m_options = nullptr;
  bool m_filling = false;
  // Takes back every busy cursor a run put up.
  static void RestoreCursor();
};

}  // namespace jxc
