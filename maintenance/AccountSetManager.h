#pragma once
// The rules of the account-set manager without widgets: the rows of the registry table
// GG_ZT (kept numbered 1..n, one default, each change written at once), the connect to an
// account set's database, the creation of a formal or demonstration set, the compaction
// of a file set and the log clearing of a SQL Server set.
//
// The manager works on a connection of its own: whatever it connects to or creates, the
// data module's MainConnection stays as it was, so a window opened from the account-set
// switch never leaves the main window on another set.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "core/app/Connection.h"
#include "core/db/Database.h"

namespace jxc {

class Catalogue;

// One GG_ZT row with the SQLite row id that identifies it while its name is edited.
struct RegistryRow : AccountSetRow {
  qint64 rowId = 0;
  QDate rq;
};

class AccountSetRegistry {
 public:
  explicit AccountSetRegistry(Database& registry) : m_db(registry) {}

  // "select * from GG_ZT order by XH"; false and the reason on failure.
  bool Load(QString* error = nullptr);
  int count() const { return int(m_rows.size()); }
  const RegistryRow& row(int i) const { return m_rows[i]; }
  // Index of the row named Name, -1 when none.
  int indexOf(const QString& name) const;
  // The SQL Server password of a row in text (older plain values read as they are).
  QString plainPassword(int i) const;

  // The editable columns, in the grid's order of the data.
  static const QStringList& Columns();

  // Appends a row with the new-row values (XH = rows + 1, today, time-out 15, line 1,
  // file kind, 127.0.0.1, "sa", "MyDB" + the working date). Refused while another row
  // still has no name (the name is the row's key): the index of that row is returned and
  // "[账套名称]没有填写！" shown. -1 when the insert failed (message shown).
  int InsertRow(const QDate& workingDate);
  // Deletes the row (its database and files stay) and renumbers XH 1..n.
  bool DeleteRow(int i);
  // Writes one column of one row at once. "UserPass" takes the password in text and
  // keeps it in the protected secret form; "Default" set non-zero clears it on every row
  // with another name. False with "保存失败！原因：..." shown; the row keeps its old value.
  bool SetValue(int i, const QString& column, const QVariant& value);

  // "MyDB" + yyyymmdd of the working date (the zero date before the first login).
  static QString NewDatabaseName(const QDate& workingDate);

 private:
  void setInRow(RegistryRow& r, const QString& column, const QVariant& v);
  Database& m_db;
  QVector<RegistryRow> m_rows;
};

// Questions the manager asks; tests answer them, the window shows boxes.
struct ManagerQuestions {
  std::function<bool(const QString& text, const QString& title)> yesNo;  // default: AskYesNo
  // The administrator password of the set about to be replaced; false = cancelled.
  std::function<bool(const QString& prompt, QString* typed)> password;
};

class AccountSetManager {
 public:
  explicit AccountSetManager(Database& registry);
  ~AccountSetManager();

  AccountSetRegistry& registry() { return m_registry; }
  // The manager's own connection (the database last connected or created).
  Database& connection() { return m_conn; }
  void setQuestions(ManagerQuestions q) { m_ask = std::move(q); }
  void setCmMax(int cmMax) { m_cmMax = cmMax; }
  int cmMax() const { return m_cmMax; }

  // Resolves the Access file (AccountSetFilePath) and checks it exists; with Open the
  // manager's connection is opened on it. *path gets the resolved path.
  bool ConnectAccessDB(const QString& dbName1, bool open, QString* path = nullptr);
  // Mode 0: database "master", 1: the row's database (both only for "sa" and "admin"),
  // 2: the row's database for any user.
  bool ConnectSQLServerDB(int rowIndex, int mode);

  // The creation chain for a file set (sqlServer false) or a SQL Server set; Demo loads
  // the demonstration seed rows. Shows every message itself; true on success.
  bool CreateAccountSet(int rowIndex, bool demo, bool sqlServer, const QString& buttonCaption);
  // Connects the row's database for the upgrade (a file set as ConnectAccessDB, a SQL
  // Server set in mode 2) and asks for that set's administrator password: the upgrade
  // runs statements on it before anyone logged in. A database whose password cannot be
  // read is not upgraded. True when the upgrade may start on connection().
  bool ConnectForUpgrade(int rowIndex, bool sqlServer);
  // Compact and repair a file set (VACUUM INTO a temporary file, checked, renamed over).
  bool CompactAccessDB(int rowIndex);
  // Clears the log of a SQL Server set.
  bool ClearSqlServerLog(int rowIndex);

  // SQL Server statements of the creation and the log clearing (Name already checked).
  static QString MachineNameSql();
  static QString DatabaseExistsSql(const QString& name);
  static QString DropDatabaseSql(const QString& name);
  static QString CreateDatabaseSql(const QString& name, const QString& dataFolder);
  static QStringList ClearLogSql(const QString& name);
  // A typed database name: a plain SQL identifier without an owner part.
  static bool IsDatabaseName(const QString& name);

  // Where a replaced or compacted file's old version is kept: the "backup" folder
  // beside the program.
  static QString BackupFolder();

 private:
  bool ask(const QString& text, const QString& title = QStringLiteral("提示")) const;
  // Strict: a database whose stored password cannot be read is refused (else let pass).
  bool confirmAdminPassword(Database& db, const QString& setName, bool strict = false);
  bool createAccessDB(int rowIndex, bool demo, const Catalogue& cat, QStringList* skipped);
  bool createSqlServerDB(int rowIndex, bool demo, const Catalogue& cat, QStringList* skipped);
  bool inUseByMain(const QString& path) const;
  bool loadCatalogue(Catalogue* cat);

  Database& m_zt;
  AccountSetRegistry m_registry;
  Database m_conn;
  ManagerQuestions m_ask;
  int m_cmMax = 0;
};

}  // namespace jxc
