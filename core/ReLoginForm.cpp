#include "core/ReLoginForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TFormReLogin::TFormReLogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormReLogin"));
  setWindowTitle(QStringLiteral("用户切换(新用户登录)"));
  auto* form = new QFormLayout;
  Edit_LoginName = new QLineEdit(this);
  Edit_LoginName->setObjectName(QStringLiteral("Edit_LoginName"));
  Edit_Password = new QLineEdit(this);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  Edit_Password->setMaxLength(12);
  Edit_Password->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("登录名称："), Edit_LoginName);
  form->addRow(QStringLiteral("登录密码："), Edit_Password);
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
  connect(btOK, &QPushButton::clicked, this, &TFormReLogin::btOKClick);
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  Edit_LoginName->installEventFilter(this);
  Edit_Password->installEventFilter(this);
  setMinimumWidth(320);
}

void TFormReLogin::btOKClick() {
  switch (m_logic.Submit(Edit_LoginName->text().trimmed(), Edit_Password->text())) {
    case ReLoginOutcome::Ok:
      accept();
      break;
    case ReLoginOutcome::TooManyWrong:
      reject();
      break;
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
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter moves on; in the password box it confirms.
      if (obj == Edit_Password)
        btOKClick();
      else
        Edit_Password->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace jxc
