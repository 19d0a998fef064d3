/*
 * Checks passwords against the database and hands the running program from one operator to
 * another. The password checks end in MatchLoginPassword, fed with the text stored at that moment,
 * and both ways of switching end in switchOperator, which changes the shared login state between
 * two log rows. The administrator is a special case throughout: the password is in GG_XTBL instead
 * of BM_YG and there is no employee row. Database errors are caught here and shown, then returned
 * as a refusal or a failed match.
 */
#include "core/app/UserSwitch.h"

#include "core/app/DMForm.h"
#include "core/app/Login.h"
#include "core/app/PasswordForms.h"
#include "core/app/Rights.h"
#include "core/app/SystemSettings.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"

namespace jxc {

namespace {

void warn(const QString& text, const QString& title = QStringLiteral("提示")) {
  ShowBox(nullptr, text, title, MsgIcon::Warning);
}

// The comparison ignores case, so "Admin" takes the administrator's path and BM_YG is not searched
// for it.
bool isAdminName(const QString& name) { return name.toLower() == QLatin1String("admin"); }

// Read again at each check, so a password changed elsewhere counts at once.
QString storedOfOperator(Database& db) {
  if (isAdmin()) return db.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString();
  return db.scalar(QStringLiteral("select MM from BM_YG where BM=?"), {Pub_CZYBM}).toString();
}

}  // namespace

namespace {

// The operator part of the login state becomes E's (null: the built-in administrator, whose
// rights texts stay as they are), between the two log rows.
void switchOperator(const EmployeeLogin* e, const QString& dlmc, const QString& leaveText,
                    const QString& enterText) {
  // Must come before the state changes, so that the row belongs to the operator who leaves.
  WriteSystemLog(leaveText);
  if (e) {
    ApplyEmployeeLogin(*e);
    // Set after ApplyEmployeeLogin so that the caller's name stands. In Submit this is the text as
    // typed, which may be the employee's code.
    Pub_DLMC = dlmc;
  } else {
    Pub_CZYBM = QStringLiteral("000");
    Pub_CZYMC = QStringLiteral("管理员");
    Pub_DLMC = QStringLiteral("admin");
  }
  // Asked only once the new operator is in place, since the right is that operator's.
  Pub_HideCost = CheckOtherRight(nullptr, QStringLiteral("SEE_CB"));
  WriteSystemLog(enterText);
}

}  // namespace

ReLoginOutcome UserSwitch::Submit(const QString& loginName, const QString& password) {
  if (loginName.isEmpty()) {
    warn(QStringLiteral("[登录名称]还没有填写呢!"));
    return ReLoginOutcome::Refused;
  }
  Database& db = DM().MainConnection;
  try {
    const bool admin = isAdminName(loginName);
    EmployeeLogin e;
    if (!admin) {
      // The name is bound twice because an employee may type either the login name or the code. A
      // name that is not found is refused without counting as a wrong password.
      if (!ReadEmployeeLogin(db, QStringLiteral("select * from BM_YG where DLMC=? or BM=?"),
                             {loginName, loginName}, e))
        return ReLoginOutcome::Refused;
    } else {
      e.mm = db.scalar(QStringLiteral("select AdminPassword as MM from GG_XTBL")).toString();
    }
    if (!MatchLoginPassword(db, admin, e.bm, password, e.mm)) {
      // The first and second wrong passwords warn and let the user try again; the third makes the
      // count 3 and returns without a message. Nothing here resets the count, so a fresh series of
      // attempts needs a new UserSwitch.
      ++m_wrong;
      if (m_wrong > 2) return ReLoginOutcome::TooManyWrong;
      warn(QStringLiteral("[登录密码]不正确,请重新填写!"));
      return ReLoginOutcome::WrongPassword;
    }
    Pub_Password = password;
    switchOperator(admin ? nullptr : &e, loginName, QStringLiteral("退出系统(后台)"),
                   QStringLiteral("进入系统(后台)"));
  } catch (const DbError& e) {
    warn(e.text());
    return ReLoginOutcome::Refused;
  }
  return ReLoginOutcome::Ok;
}

bool SwitchOperatorToEmployee(const QString& bm, const QString& leaveText,
                              const QString& enterText) {
  try {
    EmployeeLogin e;
    // The row is read before anything is changed, which is why a failure leaves the present
    // operator logged in.
    if (!ReadEmployeeLogin(DM().MainConnection, QStringLiteral("select * from BM_YG where BM=?"),
                           {bm}, e))
      return false;
    // No password was typed on this path, so the previous operator's must not stay behind under
    // the new name.
    Pub_Password.clear();
    switchOperator(&e, e.dlmc, leaveText, enterText);
  } catch (const DbError& e) {
    warn(e.text());
    return false;
  }
  return true;
}

ChangePassOutcome ChangeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                    const QString& verify) {
  const QString title = QStringLiteral("提示：");
  Database& db = DM().MainConnection;
  try {
    // The checks run in the order old password, empty, mismatch, and the first failure returns.
    // The new password is hashed and written only after all three.
    if (!MatchLoginPassword(db, isAdmin(), Pub_CZYBM, oldPassword, storedOfOperator(db))) {
      warn(QStringLiteral("[原密码]错，请重新填写！"), title);
      return ChangePassOutcome::WrongOld;
    }
    if (newPassword.isEmpty()) {
      warn(QStringLiteral("[新密码]还没有填写呢！"), title);
      return ChangePassOutcome::EmptyNew;
    }
    if (newPassword != verify) {
      warn(QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"), title);
      return ChangePassOutcome::Mismatch;
    }
    const QString hashed = MakeStoredPassword(newPassword);
    // The same choice of table as in storedOfOperator, so the next check reads what is written
    // here.
    if (isAdmin())
      db.exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {hashed});
    else
      db.exec(QStringLiteral("update BM_YG set MM=? where BM=?"), {hashed, Pub_CZYBM});
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("密码更改"), e.text());
    return ChangePassOutcome::Failed;
  } catch (const std::exception& e) {  // hashing ran out of memory
    ShowFailure(QStringLiteral("密码更改"), QString::fromUtf8(e.what()));
    return ChangePassOutcome::Failed;
  }
  ShowBox(nullptr, QStringLiteral("密码更改成功！"), title, MsgIcon::Information);
  return ChangePassOutcome::Ok;
}

bool MatchOperatorPassword(const QString& typed) {
  Database& db = DM().MainConnection;
  try {
    return MatchLoginPassword(db, isAdmin(), Pub_CZYBM, typed, storedOfOperator(db));
  } catch (const DbError& e) {
    warn(e.text());
    return false;
  }
}

bool CheckLockPassword(const QString& typed) {
  if (MatchOperatorPassword(typed)) return true;
  // A database error also arrives here, after its own message, and leaves the screen locked.
  ShowBox(nullptr, QStringLiteral("密码错,请重新填写！"), QStringLiteral("提示："),
          MsgIcon::Information);
  return false;
}

}  // namespace jxc
