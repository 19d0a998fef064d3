#pragma once
// User switch: another employee takes over the running program (rules in
// core/app/UserSwitch.h). Accepted after a switch.
#include <QDialog>

#include "core/app/UserSwitch.h"

class QLineEdit;
class QPushButton;

namespace jxc {

class TFormReLogin : public QDialog {
  Q_OBJECT

 public:
  explicit TFormReLogin(QWidget* parent = nullptr);

  QLineEdit* Edit_LoginName = nullptr;
  QLineEdit* Edit_Password = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btExit = nullptr;
  const UserSwitch& logic() const { return m_logic; }

 public slots:
  void btOKClick();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  UserSwitch m_logic;
};

}  // namespace jxc
