#pragma once
// The document list "单据明细表": the operator's audited sales-out documents or sales
// returns not yet handed over or of today; a double click opens one in its counter window.
// Modal, maximised.
#include <QDialog>

#include "core/db/DataSet.h"

class QCheckBox;
class QRadioButton;
class QToolButton;

namespace jxc {

class DataGrid;

class TFormXS202 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormXS202(QWidget* owner = nullptr);
  ~TFormXS202() override;

  DataSet SQL_XSD;
  DataSet SQL_XTD;

  QToolButton* tbHZ = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbExit = nullptr;
  QRadioButton* rbSale = nullptr;    // document type 0 "销售出库单"
  QRadioButton* rbReturn = nullptr;  // document type 1 "销售退货单"
  QRadioButton* rbShift = nullptr;   // "未交班单据"
  QRadioButton* rbToday = nullptr;   // "今日单据"
  QCheckBox* CheckBox_WJS = nullptr;
  DataGrid* DBGridEh1 = nullptr;

  void tbHZClick();
  void RadioGroup2Click();
  void DBGridEh1DblClick();
  void tbPrintClick();
  void tbDCClick();
  // The query of the chosen document type.
  DataSet& shown();

 private:
  void showColumns();
};

}  // namespace jxc
