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

QString col(const QueryResult& r, const char* name) {
  const int i = r.columnIndex(QLatin1String(name));
  return i < 0 || r.rows.isEmpty() ? QString() : r.rows.first()[i].toString();
}

bool isAdminName(const QString& name) { return name.toLower() == QLatin1String("admin"); }

QString storedOfOperator(Database& db) {
  if (isAdmin()) return db.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString();
  return db.scalar(QStringLiteral("select MM from BM_YG where BM=?"), {Pub_CZYBM}).toString();
}

}  // namespace

ReLoginOutcome ReLoginLogic::Submit(const QString& loginName, const QString& password) {
  if (loginName.isEmpty()) {
    warn(QStringLiteral("[登录名称]还没有填写呢!"));
    return ReLoginOutcome::Refused;
  }
  Database& db = DM().MainConnection;
  try {
    const bool admin = isAdminName(loginName);
    QueryResult r;
    QString stored;
    if (!admin) {
      r = db.query(QStringLiteral("select * from BM_YG where DLMC=? or BM=?"),
                   {loginName, loginName});
      if (r.rows.isEmpty()) {
        warn(QStringLiteral("[登录名称]不存在,请重新填写!"));
        return ReLoginOutcome::Refused;
      }
      const int qy = r.columnIndex(QStringLiteral("QY_FLAG"));
      if (!FlagValue(qy < 0 ? QVariant() : r.rows.first()[qy])) {
        warn(QStringLiteral("员工[") + col(r, "MC") + QStringLiteral("]已停止使用!"));
        return ReLoginOutcome::Refused;
      }
      stored = col(r, "MM");
    } else {
      stored = db.scalar(QStringLiteral("select AdminPassword as MM from GG_XTBL")).toString();
    }
    if (!MatchLoginPassword(db, admin, col(r, "BM"), password, stored)) {
      ++m_wrong;
      if (m_wrong > 2) return ReLoginOutcome::TooManyWrong;
      warn(QStringLiteral("[登录密码]不正确,请重新填写!"));
      return ReLoginOutcome::WrongPassword;
    }

    WriteSystemLog(QStringLiteral("退出系统(后台)"));
    Pub_Password = password;
    if (!admin) {
      Pub_CZYBM = col(r, "BM");
      Pub_CZYMC = col(r, "MC");
      Pub_DLMC = loginName;
      Pub_QX_CD = col(r, "QX_CD");
      Pub_QX_DJ = col(r, "QX_DJ");
      Pub_QX_CK = col(r, "QX_CK");
      Pub_QX_QT = col(r, "QX_QT");
      Pub_MRCK = col(r, "MRCK");
    } else {
      Pub_CZYBM = QStringLiteral("000");
      Pub_CZYMC = QStringLiteral("管理员");
      Pub_DLMC = QStringLiteral("admin");
    }
    Pub_HideCost = CheckOtherRight(nullptr, QStringLiteral("SEE_CB"));
    WriteSystemLog(QStringLiteral("进入系统(后台)"));
  } catch (const DbError& e) {
    warn(e.text());
    return ReLoginOutcome::Refused;
  }
  return ReLoginOutcome::Ok;
}

ChangePassOutcome ChangeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                    const QString& verify) {
  const QString title = QStringLiteral("提示：");
  Database& db = DM().MainConnection;
  try {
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
  ShowBox(nullptr, QStringLiteral("密码错,请重新填写！"), QStringLiteral("提示："),
          MsgIcon::Information);
  return false;
}

}  // namespace jxc
