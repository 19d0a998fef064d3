#include "core/LockScreenForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/app/UserSwitch.h"
#include "core/ui/DialogParts.h"

namespace jxc {

TFormLockScreen::TFormLockScreen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FormLockScreen"));
  setWindowTitle(QStringLiteral("屏幕锁定"));
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  auto* text = new QLabel(QStringLiteral("请输入当前操作员的[登录密码]以解除屏幕锁定!"), this);
  text->setWordWrap(true);
  Edit_Password = new QLineEdit(this);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  Edit_Password->setEchoMode(QLineEdit::Password);
  Edit_Password->installEventFilter(this);
  btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btOK->setAutoDefault(false);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addWidget(text, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Edit_Password, 1);
  bottom->addWidget(btOK);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addLayout(bottom);
  connect(btOK, &QPushButton::clicked, this, &TFormLockScreen::btOKClick);
  setMinimumWidth(360);
}

void TFormLockScreen::btOKClick() {
  if (CheckLockPassword(Edit_Password->text())) {
    m_unlocked = true;
    accept();
    return;
  }
  Edit_Password->setFocus();
  Edit_Password->selectAll();
}

// Esc and the window manager's close both end here or in closeEvent: neither unlocks.
void TFormLockScreen::reject() {}

void TFormLockScreen::closeEvent(QCloseEvent* ev) {
  if (m_unlocked)
    QDialog::closeEvent(ev);
  else
    ev->ignore();
}

bool TFormLockScreen::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == Edit_Password && IsEnterKeyPress(ev)) {
    btOKClick();
    return true;
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace jxc
