/*
 * Shows a dialog with two tabs, one that creates a SQL Server login and one that changes a login's
 * password. The click slots pass the typed text unchanged to m_logins, which applies the rules and
 * gets the connection once, in the constructor. That connection belongs to the caller and has to
 * outlive the window. Enter moves between the fields, so a statement starts from a button and not
 * by finishing a line of input.
 */
#include "maintenance/UserManagerForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

// The new window is a Qt child of owner and is deleted with it at the latest; showing it is left
// to the caller.
TFormUserManager* TFormUserManager::CreateForConnection(QWidget* owner, Database& connection) {
  return new TFormUserManager(owner, connection);
}

TFormUserManager::TFormUserManager(QWidget* owner, Database& connection)
    : QDialog(owner), m_logins(connection) {
  setObjectName(QStringLiteral("FormUserManager"));
  setWindowTitle(QStringLiteral("SQLServer数据库登录用户维护"));
  auto* root = new QVBoxLayout(this);
  auto* info =
      new QLabel(QStringLiteral("建议不要用[SA]登录SQLServer数据库，而是在这里新建登录用户，"
                                "并且用户名中含有“MD5”，系统将对密码进行加密。"),
                 this);
  info->setWordWrap(true);
  root->addWidget(info);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  root->addWidget(PageControl1);

  // The 12-character limit cuts longer pasted text as well, so the slots receive at most 12
  // characters from a field.
  auto edit = [](QWidget* page, const QString& name, bool password) {
    auto* e = new QLineEdit(page);
    e->setObjectName(name);
    e->setMaxLength(12);
    if (password) e->setEchoMode(QLineEdit::Password);
    return e;
  };
  // run and exit point at the form's own members, so the lambda fills BitBtn11 to BitBtn22 itself.
  // The exit button is connected here; the action button gets its slot at the end of the
  // constructor.
  auto buttons = [this](QWidget* page, QFormLayout* form, QPushButton** run, const QString& text,
                        const QString& name, QPushButton** exit, const QString& exitName) {
    auto* row = new QHBoxLayout();
    *run = new QPushButton(text, page);
    (*run)->setObjectName(name);
    *exit = new QPushButton(QStringLiteral("退出[&E]"), page);
    (*exit)->setObjectName(exitName);
    row->addStretch();
    row->addWidget(*run);
    row->addWidget(*exit);
    form->addRow(row);
    connect(*exit, &QPushButton::clicked, this, &QDialog::reject);
  };

  auto* p1 = new QWidget(PageControl1);
  auto* f1 = new QFormLayout(p1);
  Edit11 = edit(p1, QStringLiteral("Edit11"), false);
  Edit12 = edit(p1, QStringLiteral("Edit12"), true);
  Edit13 = edit(p1, QStringLiteral("Edit13"), true);
  f1->addRow(QStringLiteral("用户名："), Edit11);
  f1->addRow(QStringLiteral("密  码："), Edit12);
  f1->addRow(QStringLiteral("验证密码："), Edit13);
  buttons(p1, f1, &BitBtn11, QStringLiteral("新建[&N]"), QStringLiteral("BitBtn11"), &BitBtn12,
          QStringLiteral("BitBtn12"));
  PageControl1->addTab(p1, QStringLiteral("新建用户"));

  auto* p2 = new QWidget(PageControl1);
  auto* f2 = new QFormLayout(p2);
  Edit21 = edit(p2, QStringLiteral("Edit21"), false);
  Edit22 = edit(p2, QStringLiteral("Edit22"), true);
  Edit23 = edit(p2, QStringLiteral("Edit23"), true);
  Edit24 = edit(p2, QStringLiteral("Edit24"), true);
  f2->addRow(QStringLiteral("用户名："), Edit21);
  f2->addRow(QStringLiteral("原密码："), Edit22);
  f2->addRow(QStringLiteral("新密码："), Edit23);
  f2->addRow(QStringLiteral("验证密码："), Edit24);
  buttons(p2, f2, &BitBtn21, QStringLiteral("修改[&M]"), QStringLiteral("BitBtn21"), &BitBtn22,
          QStringLiteral("BitBtn22"));
  PageControl1->addTab(p2, QStringLiteral("修改密码"));

  connect(BitBtn11, &QPushButton::clicked, this, &TFormUserManager::BitBtn11Click);
  connect(BitBtn21, &QPushButton::clicked, this, &TFormUserManager::BitBtn21Click);
  // Push buttons in a QDialog are auto-default from the start and would react to Enter;
  // keyPressEvent needs that key to move the focus.
  for (QPushButton* b : {BitBtn11, BitBtn12, BitBtn21, BitBtn22}) b->setAutoDefault(false);
  resize(420, 260);
}

void TFormUserManager::BitBtn11Click() {
  m_logins.CreateLogin(Edit11->text(), Edit12->text(), Edit13->text());
}

void TFormUserManager::BitBtn21Click() {
  m_logins.ChangePassword(Edit21->text(), Edit22->text(), Edit23->text(), Edit24->text());
}

void TFormUserManager::keyPressEvent(QKeyEvent* ev) {
  // Returning here keeps Enter from QDialog, which would otherwise use it to click the default
  // button.
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(ev);
}

}  // namespace jxc
