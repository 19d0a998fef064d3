#pragma once
// The login dialog: choose an account set, connect, log in as an employee or as admin.
// The rules live in core/app/Login.h; this is the window around them.
#include <QDialog>

#include "core/app/Login.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QToolButton;

namespace jxc {

class TFormLogin : public QDialog {
  Q_OBJECT

 public:
  explicit TFormLogin(const QString& captionSuffix = QString(), QWidget* parent = nullptr);
  ~TFormLogin() override;

  void FillAccountSets();
  void ConnectAccountSet();
  LoginLogic& logic() { return m_logic; }

  QComboBox* ComboBox_ZT = nullptr;
  QComboBox* DBLookupComboboxEh_LoginName = nullptr;
  QLineEdit* Edit_Password = nullptr;
  QCheckBox* CheckBox_Password = nullptr;
  QPushButton* btLogin = nullptr;
  QPushButton* btExit = nullptr;
  QPushButton* btAccount = nullptr;
  QPushButton* btHelp = nullptr;
  QToolButton* spClearList = nullptr;
  QLabel* lbMsg = nullptr;
  QFrame* Panel_Bottom = nullptr;
  QLabel* Panel_Logo = nullptr;

 public slots:
  void btLoginClick();
  void btExitClick();
  void btAccountClick();
  void btHelpClick();
  void spClearListClick();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void reject() override;
  void done(int r) override;

 private:
  void fillLoginNames();
  void loginNameChosen(int index);
  void setHelpVisible(bool visible);
  void setProgress(int count);

  LoginLogic m_logic;
  QStandardItemModel* m_loginModel = nullptr;
  bool m_closing = false;
};

}  // namespace jxc
