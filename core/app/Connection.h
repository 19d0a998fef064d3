#pragma once
// Connecting to an account set: the registry row, the file-path and password rules, the
// online service line and the server-name lookup. Used by the login dialog and by the
// change of account set; widget-free (messages go through core/base/Messages.h).
#include <QString>
#include <functional>

#include "core/db/Database.h"

namespace jxc {

// Installation settings (Default.ini, section "Install"). The "Access" database password
// is kept for the connection texts and for account sets moved to SQL Server tooling; the
// SQLite files themselves are not encrypted (no SQLCipher, see the design notes).
inline constexpr const char* kInstallSection = "Install";
QString AccessDatabasePassword();    // "AccessPassword", default "47215038"
QString LoginPrefixSetting();        // "LoginPrefix": the 16-character prefix of "_com" logins
QString ServiceLineUrl(int lineNo);  // "ServiceURL1".."ServiceURL5", no default hosts

// One row of GG_ZT.
struct AccountSetRow {
  int xh = 0;
  QString mc;
  int dbType = 0;
  QString dbName1;
  QString dbName2;
  QString serverName;
  QString userId;
  QString userPass;  // as stored (protected form, or an older plain value)
  int timeOut = 0;
  int lineNo = 1;
  int isDefault = 0;
  QString detail;
};

// Reads the GG_ZT row whose MC is Name; false when there is none.
bool ReadAccountSetRow(Database& registry, const QString& name, AccountSetRow* row);

// Time-out of a row: below 1 means 15 seconds.
int EffectiveTimeout(int timeOut);

// Full path of an Access (file) account set: a name without a path separator ("\" or
// "/") lies in "DATA/" under the program's folder; a file name without "." gets ".mdb".
QString AccountSetFilePath(const QString& dbName1);

// Registry and file account-set connection texts (kept for display and logs; the files
// are opened as SQLite).
QString RegistryConnectionString();
QString AccessConnectionString(const QString& fullPath);

// SQL Server password by the user id: "md5" in it -> MD5Hex(pass); else "_com" in it ->
// login prefix + pass; else pass as it is.
QString SqlServerPassword(const QString& userId, const QString& plainPass);
// Connection parameters of a SQL Server row (server already resolved, password in text).
SqlServerParams SqlServerParamsFor(const AccountSetRow& row, const QString& server,
                                   const QString& plainPass);

// LineNo 0 or below: "Public"/"LineNo" of Default.ini (default 1). 1..5 set
// Pub_ServiceURL to that line's URL; any other number leaves it unchanged.
void SetServiceLine(int lineNo);

// GET of Url: the reply body as text, empty on any failure or after the time-out. Runs a
// local event loop; never waits longer than timeoutMs.
QString HttpGetText(const QString& url, int timeoutMs = 10000);
// HttpGetText(Pub_ServiceURL + "/Api/ErpUser/" + Method + "?" + Query).
QString BuildApiUrl(const QString& method, const QString& query);
// The time-out BuildApiUrl uses (tests shorten it).
void SetApiTimeoutMs(int ms);

// Cleans ServerName (trimmed, lower case) and, for a hosted name (".org" or ".top"),
// replaces it by the looked-up address plus the port suffix. True means: stop, do not
// connect (the service answered "null").
bool ResolveServerName(QString& serverName);

// Outcome of the connect of the login and the change of account set.
struct ConnectOutcome {
  bool connected = false;
  int timeout = 15;
  int lineNo = 1;
};

// Run on every account set right after it was opened, before anything reads it: brings
// its tables, columns and indexes up to the program's catalogue (the maintenance module
// registers it). False with the reason: the set stays open and the reason is shown.
using AccountSetUpgrade = std::function<bool(Database& db, QString* error)>;
void SetAccountSetUpgrade(AccountSetUpgrade upgrade);

// Connects Main to the account set named Name of Registry: sets Pub_ZTMC, Pub_DBType,
// Pub_DBName and the service line; runs the account-set upgrade; shows the messages of a
// missing file, an unset file, a failed connect and a failed upgrade (caption "提示：").
// An empty name does nothing.
ConnectOutcome ConnectAccountSetByName(Database& registry, Database& main, const QString& name);

}  // namespace jxc
