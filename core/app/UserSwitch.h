#pragma once
// The rules of the user switch, the password change and the screen lock, without widgets.
// Every check reads the operator's stored password (BM_YG.MM, or GG_XTBL.AdminPassword
// for admin) and matches it with MatchStoredPassword; no password is kept in memory for
// the lock.
#include <QString>

namespace jxc {

enum class ReLoginOutcome {
  Refused,        // empty name, unknown or stopped employee, database error (message shown)
  WrongPassword,  // "[登录密码]不正确,请重新填写!" shown; the dialog stays
  TooManyWrong,   // the third wrong password: close with Cancel, the old operator stays
  Ok              // the new operator is logged in, both log rows written
};

// The user switch of TFormReLogin: a login name and a password hand the program to
// another operator; the third wrong password in a row ends the attempt.
class UserSwitch {
 public:
  ReLoginOutcome Submit(const QString& loginName, const QString& password);
  int wrongCount() const { return m_wrong; }

 private:
  int m_wrong = 0;
};

// Hands the running program to the employee with code Bm, as the user switch does once the
// password matched: the log row LeaveText for the present operator, the operator part of
// the login state from the employee's BM_YG row (read by the login's employee lookup;
// Pub_DLMC becomes its DLMC), Pub_HideCost by the new rights, then the log row EnterText
// for the new operator. No password is kept in memory: the screen lock checks the new
// operator's stored one. False, with the login state unchanged, when no enabled employee
// has that code or the row cannot be read (the message is shown).
bool SwitchOperatorToEmployee(const QString& bm, const QString& leaveText,
                              const QString& enterText);

enum class ChangePassOutcome { WrongOld, EmptyNew, Mismatch, Failed, Ok };

// The password change of the current operator, with its messages ("密码更改成功！" on
// success). The stored form is written; a database error leaves the old password.
ChangePassOutcome ChangeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                    const QString& verify);

// True when Typed is the current operator's password as stored now. A password stored as
// text by an earlier version is replaced by its hash when it matches. A database error
// shows its text and counts as no match.
bool MatchOperatorPassword(const QString& typed);

// The screen lock's OK: true unlocks; false shows "密码错,请重新填写！".
bool CheckLockPassword(const QString& typed);

}  // namespace jxc
