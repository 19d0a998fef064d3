#pragma once
// "供货商 - <goods>": the suppliers that delivered one goods, read-only.
#include <QDialog>
#include <memory>

#include "core/db/DataSet.h"

namespace jxc {

class DataGrid;

class TFormCX_GHS : public QDialog {
  Q_OBJECT

 public:
  TFormCX_GHS(QWidget* owner, const QString& goods, const QString& goodsName);
  static TFormCX_GHS* CreateForGoods(QWidget* owner, const QString& goods,
                                     const QString& goodsName) {
    return new TFormCX_GHS(owner, goods, goodsName);
  }

  DataSet list;
  DataGrid* DBGridEh1;

 protected:
  void done(int r) override;
};

}  // namespace jxc
