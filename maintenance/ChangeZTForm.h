#pragma once
// "账套切换(断网重连)": moves the logged-in user to another account set, or reconnects to
// the same one, without leaving the program. Rules in maintenance/AccountSetSwitch.h; the
// result (0, 1, 2) is read by the main window after the dialog closes.
#include <QDialog>
#include <QTimer>

#include "maintenance/AccountSetSwitch.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class TFormChangeZT : public QDialog {
  Q_OBJECT

 public:
  explicit TFormChangeZT(QWidget* owner = nullptr);
  ~TFormChangeZT() override;

  int switchResult() const { return m_logic.switchResult(); }
  AccountSetSwitch& logic() { return m_logic; }
  void FillList();

  QComboBox* ComboBox_ZT = nullptr;
  QLineEdit* Edit_LoginName = nullptr;
  QLineEdit* Edit_Password = nullptr;
  QLabel* lbMsg = nullptr;
  QPushButton* btLogin = nullptr;
  QPushButton* btExit = nullptr;
  QPushButton* btAccount = nullptr;
  QTimer* Timer1 = nullptr;

 public slots:
  void btLoginClick();
  void btAccountClick();
  void Timer1Timer();

 protected:
  void done(int r) override;
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  void completeProgress();
  void showProgress();

  AccountSetSwitch m_logic;
  int m_count = 0;
};

}  // namespace jxc
