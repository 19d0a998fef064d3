/*
 * Checks the typed fields, builds the procedure calls as text and passes them one at a time to
 * m_exec. The static builders have no side effects, and those that carry a password send it
 * through SentPassword. CreateLogin and ChangePassword catch DbError, show the reason and return
 * false, so callers need only the result.
 */
#include "maintenance/SqlServerLogins.h"

#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/text/Md5.h"

namespace jxc {

namespace {

const QString kTip = QStringLiteral("提示：");

// True means empty and already reported. The callers chain these with ||, so only the first empty
// field is named.
bool missing(const QString& value, const QString& item) {
  if (!value.isEmpty()) return false;
  ShowWarning(QStringLiteral("[") + item + QStringLiteral("]还没有填写呢！"), kTip);
  return true;
}

}  // namespace

// The lambda keeps a reference, so db must outlive this object.
SqlServerLogins::SqlServerLogins(Database& db)
    : m_exec([&db](const QString& sql) { db.exec(sql); }) {}

// Creating a login and changing its password both come through here, so the old password is sent
// in the form it was created with. The test is case-sensitive: "md5user" gets the digest,
// "MD5user" the typed text.
QString SqlServerLogins::SentPassword(const QString& user, const QString& typed) {
  return user.contains(QLatin1String("md5")) ? MD5Hex(typed) : typed;
}

QString SqlServerLogins::AddLoginSql(const QString& user, const QString& typed) {
  return QStringLiteral("sp_addlogin ") + QuotedStr(user) + QLatin1Char(',') +
         QuotedStr(SentPassword(user, typed));
}

QString SqlServerLogins::AddUserSql(const QString& user) {
  return QStringLiteral("sp_adduser  ") + QuotedStr(user) + QLatin1Char(',') + QuotedStr(user) +
         QStringLiteral(",db_owner");
}

QString SqlServerLogins::DropLoginSql(const QString& user) {
  return QStringLiteral("sp_droplogin ") + QuotedStr(user);
}

// sp_password takes its arguments by position: old password, new password, login.
QString SqlServerLogins::PasswordSql(const QString& user, const QString& oldTyped,
                                     const QString& newTyped) {
  return QStringLiteral("sp_password ") + QuotedStr(SentPassword(user, oldTyped)) +
         QLatin1Char(',') + QuotedStr(SentPassword(user, newTyped)) + QLatin1Char(',') +
         QuotedStr(user);
}

bool SqlServerLogins::CreateLogin(const QString& user, const QString& password,
                                  const QString& verify) {
  if (missing(user, QStringLiteral("用户名")) || missing(password, QStringLiteral("密码")) ||
      missing(verify, QStringLiteral("验证密码")))
    return false;
  if (password != verify) {
    ShowWarning(QStringLiteral("[密码]与[验证密码]不一致，请重新填写！"), kTip);
    return false;
  }
  try {
    // The login comes first because sp_adduser needs an existing one to attach the database user
    // to.
    m_exec(AddLoginSql(user, password));
  } catch (const DbError& e) {
    ShowWarning(QStringLiteral("新建用户失败！原因：") + e.text(), kTip);
    return false;
  }
  try {
    m_exec(AddUserSql(user));
  } catch (const DbError& e) {
    // A login without its database user would only be found by an administrator.
    QString dropped;
    // A failure of the removal is caught separately and added to the message, so it does not hide
    // why the user could not be created.
    try {
      m_exec(DropLoginSql(user));
    } catch (const DbError& d) {
      dropped =
          QStringLiteral("\r\n登录名[") + user + QStringLiteral("]已建立但未能删除：") + d.text();
    }
    ShowWarning(QStringLiteral("新建用户失败！原因：") + e.text() + dropped, kTip);
    return false;
  }
  ShowBox(nullptr, QStringLiteral("新建用户成功！"), kTip);
  return true;
}

bool SqlServerLogins::ChangePassword(const QString& user, const QString& oldPassword,
                                     const QString& newPassword, const QString& verify) {
  if (missing(user, QStringLiteral("用户名")) || missing(oldPassword, QStringLiteral("原密码")) ||
      missing(newPassword, QStringLiteral("新密码")) || missing(verify, QStringLiteral("验证密码")))
    return false;
  if (newPassword != verify) {
    ShowWarning(QStringLiteral("[新密码]与[验证密码]不一致，请重新填写！"), kTip);
    return false;
  }
  try {
    m_exec(PasswordSql(user, oldPassword, newPassword));
  } catch (const DbError& e) {
    ShowWarning(QStringLiteral("修改密码失败！原因：") + e.text(), kTip);
    return false;
  }
  ShowBox(nullptr, QStringLiteral("修改密码成功！"), kTip);
  return true;
}

}  // namespace jxc
