#pragma once
// 商品保质期报警表: stock rows expiring within a number of days, or expired. The query lives
// in StockReports.
#include "reports/StockAlarmFrame.h"
#include "reports/StockReports.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace jxc {

class TFormKc009 : public TStockAlarmFrame {
  Q_OBJECT

 public:
  explicit TFormKc009(QWidget* parent = nullptr, bool autoRun = false);
  // The start-up alarm: runs at once with the defaults; not the menu's instance.
  static TFormKc009* CreateForAlarm(QWidget* owner);
  DataSet SQL_KCDTB;
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QRadioButton *rb1, *rb2;
  bool AutoRun = false;
  QString PrintTitle;
  void tbHZClick() override;
};

}  // namespace jxc
