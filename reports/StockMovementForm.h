#pragma once
// The report frame shared by 商品库存分析表 and 商品增减变动情况表: both run the movement
// engine of StockReports over its boxes.
#include "reports/ReportForm.h"
#include "reports/StockReports.h"

class QButtonGroup;
class QProgressBar;

namespace jxc {

class TStockMovementForm : public TReportForm {
  Q_OBJECT

 public:
  TStockMovementForm(const Options& o, QWidget* parent);
  QComboBox* LB = nullptr;  // the category box (DBLookupComboBox_LB)
  QProgressBar* ProgressBar1 = nullptr;
  QGroupBox* RadioGroup = nullptr;
  QButtonGroup* radio = nullptr;
  MovementRun LastRun;

 protected:
  // Runs the engine over the boxes; false with Error set on a refusal or a failure.
  bool runMovements(int maximum, QString* error);
  QString printHeader() const override;
  void gridDoubleClicked() override;
  QVariant reportVariable(const QString& name) const override;
  void addRadio(const QString& caption, const QStringList& items, int checked);
};

}  // namespace jxc
