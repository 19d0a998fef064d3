#pragma once
// The account-set switch without widgets: the list of GG_ZT, the connect of the chosen
// set on MainConnection and the login check there. On success the login state holds the
// new set, the operator and the station code of the document numbers; on any refusal it
// keeps the operator it had.
#include <QString>
#include <QStringList>

namespace jxc {

class Database;

enum class SwitchOutcome {
  NotConnected,   // the connect failed or stopped (its message shown)
  Refused,        // a message was shown; the dialog stays
  WrongPassword,  // "[登录密码]不正确,请重新填写!" shown
  EndProgram,     // the fourth wrong password: the program ends without a message
  Switched
};

class AccountSetSwitch {
 public:
  AccountSetSwitch(Database& registry, Database& main) : m_zt(registry), m_main(main) {}

  // 0 nothing attempted, 1 the login button pressed without a switch, 2 switched.
  int switchResult() const { return m_result; }
  bool choiceConnected() const { return m_connected; }
  int connectTimeOut() const { return m_timeout; }
  int failedPasswords() const { return m_failed; }

  // Fills the names in XH order; the preselected one is the last row with Default 1.
  bool FillList(QString* error = nullptr);
  const QStringList& names() const { return m_names; }
  int defaultIndex() const { return m_default; }
  void ChoiceChanged() { m_connected = false; }

  // Connects MainConnection to the set (Pub_ZTMC, Pub_DBType, Pub_DBName follow).
  bool Connect(const QString& name);
  // The login button with the chosen set (Index its 0-based place in the list).
  SwitchOutcome Login(const QString& name, int index, const QString& loginName,
                      const QString& password);

  // Station code of the document numbers after a switch: the 1-based place in the list
  // followed by the database-kind digit.
  static QString StationCode(int index, int dbType);

 private:
  Database& m_zt;
  Database& m_main;
  QStringList m_names;
  int m_default = -1;
  int m_result = 0;
  bool m_connected = false;
  int m_timeout = 15;
  int m_failed = 0;
};

}  // namespace jxc
