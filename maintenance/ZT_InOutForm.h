#pragma once
// "数据导入导出": whole tables to files in a folder and back (rules in
// maintenance/TableTransfer.h).
#include <QDialog>

#include "maintenance/TableTransfer.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace jxc {

class TFormZT_InOut : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZT_InOut(QWidget* owner = nullptr);
  ~TFormZT_InOut() override;

  QTableWidget* DBGridEh1 = nullptr;
  QList<QCheckBox*> groupBoxes;  // CheckBox1..CheckBox6, CheckBox8, CheckBox9
  QLineEdit* LabeledEdit1 = nullptr;
  QPushButton* Image1 = nullptr;
  QButtonGroup* RadioGroup1 = nullptr;  // 0 导入(添加), 1 导入(替换), 2 导出
  QButtonGroup* RadioGroup2 = nullptr;  // 0 DBF, 1 XLS, 2 Dat
  QProgressBar* ProgressBar1 = nullptr;
  QToolButton* tbStart = nullptr;
  QToolButton* tbExit = nullptr;

  QList<TransferTable>& tables() { return m_tables; }
  void tbStartClick();

 protected:
  void done(int r) override;

 private:
  void showTicks();
  void readTicks();
  QList<TransferTable> m_tables;
};

}  // namespace jxc
