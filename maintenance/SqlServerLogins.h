#pragma once
// The SQL Server login maintenance without widgets: the checks, the statements and
// their execution on the connection handed over by the account-set manager. Every value
// reaches the statement as a quoted literal; for a login whose name contains "md5" (in
// lower case) the server keeps the MD5 digest of the password instead of the password.
#include <QString>
#include <functional>

namespace jxc {

class Database;

class SqlServerLogins {
 public:
  // Runs one statement; throws DbError on failure.
  using Executor = std::function<void(const QString& sql)>;
  explicit SqlServerLogins(Database& db);
  explicit SqlServerLogins(Executor exec) : m_exec(std::move(exec)) {}

  // The password as the server gets it for this login.
  static QString SentPassword(const QString& user, const QString& typed);

  static QString AddLoginSql(const QString& user, const QString& typed);
  static QString AddUserSql(const QString& user);
  static QString DropLoginSql(const QString& user);
  static QString PasswordSql(const QString& user, const QString& oldTyped, const QString& newTyped);

  // "新建[&N]": the checks, sp_addlogin, sp_adduser; when the second fails the new login
  // is dropped again before the failure is shown. Messages shown; true on success.
  bool CreateLogin(const QString& user, const QString& password, const QString& verify);
  // "修改[&M]": the checks, then sp_password.
  bool ChangePassword(const QString& user, const QString& oldPassword, const QString& newPassword,
                      const QString& verify);

 private:
  Executor m_exec;
};

}  // namespace jxc
