#pragma once
// 滞销商品明细表: in-use goods in stock whose sold quantity of the period passes the 销量
// test. It shows its query itself and prints by quick print only.
#include "reports/ReportForm.h"

class QLineEdit;
class QRadioButton;

namespace jxc {

class TFormXS105 : public TReportForm {
  Q_OBJECT

 public:
  explicit TFormXS105(QWidget* parent = nullptr);
  DataSet& SQL_ZB;                                           // the grid's query
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;  // "=", "<", "<="
  QLineEdit* Edit_XL = nullptr;

 protected:
  bool runReport(QString* error) override;
  void gridDoubleClicked() override;
};

}  // namespace jxc
