#pragma once
// The member's audited points redemptions, modal and freed by its opener.
#include <QDialog>

#include "core/db/DataSet.h"

namespace jxc {

class DataGrid;

class TFormHY_Dxjf : public QDialog {
  Q_OBJECT

 public:
  static TFormHY_Dxjf* CreateForMember(QWidget* owner, const QString& DWBM, const QString& DWMC);
  DataSet query;
  DataGrid* DBGridEh1;

 private:
  TFormHY_Dxjf(QWidget* owner, const QString& code, const QString& name);
};

}  // namespace jxc
