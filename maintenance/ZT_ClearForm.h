#pragma once
// "账套数据清理": empties chosen tables of the account set and deletes disabled goods
// nothing uses (rules in maintenance/TableTransfer.h).
#include <QDialog>

#include "maintenance/TableTransfer.h"

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace jxc {

class TFormZT_Clear : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZT_Clear(QWidget* owner = nullptr);
  ~TFormZT_Clear() override;

  QTableWidget* DBGridEh1 = nullptr;
  QList<QCheckBox*> groupBoxes;  // CheckBox1, CheckBox2, CheckBox3, CheckBox8
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QToolButton* tbStart = nullptr;
  QToolButton* tbExit = nullptr;

  QList<TransferTable>& tables() { return m_tables; }
  void tbStartClick();
  void BitBtn1Click();

 private:
  void showTicks();
  void readTicks();
  QList<TransferTable> m_tables;
};

}  // namespace jxc
