#pragma once
// The handover records "交接班记录": the handovers of a period and store, the payment lines
// of one of them on a double click (TFormXS204), print and export. Modal, maximised.
#include <QDialog>

#include "core/db/DataSet.h"

class QComboBox;
class QDateEdit;
class QToolButton;

namespace jxc {

class DataGrid;

class TFormXS201 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormXS201(QWidget* owner = nullptr);
  ~TFormXS201() override;

  DataSet SQL_JBD;
  DataSet SQL_BM_CK;

  QToolButton* tbHZ = nullptr;
  QToolButton* tbOpen = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbExit = nullptr;
  QComboBox* ComboBox_sd = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QComboBox* DBLookupComboBox_CK = nullptr;
  DataGrid* DBGridEh1 = nullptr;

  void tbHZClick();
  void tbOpenClick();
  void tbPrintClick();
  void tbDCClick();
  void ComboBox_sdChange();
  // The store chosen ("%" for all).
  QString storeCode() const;
};

}  // namespace jxc
