#pragma once
// "SQLServer数据库登录用户维护": creates SQL Server logins for the connected database and
// changes their passwords (rules in maintenance/SqlServerLogins.h).
#include <QDialog>

#include "maintenance/SqlServerLogins.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class Database;

class TFormUserManager : public QDialog {
  Q_OBJECT

 public:
  // The window keeps Connection for all its statements; the caller frees it.
  static TFormUserManager* CreateForConnection(QWidget* owner, Database& connection);
  TFormUserManager(QWidget* owner, Database& connection);

  QTabWidget* PageControl1 = nullptr;
  QLineEdit* Edit11 = nullptr;  // 新建用户: 用户名, 密码, 验证密码
  QLineEdit* Edit12 = nullptr;
  QLineEdit* Edit13 = nullptr;
  QLineEdit* Edit21 = nullptr;  // 修改密码: 用户名, 原密码, 新密码, 验证密码
  QLineEdit* Edit22 = nullptr;
  QLineEdit* Edit23 = nullptr;
  QLineEdit* Edit24 = nullptr;
  QPushButton* BitBtn11 = nullptr;
  QPushButton* BitBtn12 = nullptr;
  QPushButton* BitBtn21 = nullptr;
  QPushButton* BitBtn22 = nullptr;

 public slots:
  void BitBtn11Click();
  void BitBtn21Click();

 protected:
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  SqlServerLogins m_logins;
};

}  // namespace jxc
