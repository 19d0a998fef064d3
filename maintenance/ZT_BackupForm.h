#pragma once
// "数据备份": backs up the current account set (rules in maintenance/AccountSetBackup.h)
// and keeps its choices in section "Backup" of Default.ini.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace jxc {

class TFormZT_Backup : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZT_Backup(QWidget* owner = nullptr);
  ~TFormZT_Backup() override;

  QLineEdit* Edit_FileName = nullptr;
  QRadioButton* RB1 = nullptr;  // local
  QRadioButton* RB2 = nullptr;  // remote
  QLineEdit* Edit_ServerName = nullptr;
  QLineEdit* Edit_BackupName = nullptr;
  QLineEdit* Edit_BackupPath = nullptr;
  QPushButton* Image1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLabel* Label_Local = nullptr;
  QLabel* Label_Remote = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

  // The enabling rule of the two choices.
  void RB1Click();
  // Makes the backup; true when it was written.
  bool BitBtn1Click();

 protected:
  void done(int r) override;
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  void Image1Click();
  bool m_serverSide = false;
};

}  // namespace jxc
