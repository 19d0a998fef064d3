#pragma once
// The login dialog's rules without widgets: the registry patches, the account-set list,
// the remembered logins, the connect, the password check and the login state it fills.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace jxc {

class Database;

// Installation setting "Install"/"AdminInitPassword": the administrator's password while
// GG_XTBL.AdminPassword is empty; default "586".
QString InitialAdminPassword();

// Matches typed against a login's stored password (admin: GG_XTBL.AdminPassword, others:
// BM_YG.MM of bm); the administrator's empty value stands for the initial password. A
// matched clear-text value is rewritten in the stored form. Throws DbError.
bool MatchLoginPassword(Database& db, bool admin, const QString& bm, const QString& typed,
                        const QString& stored);

// The login row of an employee in BM_YG: code, name, login name, rights texts, default
// warehouse and stored password.
struct EmployeeLogin {
  QString bm, mc, dlmc, qxCd, qxDj, qxCk, qxQt, mrck, mm;
};
// The employee row that Sql (over BM_YG, with Args) finds first. None: "[登录名称]不存在,请
// 重新填写!"; one not in use: "员工[<MC>]已停止使用!" (warnings titled "提示"); false then.
// Throws DbError.
bool ReadEmployeeLogin(Database& db, const QString& sql, const QVariantList& args,
                       EmployeeLogin& out);
// The login state of that employee: Pub_CZYBM, Pub_CZYMC, the four rights texts and
// Pub_MRCK.
void ApplyEmployeeLogin(const EmployeeLogin& e);

struct RememberedLogin {
  QString bm;
  QString mc;
  QString dlmc;
  QString mm;  // as stored (protected, scrambled or plain)
  bool jzmm = false;
};

enum class LoginOutcome {
  NotConnected,   // the connect failed or stopped; its message (if any) was shown
  Refused,        // a message was shown; the dialog stays
  WrongPassword,  // "[登录密码]不正确,请重新填写!" shown; the dialog stays
  TooManyWrong,   // third wrong password: close with Cancel, no message
  MustQuit,       // settings raised Pub_MustQuit: data closed, close with Cancel
  Ok
};

// One row of the plain account-set list the login window shows: name, server or file,
// the database and the description, in the registry's order (GG_ZT of ZTConnection).
struct AccountSetListRow {
  QString name;
  bool server = false;
  QString database;  // "server/database" for SQL Server, the file name for a file
  QString detail;
};
// Throws DbError when the registry cannot be read.
QList<AccountSetListRow> ReadAccountSetList();

class LoginLogic {
 public:
  LoginLogic();

  // What the login window does when it is made: opens ZTConnection on data/zt.mdb, patches GG_ZT,
  // fills the account sets and reads the remembered logins (adding admin's row when there is none).
  // False when the registry or its account sets could not be read ("读取账套配置信息失败！
  // 原因：" shown). When only the remembered logins cannot be read the message shows, the
  // account sets are listed all the same (true) and isOpen() stays false.
  bool Open();
  bool isOpen() const { return m_open; }

  // Registry patches (LineNo column, RQ before 2011); errors ignored.
  void PatchRegistry();
  // Clears the connected mark and reloads the list; false and the message on failure.
  bool FillAccountSets();
  const QStringList& accountSets() const { return m_sets; }
  int defaultIndex() const { return m_defaultIndex; }

  void LoadRememberedLogins();
  const QVector<RememberedLogin>& rememberedLogins() const { return m_logins; }
  // For a login name chosen in the drop-down: whether the password is remembered and it
  // in text.
  bool RememberedPassword(const QString& dlmc, QString* password) const;
  // "您确信要清空[登录名称]列表吗?" (No default); on Yes deletes every GG_DL row.
  bool ClearRememberedLogins();

  // "Public"/"LoginName" of Default.ini, default "admin".
  static QString DefaultLoginName();

  // Connects MainConnection to the account set (first step of the login click); sets the
  // connected mark, the time-out and the service line.
  bool Connect(const QString& accountSet);

  // Choosing another account set.
  void AccountSetChanged() { m_connected = false; }
  bool connected() const { return m_connected; }
  int timeout() const { return m_timeout; }
  int lineNo() const { return m_lineNo; }
  int wrongCount() const { return m_wrong; }

  // The login button: connects when needed, checks the user and the password, remembers
  // the login, sets Pub_DocNoSuffix and the Default.ini keys and loads the settings.
  LoginOutcome Login(const QString& accountSet, int accountIndex, const QString& loginName,
                     const QString& password, bool rememberPassword);

  // On close: the registry connection is closed.
  void Close();

 private:
  LoginOutcome checkUser(const QString& loginName, const QString& password, bool remember);

  bool m_open = false;
  bool m_connected = false;
  int m_timeout = 15;
  int m_lineNo = 1;
  int m_wrong = 0;
  int m_defaultIndex = -1;
  QStringList m_sets;
  QVector<RememberedLogin> m_logins;
};

}  // namespace jxc
