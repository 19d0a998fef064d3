#pragma once
// "交(接)班单结算情况": the payment-method lines of one handover. A fixed-size dialog over
// the main window.
#include <QDialog>

#include "core/db/DataSet.h"

namespace jxc {

class DataGrid;

class TFormXS204 : public QDialog {
  Q_OBJECT

 public:
  static TFormXS204* CreateForDoc(QWidget* owner, const QString& number);
  ~TFormXS204() override;

  DataSet SQL_MX;
  DataGrid* DBGridEh1 = nullptr;

 private:
  TFormXS204(QWidget* owner, const QString& number);
};

}  // namespace jxc
