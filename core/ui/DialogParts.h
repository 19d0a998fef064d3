#pragma once
// Pieces the small login-side dialogs (password change, user switch) are built from, so
// they look and behave alike.
#include <QString>

class QDialog;
class QEvent;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace jxc {

// A password box: at most 12 characters, shown hidden.
QLineEdit* NewPasswordBox(QWidget* parent, const QString& objectName);

// Lays out `form` above a right-aligned row "确定[&O]" (btOK) / "退出[&E]" (btExit); the
// exit button rejects the dialog. Neither button is an auto default, so Enter in a box
// stays with the dialog's own key handling. The caller connects OK.
void LayOutOkExitDialog(QDialog* dlg, QFormLayout* form, QPushButton** ok, QPushButton** exit);

// Return or Enter pressed.
bool IsEnterKeyPress(const QEvent* ev);

}  // namespace jxc
