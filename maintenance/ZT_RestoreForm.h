#pragma once
// "数据恢复": the backup log with its files, and the restore of a backup into the current
// account set (rules in maintenance/AccountSetBackup.h).
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace jxc {

class DataSet;
class DataSetModel;

class TFormZT_Restore : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZT_Restore(QWidget* owner = nullptr);
  ~TFormZT_Restore() override;

  DataSet* SQL_ZB = nullptr;
  QTableView* DBGridEh1 = nullptr;
  QPushButton* BitBtn4 = nullptr;  // 全选
  QPushButton* BitBtn3 = nullptr;  // 全撤
  QPushButton* BitBtn5 = nullptr;  // 删除备份日志及文件
  QLineEdit* Edit_File = nullptr;
  QPushButton* spBrowse = nullptr;
  QPushButton* BitBtn1 = nullptr;  // 恢复
  QPushButton* BitBtn2 = nullptr;  // 退出

  void Choice(bool mark);
  void BitBtn5Click();
  // True when the account set was restored.
  bool BitBtn1Click();
  void DBGridEh1DblClick();

 protected:
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  void openLog();
  DataSetModel* m_model = nullptr;
};

}  // namespace jxc
