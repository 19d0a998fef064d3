#pragma once
// 商品库存报警表: stock below the minimum or above the maximum. The query lives in
// StockReports.
#include "reports/StockAlarmFrame.h"
#include "reports/StockReports.h"

class QRadioButton;

namespace jxc {

class TFormKc003 : public TStockAlarmFrame {
  Q_OBJECT

 public:
  explicit TFormKc003(QWidget* parent = nullptr);
  DataSet SQL_ZB;
  QRadioButton *RB1, *RB2;
  // The kind of the last run: the difference column keeps its meaning until the next run.
  AlarmKind LastKind = AlarmKind::Lower;
  QString AlarmKindText() const { return jxc::AlarmKindText(LastKind); }
  void tbHZClick() override;
};

}  // namespace jxc
