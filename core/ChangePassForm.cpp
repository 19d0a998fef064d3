/*
 * Collects the old password, the new one and its repetition, and leaves both the checks and the
 * change to ChangeOwnPassword. Its outcome only decides where the cursor goes next. An event
 * filter on the three boxes makes Enter walk through them and press OK on the last.
 */
#include "core/ChangePassForm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/UserSwitch.h"
#include "core/base/LoginState.h"
#include "core/ui/DialogParts.h"

namespace jxc {

TFormChangePass::TFormChangePass(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormChangePass"));
  setWindowTitle(QStringLiteral("登录密码修改") + QStringLiteral(" - ") + Pub_CZYMC);
  Edit_Old = NewPasswordBox(this, QStringLiteral("Edit_Old"));
  Edit_New = NewPasswordBox(this, QStringLiteral("Edit_New"));
  Edit_Verify = NewPasswordBox(this, QStringLiteral("Edit_Verify"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("原 密 码："), Edit_Old);
  form->addRow(QStringLiteral("新 密 码："), Edit_New);
  form->addRow(QStringLiteral("验证密码："), Edit_Verify);
  LayOutOkExitDialog(this, form, &btOK, &btExit);
  connect(btOK, &QPushButton::clicked, this, &TFormChangePass::btOKClick);
  for (QLineEdit* e : {Edit_Old, Edit_New, Edit_Verify}) e->installEventFilter(this);
}

void TFormChangePass::btOKClick() {
  switch (ChangeOwnPassword(Edit_Old->text(), Edit_New->text(), Edit_Verify->text())) {
    case ChangePassOutcome::WrongOld:
      Edit_Old->setFocus();
      Edit_Old->selectAll();
      break;
    // Both cases go back to the new password; selecting its text lets the next typing replace it.
    case ChangePassOutcome::EmptyNew:
    case ChangePassOutcome::Mismatch:
      Edit_New->setFocus();
      Edit_New->selectAll();
      break;
    // Neither outcome closes the dialog or empties the boxes.
    case ChangePassOutcome::Failed:
    case ChangePassOutcome::Ok:
      break;
  }
}

bool TFormChangePass::eventFilter(QObject* obj, QEvent* ev) {
  if (IsEnterKeyPress(ev)) {
    // The key is swallowed in both branches, so it cannot also trigger a default button.
    if (obj == Edit_Verify)
      btOKClick();
    else
      focusNextChild();
    return true;
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace jxc
