#pragma once
// 批号明细: the stock rows of one batch-costed goods per warehouse and batch (a double click
// opens the stock adjustment of the batch). Modal and freed by its opener.
#include <QDialog>

#include "core/db/DataSet.h"

namespace jxc {

class DataGrid;

class TFormKc004 : public QDialog {
  Q_OBJECT

 public:
  static TFormKc004* CreateForGoods(QWidget* owner, const QString& warehouse, const QString& goods,
                                    const QString& goodsName);
  DataSet SQL_ZB;
  DataGrid* DBGridEh1 = nullptr;
  QString GoodsCode, GoodsName;
  void DBGridEh1DblClick();

 private:
  explicit TFormKc004(QWidget* owner);
};

}  // namespace jxc
