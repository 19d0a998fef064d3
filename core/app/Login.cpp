/*
 * Takes a login from the account-set registry to the filled global login state. Open prepares the
 * registry connection and the two lists, Connect attaches the main connection to one account set,
 * and Login checks the user over it before it sets the number suffix, the ini keys and the system
 * settings. Account sets and remembered logins are kept in the registry, while employees and the
 * administrator's password come from the connected account set. m_connected and m_open carry the
 * state between calls, so a change of account set must clear m_connected before the next Login.
 */
#include "core/app/Login.h"

#include "core/app/Connection.h"
#include "core/app/DMForm.h"
#include "core/app/PasswordForms.h"
#include "core/app/SystemSettings.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"

namespace jxc {

namespace {
void warn(const QString& text, const QString& title = QStringLiteral("提示")) {
  ShowBox(nullptr, text, title, MsgIcon::Warning);
}
// A column the result lacks reads as empty text, so a table without it does not lead to an index
// of -1.
QString colText(const QueryResult& r, const QVariantList& row, const char* name) {
  const int i = r.columnIndex(QLatin1String(name));
  return i < 0 ? QString() : row[i].toString();
}
}  // namespace

QString InitialAdminPassword() {
  if (!Pub_DefaultIni) return QStringLiteral("586");
  return Pub_DefaultIni->ReadString(QStringLiteral("Install"), QStringLiteral("AdminInitPassword"),
                                    QStringLiteral("586"));
}

// Fills out only after both checks have passed; a false return leaves it as the caller made it.
bool ReadEmployeeLogin(Database& db, const QString& sql, const QVariantList& args,
                       EmployeeLogin& out) {
  const QueryResult r = db.query(sql, args);
  if (r.rows.isEmpty()) {
    warn(QStringLiteral("[登录名称]不存在,请重新填写!"));
    return false;
  }
  const QVariantList& row = r.rows.first();
  const int qy = r.columnIndex(QStringLiteral("QY_FLAG"));
  if (!FlagValue(qy < 0 ? QVariant() : row[qy])) {
    warn(QStringLiteral("员工[") + colText(r, row, "MC") + QStringLiteral("]已停止使用!"));
    return false;
  }
  out.bm = colText(r, row, "BM");
  out.mc = colText(r, row, "MC");
  out.dlmc = colText(r, row, "DLMC");
  out.qxCd = colText(r, row, "QX_CD");
  out.qxDj = colText(r, row, "QX_DJ");
  out.qxCk = colText(r, row, "QX_CK");
  out.qxQt = colText(r, row, "QX_QT");
  out.mrck = colText(r, row, "MRCK");
  out.mm = colText(r, row, "MM");
  return true;
}

// Pub_DLMC is not set here: the caller does that itself, since this function has no part in how
// the name was typed.
void ApplyEmployeeLogin(const EmployeeLogin& e) {
  Pub_CZYBM = e.bm;
  Pub_CZYMC = e.mc;
  Pub_QX_CD = e.qxCd;
  Pub_QX_DJ = e.qxDj;
  Pub_QX_CK = e.qxCk;
  Pub_QX_QT = e.qxQt;
  Pub_MRCK = e.mrck;
}

bool MatchLoginPassword(Database& db, bool admin, const QString& bm, const QString& typed,
                        const QString& stored) {
  // The administrator's initial password is compared directly and nothing is written, so
  // AdminPassword stays empty and the ini setting keeps deciding.
  if (admin && stored.isEmpty()) return typed == InitialAdminPassword();
  bool upgrade = false;
  if (!MatchStoredPassword(typed, stored, &upgrade)) return false;
  if (upgrade) {
    const QString hashed = MakeStoredPassword(typed);
    // The old stored value is part of the condition, so a password changed by someone else since
    // it was read is not overwritten. The number of updated rows is not looked at: the typed
    // password did match, and the result is true either way.
    if (admin)
      db.exec(QStringLiteral("update GG_XTBL set AdminPassword=? where ") +
                  db.dialect().sameTextAs(QStringLiteral("AdminPassword")),
              {hashed, stored});
    else
      db.exec(QStringLiteral("update BM_YG set MM=? where BM=? and ") +
                  db.dialect().sameTextAs(QStringLiteral("MM")),
              {hashed, bm, stored});
  }
  return true;
}

LoginLogic::LoginLogic() = default;

bool LoginLogic::Open() {
  Database& zt = DM().ZTConnection;
  try {
    // Closing first lets Open be called again while the connection still holds the registry.
    zt.close();
    zt.openSqlite(ProgramPath(QStringLiteral("data/zt.mdb")), false);
  } catch (const DbError& e) {
    warn(QStringLiteral("读取账套配置信息失败！原因：") + e.text(), QStringLiteral("提示："));
    return false;
  }
  PatchRegistry();
  if (!FillAccountSets()) return false;
  try {
    LoadRememberedLogins();
  } catch (const DbError& e) {
    // The account sets stay listed, so a user can still log in; the account-set button
    // and the list clearing need the remembered logins and stay off.
    warn(QStringLiteral("读取账套配置信息失败！原因：") + e.text(), QStringLiteral("提示："));
    return true;
  }
  m_open = true;
  return true;
}

void LoginLogic::PatchRegistry() {
  Database& zt = DM().ZTConnection;
  try {
    // One row is enough, since only the column names are of interest. Once LineNo exists, a
    // further call changes nothing.
    const QueryResult r = zt.query(QStringLiteral("select top 1 * from GG_ZT"));
    if (r.columnIndex(QStringLiteral("LineNo")) < 0) {
      zt.exec(QStringLiteral("alter Table GG_ZT add LineNo int null"));
      // The added column is null in the rows already there, so they all get the value 1.
      zt.exec(QStringLiteral("update GG_ZT set LineNo=1"));
    }
  } catch (...) {
  }
}

// The state is reset before the first query, so a failed read leaves an empty list, no default and
// a Login that has to connect again.
bool LoginLogic::FillAccountSets() {
  m_connected = false;
  m_sets.clear();
  m_defaultIndex = -1;
  Database& zt = DM().ZTConnection;
  try {
    zt.exec(QStringLiteral("update GG_ZT set RQ=now() where year(RQ)<2011"));
    const QueryResult r = zt.query(QStringLiteral("select * from GG_ZT order by XH"));
    const int def = r.columnIndex(QStringLiteral("Default"));
    for (const QVariantList& row : r.rows) {
      m_sets << colText(r, row, "MC");
      // The row was just appended, so its index is size - 1: a mark on the third row gives 2. With
      // several marked rows the last one wins.
      if (def >= 0 && row[def].toInt() == 1) m_defaultIndex = int(m_sets.size()) - 1;
    }
  } catch (const DbError& e) {
    warn(QStringLiteral("读取账套配置信息失败！原因：") + e.text(), QStringLiteral("提示："));
    return false;
  }
  return true;
}

// Lets DbError through; Open turns it into a message and leaves m_open off.
void LoginLogic::LoadRememberedLogins() {
  Database& zt = DM().ZTConnection;
  QueryResult r = zt.query(QStringLiteral("select * from GG_DL order by BM"));
  if (r.rows.isEmpty()) {
    // The administrator's row remembers no password: a remembered initial password would
    // fill the box for anyone at this computer.
    zt.exec(QStringLiteral("insert into GG_DL(BM,MC,DLMC,MM,JZMM) values(?,?,?,?,?)"),
            {QStringLiteral("000"), QStringLiteral("管理员"), QStringLiteral("admin"), QString(),
             QStringLiteral("F")});
    r = zt.query(QStringLiteral("select * from GG_DL order by BM"));
  }
  // Emptied only after the queries succeeded, so a DbError keeps the former list.
  m_logins.clear();
  for (const QVariantList& row : r.rows) {
    RememberedLogin l;
    l.bm = colText(r, row, "BM");
    l.mc = colText(r, row, "MC");
    l.dlmc = colText(r, row, "DLMC");
    l.mm = colText(r, row, "MM");
    l.jzmm = colText(r, row, "JZMM") == QLatin1String("T");
    m_logins << l;
  }
}

// The output is cleared first, so an unknown name or one without a remembered password gives empty
// text. The name must match exactly, including case, and the first match decides.
bool LoginLogic::RememberedPassword(const QString& dlmc, QString* password) const {
  password->clear();
  for (const RememberedLogin& l : m_logins) {
    if (l.dlmc == dlmc) {
      if (l.jzmm) *password = RevealSecret(l.mm, LegacySecret::Scrambled);
      return l.jzmm;
    }
  }
  return false;
}

bool LoginLogic::ClearRememberedLogins() {
  if (!m_open) return false;
  if (!AskYesNo(QStringLiteral("您确信要清空[登录名称]列表吗?"), QStringLiteral("提示：")))
    return false;
  try {
    DM().ZTConnection.exec(QStringLiteral("delete from GG_DL"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("清空"), e.text());
    return false;
  }
  // The list in memory follows only after the delete succeeded. The next LoadRememberedLogins
  // finds the table empty and adds the administrator's row again.
  m_logins.clear();
  return true;
}

QString LoginLogic::DefaultLoginName() {
  if (!Pub_DefaultIni) return QStringLiteral("admin");
  return Pub_DefaultIni->ReadString(QStringLiteral("Public"), QStringLiteral("LoginName"),
                                    QStringLiteral("admin"));
}

bool LoginLogic::Connect(const QString& accountSet) {
  const ConnectOutcome c =
      ConnectAccountSetByName(DM().ZTConnection, DM().MainConnection, accountSet);
  // Time-out and service line are taken over from a failed attempt too; only m_connected tells
  // whether the connection can be used.
  m_timeout = c.timeout;
  m_lineNo = c.lineNo;
  m_connected = c.connected;
  return m_connected;
}

LoginOutcome LoginLogic::Login(const QString& accountSet, int accountIndex,
                               const QString& loginName, const QString& password,
                               bool rememberPassword) {
  // While the mark is set, accountSet is not looked at. The caller has to report another choice
  // through AccountSetChanged, or the login runs against the set connected before.
  if (!m_connected && !Connect(accountSet)) return LoginOutcome::NotConnected;
  const LoginOutcome checked = checkUser(loginName, password, rememberPassword);
  if (checked != LoginOutcome::Ok) return checked;

  // With Pub_DBType 1 and index 2 the suffix is "12"; no selection (-1) counts as 0 and gives
  // "10". It becomes the station part of document numbers.
  Pub_DocNoSuffix =
      QString::number(Pub_DBType) + QString::number(accountIndex < 0 ? 0 : accountIndex);
  if (Pub_DefaultIni) {
    // Pub_DLMC is written rather than loginName because checkUser has normalised it: "ADMIN" is
    // stored as "admin".
    Pub_DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("LoginName"), Pub_DLMC);
    Pub_DefaultIni->WriteInteger(QStringLiteral("Public"), QStringLiteral("LineNo"), m_lineNo);
  }
  LoadSystemSettings();
  // Tested only after LoadSystemSettings, which can raise it. The data is closed here, so the
  // caller has only the dialog left to close.
  if (Pub_MustQuit) {
    CloseAllData();
    return LoginOutcome::MustQuit;
  }
  return LoginOutcome::Ok;
}

LoginOutcome LoginLogic::checkUser(const QString& loginName, const QString& password,
                                   bool remember) {
  Database& db = DM().MainConnection;
  try {
    ServerNow();
    // The login globals are filled before the password is compared, so they describe a logged-in
    // user only once Login has returned Ok.
    Pub_DLMC = loginName;
    Pub_Password = password;
    if (loginName.isEmpty()) {
      warn(QStringLiteral("[登录名称]还没有填写呢!"));
      return LoginOutcome::Refused;
    }
    QString stored;
    // Any spelling in upper or lower case takes the administrator's branch, and BM_YG is not read
    // for it.
    bool isAdminLogin = loginName.toLower() == QLatin1String("admin");
    if (!isAdminLogin) {
      EmployeeLogin e;
      if (!ReadEmployeeLogin(db, QStringLiteral("select * from BM_YG where DLMC=? or BM=?"),
                             {loginName, loginName}, e))
        return LoginOutcome::Refused;
      ApplyEmployeeLogin(e);
      stored = e.mm;
    } else {
      stored = db.scalar(QStringLiteral("select AdminPassword as MM from GG_XTBL")).toString();
      Pub_CZYBM = QStringLiteral("000");
      Pub_CZYMC = QStringLiteral("管理员");
      Pub_DLMC = QStringLiteral("admin");
    }

    if (!MatchLoginPassword(db, isAdminLogin, Pub_CZYBM, password, stored)) {
      // The count runs for the life of this object and a change of name does not reset it. The
      // third miss makes it 3, which returns before the warning.
      ++m_wrong;
      if (m_wrong > 2) return LoginOutcome::TooManyWrong;
      warn(QStringLiteral("[登录密码]不正确,请重新填写!"));
      return LoginOutcome::WrongPassword;
    }

    Database& zt = DM().ZTConnection;
    // Without remember an empty text replaces whatever password was kept for this code.
    const QString mm = remember ? ProtectSecret(password) : QString();
    const QString jz = remember ? QStringLiteral("T") : QStringLiteral("F");
    const int n = zt.exec(QStringLiteral("update GG_DL set MC=?,DLMC=?,MM=?,JZMM=? where BM=?"),
                          {Pub_CZYMC, Pub_DLMC, mm, jz, Pub_CZYBM});
    // No row updated means that this code has never been remembered here, so it gets its own row.
    if (n == 0)
      zt.exec(QStringLiteral("insert into GG_DL(BM,MC,DLMC,MM,JZMM) values(?,?,?,?,?)"),
              {Pub_CZYBM, Pub_CZYMC, Pub_DLMC, mm, jz});
  } catch (const DbError& e) {
    // A DbError does not count as a wrong password. It refuses the login even when the password
    // matched and only the remembering failed.
    ShowBox(nullptr, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
    return LoginOutcome::Refused;
  }
  return LoginOutcome::Ok;
}

void LoginLogic::Close() {
  DM().ZTConnection.close();
  m_open = false;
}

// Uses the same query and order as FillAccountSets, so with unchanged data row i belongs to entry
// i of accountSets().
QList<AccountSetListRow> ReadAccountSetList() {
  const QueryResult r = DM().ZTConnection.query(QStringLiteral("select * from GG_ZT order by XH"));
  QList<AccountSetListRow> out;
  for (const QVariantList& row : r.rows) {
    auto text = [&](const char* c) {
      const int k = r.columnIndex(QLatin1String(c));
      return k < 0 ? QString() : row[k].toString();
    };
    AccountSetListRow a;
    a.name = text("MC");
    a.server = text("DBType").toInt() != 0;
    // A server set with ServerName "SRV" and DBName2 "shop" shows "SRV/shop". An empty or missing
    // DBType converts to 0 and counts as a file, which shows DBName1.
    a.database =
        a.server ? text("ServerName") + QLatin1Char('/') + text("DBName2") : text("DBName1");
    a.detail = text("Detail");
    out << a;
  }
  return out;
}

}  // namespace jxc
