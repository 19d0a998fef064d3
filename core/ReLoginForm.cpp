/*
 * Asks for another user's name and password, passes them to the switch logic and closes or stays
 * open according to its outcome.
 */
#include "core/ReLoginForm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/ui/DialogParts.h"

namespace jxc {

TFormReLogin::TFormReLogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormReLogin"));
  setWindowTitle(QStringLiteral("用户切换(新用户登录)"));
  auto* form = new QFormLayout;
  Edit_LoginName = new QLineEdit(this);
  Edit_LoginName->setObjectName(QStringLiteral("Edit_LoginName"));
  Edit_Password = NewPasswordBox(this, QStringLiteral("Edit_Password"));
  form->addRow(QStringLiteral("登录名称："), Edit_LoginName);
  form->addRow(QStringLiteral("登录密码："), Edit_Password);
  // Creates both buttons through the pointers passed in, so btOK can be connected only afterwards.
  LayOutOkExitDialog(this, form, &btOK, &btExit);
  connect(btOK, &QPushButton::clicked, this, &TFormReLogin::btOKClick);
  Edit_LoginName->installEventFilter(this);
  Edit_Password->installEventFilter(this);
}

void TFormReLogin::btOKClick() {
  switch (m_logic.Submit(Edit_LoginName->text().trimmed(), Edit_Password->text())) {
    case ReLoginOutcome::Ok:
      accept();
      break;
    case ReLoginOutcome::TooManyWrong:
      reject();
      break;
    // The dialog stays open with the password selected, so typing replaces it.
    case ReLoginOutcome::WrongPassword:
      Edit_Password->setFocus();
      Edit_Password->selectAll();
      break;
    case ReLoginOutcome::Refused:
      Edit_LoginName->setFocus();
      break;
  }
}

bool TFormReLogin::eventFilter(QObject* obj, QEvent* ev) {
  if (IsEnterKeyPress(ev)) {
    // Enter moves on; in the password box it confirms.
    if (obj == Edit_Password)
      btOKClick();
    else
      Edit_Password->setFocus();
    // Consumes the key, since QDialog would otherwise press its default button as well.
    return true;
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace jxc
