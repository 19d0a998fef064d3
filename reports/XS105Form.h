#pragma once
// 滞销商品明细表 (in-use goods in stock whose sold quantity of the period passes the 销量
// test) and 商品销售流向表 (every audited sales-out line of one goods with the customer's
// address and telephones). Both show their query itself and print by quick print only.
#include "reports/GoodsListReportForm.h"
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

class TFormXS106 : public TGoodsListReportForm {
  Q_OBJECT

 public:
  explicit TFormXS106(QWidget* parent = nullptr);
  DataSet& SQL_ZB;  // the flow of the chosen goods

 protected:
  void runGoods(const QString& goods) override;
};

}  // namespace jxc
