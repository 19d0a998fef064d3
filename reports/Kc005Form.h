#pragma once
// 商品库存分析表 (opening, increase, decrease and balance per goods from the audited
// documents, compared with the stock rows when the range ends on the working date) and
// 商品增减变动情况表 (the same movements split by document kind, in quantities or
// amounts). Both run the movement engine of StockReports.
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

class TFormKc005 : public TStockMovementForm {
  Q_OBJECT

 public:
  explicit TFormKc005(QWidget* parent = nullptr);
  QToolButton* tbTZ = nullptr;
  void tbTZClick();

 protected:
  bool runReport(QString* error) override;
  QString extraHidden() const override { return QStringLiteral("[JCJE]"); }
};

class TFormKc007 : public TStockMovementForm {
  Q_OBJECT

 public:
  explicit TFormKc007(QWidget* parent = nullptr);
  int SumMode = 1;

 protected:
  bool runReport(QString* error) override;
  QString printTitle() const override;
  QVariant reportVariable(const QString& name) const override;
};

}  // namespace jxc
