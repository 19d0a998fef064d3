#pragma once
// 商品库存报警表 (stock below the minimum or above the maximum) and 商品保质期报警表 (stock
// rows expiring within a number of days, or expired). The queries live in StockReports.
#include <QWidget>

#include "core/db/DataSet.h"
#include "reports/StockReports.h"

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QTreeWidget;

namespace jxc {

class DataGrid;

// The shared frame of the two alarms: the category tree, the warehouse box, the toolbar
// and a read-only grid.
class TStockAlarmFrame : public QWidget {
  Q_OBJECT

 public:
  TStockAlarmFrame(const QString& objectName, const QString& caption, QWidget* parent);
  DataSet SQL_BM_CK;
  QTreeWidget* tv_lb = nullptr;
  QComboBox* DBLookupComboBox_ck = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QToolButton *tbHZ, *tbDC, *tbPrint, *tbBL, *tbExit;
  QString CategoryCode = QStringLiteral("%");
  virtual void tbHZClick() = 0;

 protected:
  QString currentCategory() const;
  void fillTree();
  void showEvent(QShowEvent* e) override;
  QHBoxLayout* m_options = nullptr;
  bool m_filling = false;
};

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
