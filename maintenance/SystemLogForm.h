#pragma once
// "系统日志": the operation log for a date range, filtered on the screen, printed,
// exported and (by the administrator) emptied. Rules in maintenance/SystemLog.h.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class QToolButton;

namespace jxc {

class DataSet;
class DataSetModel;

class TFormSystemLog : public QWidget {
  Q_OBJECT

 public:
  explicit TFormSystemLog(QWidget* parent = nullptr);
  ~TFormSystemLog() override;

  DataSet* SQL_LOG = nullptr;
  QTableView* DBGridEh1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QComboBox* ComboBox_sd = nullptr;
  QComboBox* ComboBox_FilterItems = nullptr;
  QLineEdit* Edit_FilterContent = nullptr;
  QToolButton* tbHZ = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbClear = nullptr;
  QToolButton* tbExit = nullptr;

  void tbHZClick();
  void tbClearClick();

 protected:
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  void labelFields();
  DataSetModel* m_model = nullptr;
  QString m_rq1, m_rq2;
};

}  // namespace jxc
