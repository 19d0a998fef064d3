#include "core/ChangePassForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/LoginState.h"
#include "core/app/UserSwitch.h"

namespace jxc {

namespace {
QLineEdit* passwordBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(12);
  e->setEchoMode(QLineEdit::Password);
  return e;
}
}  // namespace

TFormChangePass::TFormChangePass(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormChangePass"));
  setWindowTitle(QStringLiteral("登录密码修改") + QStringLiteral(" - ") + Pub_CZYMC);
  Edit_Old = passwordBox(this, "Edit_Old");
  Edit_New = passwordBox(this, "Edit_New");
  Edit_Verify = passwordBox(this, "Edit_Verify");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("原 密 码："), Edit_Old);
  form->addRow(QStringLiteral("新 密 码："), Edit_New);
  form->addRow(QStringLiteral("验证密码："), Edit_Verify);
  btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
  btExit->setObjectName(QStringLiteral("btExit"));
  btOK->setAutoDefault(false);
  btExit->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btExit);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addLayout(buttons);
  connect(btOK, &QPushButton::clicked, this, &TFormChangePass::btOKClick);
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  for (QLineEdit* e : {Edit_Old, Edit_New, Edit_Verify}) e->installEventFilter(this);
  setMinimumWidth(320);
}

void TFormChangePass::btOKClick() {
  switch (ChangeOwnPassword(Edit_Old->text(), Edit_New->text(), Edit_Verify->text())) {
    case ChangePassOutcome::WrongOld:
      Edit_Old->setFocus();
      Edit_Old->selectAll();
      break;
    case ChangePassOutcome::EmptyNew:
    case ChangePassOutcome::Mismatch:
      Edit_New->setFocus();
      Edit_New->selectAll();
      break;
    case ChangePassOutcome::Failed:
    case ChangePassOutcome::Ok:
      break;
  }
}

bool TFormChangePass::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (obj == Edit_Verify)
        btOKClick();
      else
        focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace jxc
