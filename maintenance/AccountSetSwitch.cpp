/*
 * Lists the registered account sets, connects the main connection to a chosen one and checks a
 * login against that set's own tables. Login connects by itself when the choice is not connected
 * yet, so a retry after a wrong password reuses the open connection. The operator globals are
 * assigned only after the password has matched.
 */
#include "maintenance/AccountSetSwitch.h"

#include "core/app/Connection.h"
#include "core/app/Login.h"
#include "core/app/SystemSettings.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"

namespace jxc {

namespace {

void warn(const QString& text) { ShowBox(nullptr, text, QStringLiteral("提示"), MsgIcon::Warning); }

QString col(const QueryResult& r, const QVariantList& row, const char* name) {
  const int i = r.columnIndex(QLatin1String(name));
  return i < 0 ? QString() : row[i].toString();
}

}  // namespace

// Index 0 with kind 1 gives "11", index 11 with kind 0 gives "120".
QString AccountSetSwitch::StationCode(int index, int dbType) {
  return QString::number(index + 1) + QString::number(dbType);
}

// The connected flag and the old list are dropped before the query, so a failed read leaves an
// empty list and the next Login connects again.
bool AccountSetSwitch::FillList(QString* error) {
  m_connected = false;
  m_names.clear();
  m_default = -1;
  try {
    const QueryResult r = m_zt.query(QStringLiteral("select * from GG_ZT order by XH"));
    const int def = r.columnIndex(QStringLiteral("Default"));
    for (const QVariantList& row : r.rows) {
      m_names << col(r, row, "MC");
      if (def >= 0 && row[def].toInt() == 1) m_default = int(m_names.size()) - 1;
    }
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  return true;
}

bool AccountSetSwitch::Connect(const QString& name) {
  m_connected = false;
  const ConnectOutcome c = ConnectAccountSetByName(m_zt, m_main, name);
  // Kept even when the connect failed, because the dialog scales its progress display by it.
  m_timeout = c.timeout;
  m_connected = c.connected;
  return m_connected;
}

// m_failed is not reset by another choice or a new connect, so wrong passwords add up over the
// life of the object. An unknown login name or an empty one does not count.
SwitchOutcome AccountSetSwitch::Login(const QString& name, int index, const QString& loginName,
                                      const QString& password) {
  m_result = 1;
  if (!m_connected && !Connect(name)) return SwitchOutcome::NotConnected;
  if (loginName.isEmpty()) {
    warn(QStringLiteral("[登录名称]还没有填写呢!"));
    return SwitchOutcome::Refused;
  }
  const bool admin = loginName.toLower() == QLatin1String("admin");
  try {
    EmployeeLogin e;
    if (admin) {
      e.mm = m_main.scalar(QStringLiteral("select AdminPassword as MM from GG_XTBL")).toString();
      e.bm = QStringLiteral("000");
    } else if (!ReadEmployeeLogin(m_main, QStringLiteral("select * from BM_YG where DLMC=?"),
                                  {loginName}, e)) {
      return SwitchOutcome::Refused;
    }
    if (!MatchLoginPassword(m_main, admin, e.bm, password, e.mm)) {
      if (++m_failed >= 4) return SwitchOutcome::EndProgram;
      warn(QStringLiteral("[登录密码]不正确,请重新填写!"));
      return SwitchOutcome::WrongPassword;
    }
    if (admin) {
      // The administrator passes every rights test; the rights texts stay as they were.
      Pub_CZYBM = QStringLiteral("000");
      Pub_CZYMC = QStringLiteral("管理员");
      Pub_DLMC = QStringLiteral("admin");
    } else {
      ApplyEmployeeLogin(e);
      Pub_DLMC = loginName;
    }
  } catch (const DbError& e) {
    warn(e.text());
    return SwitchOutcome::Refused;
  }
  Pub_Password = password;
  // Read after the connect has set Pub_DBType, so the digit belongs to the new set.
  Pub_DocNoSuffix = StationCode(index, Pub_DBType);
  m_result = 2;
  return SwitchOutcome::Switched;
}

}  // namespace jxc
