#pragma once
// The batch picker: the lots of one goods with stock in one warehouse.
#include <QDialog>

#include "master/BatchPicker.h"

class QLabel;
class QPushButton;

namespace jxc {

class DataGrid;
class DataSet;
class PickerKeyFilter;

// The batch picker "<<批号>>选择": the lots of one goods with stock in one warehouse.
class TFormChoicePH : public QDialog {
  Q_OBJECT

 public:
  static TFormChoicePH* CreateForGoods(QWidget* owner, const QString& warehouse,
                                       const QString& goods, bool showQty);
  ~TFormChoicePH() override;

  BatchPicker& logic() { return m_logic; }
  BatchChoice Result;

  DataGrid* DBGrid1;
  QLabel* Panel_Hint;
  QPushButton* btOK;

 public slots:
  void btOKClick();

 private:
  TFormChoicePH(QWidget* owner, const QString& warehouse, const QString& goods, bool showQty);
  BatchPicker m_logic;
  PickerKeyFilter* m_keys = nullptr;
};

}  // namespace jxc
