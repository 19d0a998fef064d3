/*
 * Keeps the registry of account sets, a table with a copy of its rows in memory, and carries out
 * the heavy work on one set: creating its database, compacting it, clearing its log, or opening it
 * for an upgrade. The registry part writes the database first and changes the rows in memory only
 * once that has succeeded. The manager part looks a row up by index, connects through its single
 * connection m_conn, and asks for the set's admin password before an existing set is replaced,
 * compacted or upgraded. File sets are rebuilt in a separate file that takes the old one's place
 * at the end, while server sets are dropped and created by statements run from master. Failures
 * are shown to the user where they happen, and the methods then return false.
 */
#include "maintenance/AccountSetManager.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/app/DMForm.h"
#include "core/app/Login.h"
#include "core/app/PasswordForms.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Catalogue.h"
#include "core/db/Transaction.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/DateText.h"
#include "maintenance/ZT_CreateDB.h"

namespace jxc {

namespace {

const QString kTip = QStringLiteral("提示：");
const QString kEmptyText = QStringLiteral("");  // an empty text, not null: MC is the key

void warn(const QString& text, const QString& title = kTip) { ShowWarning(text, title); }

// The override cursor calls need a GUI application object. The cast also gives null when there is
// no application object at all, so the answer is then false.
bool hasGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// A column the result does not have reads as a null text instead of failing.
QString text(const QueryResult& r, const QVariantList& row, const char* c) {
  const int i = r.columnIndex(QLatin1String(c));
  return i < 0 ? QString() : row[i].toString();
}

// Def stands in for a missing column, for NULL and for a value that is not an integer. An empty
// LineNo thus becomes 1 in Load, while an empty DBType becomes 0.
int number(const QueryResult& r, const QVariantList& row, const char* c, int def) {
  const int i = r.columnIndex(QLatin1String(c));
  if (i < 0 || row[i].isNull()) return def;
  bool ok = false;
  const int n = row[i].toInt(&ok);
  return ok ? n : def;
}

// The side files go with the main file: SQLite could otherwise take a leftover journal for that of
// a new file of the same name. Files that do not exist are passed over.
void removeSqliteFile(const QString& path) {
  for (const QString& f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
    QFile::remove(f);
}

// Renames From over To in one step (the same file system); when that is not possible the
// file is first copied beside To and that copy renamed over it, so To is never missing.
bool replaceFile(const QString& from, const QString& to, QString* error) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return true;
  // The copy lies beside To and so on the same file system, where the second rename can work even
  // though the first one could not.
  const QString sibling = to + QStringLiteral(".part");
  // QFile::copy does not overwrite, so a remainder of an earlier attempt has to go first.
  QFile::remove(sibling);
  if (!QFile::copy(from, sibling) ||
      std::rename(QFile::encodeName(sibling).constData(), QFile::encodeName(to).constData()) != 0) {
    QFile::remove(sibling);
    *error = QStringLiteral("无法用") + from + QStringLiteral("替换") + to;
    return false;
  }
  // After the copy From still exists, unlike after a plain rename; callers expect it to be gone in
  // both cases.
  QFile::remove(from);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Registry rows

const QStringList& AccountSetRegistry::Columns() {
  // Also the list of what SetValue accepts: the column name is put into the SQL text, so only
  // names from here may get that far. XH is missing because row order is kept by InsertRow and
  // DeleteRow alone.
  static const QStringList c = {"MC",     "RQ",       "DBType",  "DBName1", "DBName2", "ServerName",
                                "UserID", "UserPass", "TimeOut", "LineNo",  "Default", "Detail"};
  return c;
}

QString AccountSetRegistry::NewDatabaseName(const QDate& workingDate) {
  // An invalid date falls back to day zero of the Delphi calendar and gives "MyDB18991230"; 5
  // March 2024 gives "MyDB20240305".
  const QDate d = workingDate.isValid() ? workingDate : QDate(1899, 12, 30);
  return QStringLiteral("MyDB") + d.toString(QStringLiteral("yyyyMMdd"));
}

bool AccountSetRegistry::Load(QString* error) {
  // The rows are cleared before the query, so after a failed load the registry is empty and does
  // not show outdated rows.
  m_rows.clear();
  try {
    // The rowid is fetched first and read as v[0]. It identifies the row in later updates and
    // deletes, since both MC and XH can change.
    const QueryResult r =
        m_db.query(QStringLiteral("select rowid as RID_,* from GG_ZT order by XH"));
    for (const QVariantList& v : r.rows) {
      RegistryRow row;
      row.rowId = v[0].toLongLong();
      row.xh = number(r, v, "XH", 0);
      row.mc = text(r, v, "MC");
      row.rq = TextToDate(text(r, v, "RQ"));
      row.dbType = number(r, v, "DBType", 0);
      row.dbName1 = text(r, v, "DBName1");
      row.dbName2 = text(r, v, "DBName2");
      row.serverName = text(r, v, "ServerName");
      row.userId = text(r, v, "UserID");
      row.userPass = text(r, v, "UserPass");
      row.timeOut = number(r, v, "TimeOut", 0);
      row.lineNo = number(r, v, "LineNo", 1);
      row.isDefault = number(r, v, "Default", 0);
      row.detail = text(r, v, "Detail");
      m_rows << row;
    }
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  return true;
}

int AccountSetRegistry::indexOf(const QString& name) const {
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].mc == name) return i;
  return -1;
}

// The row holds the password in its protected form, as SetValue stored it; this turns it back into
// the text a server login needs. The index is not checked here.
QString AccountSetRegistry::plainPassword(int i) const {
  return RevealSecret(m_rows[i].userPass, LegacySecret::Plain);
}

// Returns the index of the row to edit: the new one, or the existing row that still has no name,
// because only one unnamed row may exist at a time. Returns -1 when the insert fails, and the list
// in memory is then unchanged.
int AccountSetRegistry::InsertRow(const QDate& workingDate) {
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].mc.isEmpty()) {
      warn(QStringLiteral("[账套名称]没有填写！"));
      return i;
    }
  // Defaults for both kinds of set are filled in, so the user can switch DBType without starting
  // over. On 5 March 2024 the server database is "MyDB20240305" and the file "MyDB20240305.mdb".
  RegistryRow row;
  row.xh = int(m_rows.size()) + 1;
  row.rq = QDate::currentDate();
  row.timeOut = 15;
  row.lineNo = 1;
  row.isDefault = 0;
  row.dbType = 0;
  row.serverName = QStringLiteral("127.0.0.1");
  row.userId = QStringLiteral("sa");
  row.dbName2 = NewDatabaseName(workingDate);
  row.dbName1 = row.dbName2 + QStringLiteral(".mdb");
  const SqlDialect& d = m_db.dialect();
  try {
    // LineNo and Default are quoted through the dialect because they can clash with SQL keywords.
    m_db.exec(QStringLiteral("insert into GG_ZT(XH,MC,RQ,DBType,DBName1,DBName2,ServerName,UserID,"
                             "UserPass,TimeOut,") +
                  d.quoteName(QStringLiteral("LineNo")) + QLatin1Char(',') +
                  d.quoteName(QStringLiteral("Default")) +
                  QStringLiteral(",Detail) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {row.xh, kEmptyText, DateTimeToText(row.rq.startOfDay()), row.dbType, row.dbName1,
               row.dbName2, row.serverName, row.userId, kEmptyText, row.timeOut, row.lineNo,
               row.isDefault, kEmptyText});
    row.rowId = m_db.lastInsertId().toLongLong();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("保存"), e.text(), nullptr, kTip);
    return -1;
  }
  m_rows << row;
  return int(m_rows.size()) - 1;
}

bool AccountSetRegistry::DeleteRow(int i) {
  if (i < 0 || i >= m_rows.size()) return false;
  try {
    // The deletion and the renumbering belong to one transaction, so XH in the table is not left
    // with a gap if an update fails.
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from GG_ZT where rowid=?"), {m_rows[i].rowId});
    // XH counts from 1 and the index from 0, so the row at index k had XH k+1 and moves up to k.
    // With five rows and i = 1, the rows at 2, 3 and 4 receive XH 2, 3 and 4.
    for (int k = i + 1; k < m_rows.size(); ++k)
      m_db.exec(QStringLiteral("update GG_ZT set XH=? where rowid=?"), {k, m_rows[k].rowId});
    tx.commit();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("删除"), e.text(), nullptr, kTip);
    return false;
  }
  m_rows.remove(i);
  // The same renumbering in memory. The rows have already moved down by one here, hence k + 1
  // rather than k.
  for (int k = i; k < m_rows.size(); ++k) m_rows[k].xh = k + 1;
  return true;
}

// Puts one stored value into the matching field. A name that matches nothing is ignored; SetValue
// has refused unknown columns before it calls this.
void AccountSetRegistry::setInRow(RegistryRow& r, const QString& c, const QVariant& v) {
  if (c == QLatin1String("MC"))
    r.mc = v.toString();
  else if (c == QLatin1String("RQ"))
    r.rq = v.toDate();
  else if (c == QLatin1String("DBType"))
    r.dbType = v.toInt();
  else if (c == QLatin1String("DBName1"))
    r.dbName1 = v.toString();
  else if (c == QLatin1String("DBName2"))
    r.dbName2 = v.toString();
  else if (c == QLatin1String("ServerName"))
    r.serverName = v.toString();
  else if (c == QLatin1String("UserID"))
    r.userId = v.toString();
  else if (c == QLatin1String("UserPass"))
    r.userPass = v.toString();
  else if (c == QLatin1String("TimeOut"))
    r.timeOut = v.toInt();
  else if (c == QLatin1String("LineNo"))
    r.lineNo = v.toInt();
  else if (c == QLatin1String("Default"))
    r.isDefault = v.toInt();
  else if (c == QLatin1String("Detail"))
    r.detail = v.toString();
}

// Checks and converts the value for its column, writes it, and only then updates the row in
// memory. On false, both the table and the row keep their old value.
bool AccountSetRegistry::SetValue(int i, const QString& column, const QVariant& value) {
  if (i < 0 || i >= m_rows.size() || !Columns().contains(column)) return false;
  QVariant stored = value;
  // A null QString would be bound as SQL NULL, so it is replaced by an empty text.
  if (value.typeId() == QMetaType::QString && value.toString().isNull()) stored = kEmptyText;
  if (column == QLatin1String("UserPass")) {
    // An empty result for a password that was not empty means it could not be protected. Clearing
    // the password with an empty text is still allowed.
    stored = ProtectSecret(value.toString());
    if (stored.toString().isEmpty() && !value.toString().isEmpty()) {
      // Without the installation key the password could not be given back later.
      warn(QStringLiteral("保存失败！原因：本机的密钥文件") + SecretKeyFile() +
           QStringLiteral("无法建立，密码没有保存。"));
      return false;
    }
  } else if (column == QLatin1String("RQ")) {
    const QDate d = value.toDate();
    if (!d.isValid()) {
      warn(QStringLiteral("[建账日期]不是合法的日期！"));
      return false;
    }
    stored = DateTimeToText(d.startOfDay());
  } else if (column == QLatin1String("DBType") || column == QLatin1String("TimeOut") ||
             column == QLatin1String("LineNo") || column == QLatin1String("Default")) {
    const QString title = column == QLatin1String("TimeOut")   ? QStringLiteral("链接超时(秒)")
                          : column == QLatin1String("LineNo")  ? QStringLiteral("解析线路")
                          : column == QLatin1String("Default") ? QStringLiteral("黙认账套")
                                                               : QStringLiteral("数据库类型");
    bool ok = false;
    // Blanks around the number are accepted, so " 3 " is stored as 3.
    const int n = value.toString().trimmed().toInt(&ok);
    if (!ok) {
      warn(QStringLiteral("[") + title + QStringLiteral("]的值[") + value.toString() +
           QStringLiteral("]不是合法的整数！"));
      return false;
    }
    // LineNo must be 1 to 5 and DBType 0 or 1. TimeOut and Default take any integer here; the
    // timeout is adjusted by EffectiveTimeout when a connection is made.
    const bool inRange = column == QLatin1String("LineNo")   ? n >= 1 && n <= 5
                         : column == QLatin1String("DBType") ? n == 0 || n == 1
                                                             : true;
    if (!inRange) {
      warn(QStringLiteral("[") + title + QStringLiteral("]的值[") + value.toString() +
           (column == QLatin1String("LineNo") ? QStringLiteral("]超出允许范围[1 - 5]！")
                                              : QStringLiteral("]超出允许范围[0 - 1]！")));
      return false;
    }
    stored = n;
  }
  const SqlDialect& d = m_db.dialect();
  // Any value other than 0 makes this row the default, and the other names then lose the mark.
  // Setting 0 touches this row only, so having no default is possible.
  const bool clearsOthers = column == QLatin1String("Default") && stored.toInt() != 0;
  try {
    // Setting one default and clearing the others are committed together, so a failure between the
    // two statements does not leave two names marked.
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("update GG_ZT set ") + d.quoteName(column) +
                  QStringLiteral("=? where rowid=?"),
              {stored, m_rows[i].rowId});
    if (clearsOthers)
      m_db.exec(QStringLiteral("update GG_ZT set ") + d.quoteName(QStringLiteral("Default")) +
                    QStringLiteral("=0 where MC<>?"),
                {m_rows[i].mc});
    tx.commit();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("保存"), e.text(), nullptr, kTip);
    return false;
  }
  // RQ is kept in memory as a date but in the table as text, so the original value is passed for
  // it. The other columns take the converted value, for UserPass the protected one.
  setInRow(m_rows[i], column, column == QLatin1String("RQ") ? QVariant(value.toDate()) : stored);
  if (clearsOthers)
    for (RegistryRow& r : m_rows)
      if (r.mc != m_rows[i].mc) r.isDefault = 0;
  return true;
}

// ---------------------------------------------------------------------------------------
// Manager

AccountSetManager::AccountSetManager(Database& registry) : m_zt(registry), m_registry(registry) {}

AccountSetManager::~AccountSetManager() { m_conn.close(); }

// A yesNo callback, when set, answers in place of the dialog, so the manager can run without one.
bool AccountSetManager::ask(const QString& text, const QString& title) const {
  if (m_ask.yesNo) return m_ask.yesNo(text, title);
  return AskYesNo(text, title);
}

QString AccountSetManager::BackupFolder() { return ProgramFolder() + QStringLiteral("backup/"); }

bool AccountSetManager::IsDatabaseName(const QString& name) {
  // The name becomes part of statements and of file names. A dot is refused in addition to the
  // identifier rule, so "a.b" is no database name.
  return IsSqlIdentifier(name) && !name.contains(QLatin1Char('.'));
}

QString AccountSetManager::MachineNameSql() {
  return QStringLiteral("select SERVERPROPERTY(") + QuotedStr(QStringLiteral("MachineName")) +
         QLatin1Char(')');
}

QString AccountSetManager::DatabaseExistsSql(const QString& name) {
  // The name is a quoted text here and not a bracketed identifier. The query is run on a
  // connection to master, where sysdatabases lives.
  return QStringLiteral("select * from sysdatabases where name=") + QuotedStr(name);
}

QString AccountSetManager::DropDatabaseSql(const QString& name) {
  return QStringLiteral("Drop DATABASE ") + SqlDialect::For(DbKind::SqlServer).quoteName(name);
}

// Builds the statement with a data file and a log file named after the database. Folder
// "D:/app/DATA" and name "MyDB20240305" give "D:/app/DATA/MyDB20240305.mdf" and the same path
// ending in ".Ldf". A folder that already ends in a slash of either kind gets no second one.
QString AccountSetManager::CreateDatabaseSql(const QString& name, const QString& dataFolder) {
  const QString n = SqlDialect::For(DbKind::SqlServer).quoteName(name);
  QString folder = dataFolder;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) &&
      !folder.endsWith(QLatin1Char('\\')))
    folder += QLatin1Char('/');
  return QStringLiteral("Create DATABASE ") + n + QStringLiteral(" ON PRIMARY") +
         QStringLiteral(" (NAME=") + n + QStringLiteral(",FILENAME=") +
         QuotedStr(folder + name + QStringLiteral(".mdf")) + QStringLiteral(",Size=50MB") +
         QStringLiteral(",MAXSize=UNLIMITED") + QStringLiteral(",FILEGROWTH=5MB)") +
         QStringLiteral(" LOG ON ") + QStringLiteral(" (NAME=") + n + QStringLiteral("_LOG") +
         QStringLiteral(",FILENAME=") + QuotedStr(folder + name + QStringLiteral(".Ldf")) +
         QStringLiteral(",Size=25MB") + QStringLiteral(",MAXSize=UNLIMITED") +
         QStringLiteral(",FILEGROWTH=5MB)");
}

QStringList AccountSetManager::ClearLogSql(const QString& name) {
  const QString n = SqlDialect::For(DbKind::SqlServer).quoteName(name);
  // The order matters: the log is emptied first, because shrinking can only give back space that
  // is no longer used.
  return {QStringLiteral("backup log ") + n + QStringLiteral(" with no_log"),
          QStringLiteral("dbcc shrinkdatabase(") + n + QLatin1Char(')')};
}

// With open false it only checks that the file exists, reports its path and closes m_conn.
// CompactAccessDB uses this to learn the path before it opens anything.
bool AccountSetManager::ConnectAccessDB(const QString& dbName1, bool open, QString* path) {
  if (dbName1.trimmed().isEmpty()) {
    warn(QStringLiteral("[数据库]没有填写！"));
    return false;
  }
  const QString file = AccountSetFilePath(dbName1);
  // The path is handed out before the existence check, so the caller has it even when the file
  // turns out to be missing.
  if (path) *path = file;
  if (!QFileInfo::exists(file)) {
    warn(QStringLiteral("数据库") + file + QStringLiteral("不存在！"));
    return false;
  }
  // The earlier connection is given up only after the checks, but also when nothing is to be
  // opened.
  m_conn.close();
  if (!open) return true;
  try {
    m_conn.openSqlite(file, false);
  } catch (const DbError& e) {
    ShowWarning(QStringLiteral("数据库链接失败！原因：") + e.text(), QStringLiteral("提示"));
    return false;
  }
  return true;
}

// Mode 0 connects to master, for statements that create, drop or maintain a database. Modes 1 and
// 2 connect to the set's own database. Modes 0 and 1 require the user sa or admin, and mode 2,
// used for the upgrade, accepts any user.
bool AccountSetManager::ConnectSQLServerDB(int rowIndex, int mode) {
  const RegistryRow& row = m_registry.row(rowIndex);
  if (row.dbName2.isEmpty() || row.userId.isEmpty() || row.serverName.isEmpty()) {
    const QString item = row.serverName.isEmpty() ? QStringLiteral("服务器")
                         : row.userId.isEmpty()   ? QStringLiteral("用户名")
                                                  : QStringLiteral("数据库");
    warn(QStringLiteral("[") + item + QStringLiteral("]没有填写！"));
    return false;
  }
  if (mode != 2 && row.userId != QLatin1String("sa") && row.userId != QLatin1String("admin")) {
    warn(QStringLiteral("[用户名]必须是[sa]或[admin]！"));
    return false;
  }
  // Mode 0 does not check the name, since it connects to master; callers that put the name into a
  // statement check it themselves.
  if (mode != 0 && !IsDatabaseName(row.dbName2)) {
    warn(QStringLiteral("[数据库]名称[") + row.dbName2 +
         QStringLiteral("]不合法：只能由字母、数字和下划线组成！"));
    return false;
  }
  m_conn.close();
  BusyCursor wait;
  SetServiceLine(row.lineNo);
  // The name is resolved in a local copy, so the registry row keeps what the user entered.
  QString server = row.serverName;
  if (ResolveServerName(server)) return false;
  SqlServerParams p;
  p.server = server;
  p.database = mode == 0 ? QStringLiteral("master") : row.dbName2;
  p.userId = row.userId;
  p.password = m_registry.plainPassword(rowIndex);  // sent as stored, no md5 or prefix
  p.timeoutSeconds = EffectiveTimeout(row.timeOut);
  try {
    m_conn.openSqlServer(p);
  } catch (const DbError& e) {
    warn(QStringLiteral("数据库连接失败！原因：") + e.text());
    return false;
  }
  return true;
}

// Strict decides what happens when the stored password cannot be read: the upgrade stops, while
// creating and compacting go on without the question. Returns true when the caller may continue.
bool AccountSetManager::confirmAdminPassword(Database& db, const QString& setName, bool strict) {
  QString stored;
  try {
    stored = db.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString();
  } catch (const DbError& e) {
    if (strict) {
      warn(QStringLiteral("数据库不是可以识别的账套，不能核对账套[") + setName +
           QStringLiteral("]的管理员密码！原因：") + e.text());
      return false;
    }
    // Not a readable account set: nothing in it can be checked; a file set is kept in
    // the backup folder anyway.
    return true;
  }
  QString typed;
  const QString prompt =
      QStringLiteral("请输入账套[") + setName + QStringLiteral("]的管理员(admin)密码：");
  // Without a password callback the answer counts as cancelled. Cancelling returns false with no
  // message.
  if (!m_ask.password || !m_ask.password(prompt, &typed)) return false;
  try {
    if (MatchLoginPassword(db, true, QStringLiteral("000"), typed, stored)) return true;
  } catch (const DbError& e) {
    warn(e.text());
    return false;
  }
  warn(QStringLiteral("[管理员密码]不正确！"));
  return false;
}

// True, after a warning, when the path is the file the program is logged in to. A main connection
// that is closed or goes to a server cannot clash with a file.
bool AccountSetManager::inUseByMain(const QString& path) const {
  const Database& main = DM().MainConnection;
  if (!main.isOpen() || main.dialect().isSqlServer()) return false;
  // Canonical paths are compared, so a link or a differently written path to the same file is
  // recognised too.
  if (QFileInfo(main.fileName()).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
    return false;
  warn(QStringLiteral("数据库") + path +
       QStringLiteral("正在使用中(当前登录的账套)，不能进行此操作！"));
  return true;
}

// The table definitions come from the registry database, not from the account set being worked on.
bool AccountSetManager::loadCatalogue(Catalogue* cat) {
  QString why;
  if (cat->loadFromDatabase(m_zt.qtDatabase(), &why)) return true;
  warn(QStringLiteral("读取表目录失败！原因：") + why);
  return false;
}

bool AccountSetManager::createAccessDB(int rowIndex, bool demo, const Catalogue& cat,
                                       QStringList* skipped) {
  const RegistryRow& row = m_registry.row(rowIndex);
  if (row.dbName1.trimmed().isEmpty()) {
    warn(QStringLiteral("[数据库文件]没有填写！"));
    return false;
  }
  const QString path = AccountSetFilePath(row.dbName1);
  const bool exists = QFileInfo::exists(path);
  // Before any work on an existing file the user confirms, the file must not be the one in use,
  // and its admin password must match. A file that does not open as SQLite skips the password
  // question.
  if (exists) {
    if (!ask(QStringLiteral("数据库") + path + QStringLiteral("已存在，您确信要重新创建吗?")))
      return false;
    if (inUseByMain(path)) return false;
    Database old;
    bool opened = true;
    try {
      old.openSqlite(path, false);
    } catch (const DbError&) {
      opened = false;
    }
    if (opened && !confirmAdminPassword(old, row.mc)) return false;
  }
  // The new set is built beside the old one and only takes its place when it is whole.
  const QString temp = path + QStringLiteral(".new");
  removeSqliteFile(temp);
  AccountSetFileOptions opt;
  opt.demo = demo;
  opt.cmMax = m_cmMax;
  opt.shareDataFolder = ProgramFolder() + QStringLiteral("ShareDATA");
  // The question comes up in the middle of the creation, under the wait cursor. That cursor is
  // taken off while the dialog is open and set again afterwards, so the calls stay balanced.
  opt.askContinue = [this](const QString& message) {
    if (hasGui()) QApplication::restoreOverrideCursor();
    const bool go = ask(message);
    if (hasGui()) QApplication::setOverrideCursor(Qt::WaitCursor);
    return go;
  };
  CreateResult r;
  {
    BusyCursor wait;
    r = CreateAccountSetFile(temp, cat, opt);
  }
  if (r.stopped) {  // declined after a failure: its question was the message
    removeSqliteFile(temp);
    return false;
  }
  // Not ok with no table named means the creation failed as a whole. When single tables are named,
  // the file is still used and they are reported through skipped.
  if (!r.ok && r.failedTables.isEmpty()) {
    removeSqliteFile(temp);
    ShowWarning(QStringLiteral("创建数据库失败！原因：") + r.message(), kTip);
    return false;
  }
  QString why;
  if (exists) {
    // A copy of the old file must exist before it is replaced. "a.mdb" is kept as
    // "a.mdb(20240305142530).old", with the second in the name to tell repeated runs apart. If the
    // copy fails, the old file stays in place and the new one is dropped.
    const QString kept = BackupFolder() + QFileInfo(path).fileName() + QLatin1Char('(') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral(").old");
    // The old file with its journal, if one was left by a program that did not close it.
    const bool wal = QFileInfo::exists(path + QStringLiteral("-wal"));
    if (!QDir().mkpath(BackupFolder()) || !QFile::copy(path, kept) ||
        (wal && !QFile::copy(path + QStringLiteral("-wal"), kept + QStringLiteral("-wal")))) {
      removeSqliteFile(temp);
      ShowWarning(QStringLiteral("创建数据库失败！原因：无法把原数据库保存到") + kept, kTip);
      return false;
    }
  }
  if (!replaceFile(temp, path, &why)) {
    removeSqliteFile(temp);
    ShowWarning(QStringLiteral("创建数据库失败！原因：") + why, kTip);
    return false;
  }
  QFile::remove(path + QStringLiteral("-wal"));  // none of the old file's journal may stay
  QFile::remove(path + QStringLiteral("-shm"));
  *skipped = r.failedTables;
  // Leaves m_conn open on the new set.
  return ConnectAccessDB(row.dbName1, true);
}

bool AccountSetManager::createSqlServerDB(int rowIndex, bool demo, const Catalogue& cat,
                                          QStringList* skipped) {
  const RegistryRow row = m_registry.row(rowIndex);
  // Checked here because the connection to master in the next step does not check the name, which
  // goes into the create and drop statements.
  if (!IsDatabaseName(row.dbName2)) {
    warn(QStringLiteral("[数据库]名称[") + row.dbName2 +
         QStringLiteral("]不合法：只能由字母、数字和下划线组成！"));
    return false;
  }
  if (!ConnectSQLServerDB(rowIndex, 0)) return false;
  try {
    // The data files are placed in this program's DATA folder, but the server resolves that path
    // on its own machine. The two only agree when the program runs on the server's computer.
    const QString machine = m_conn.scalar(MachineNameSql()).toString();
    if (machine != Pub_HostName.toUpper()) {
      ShowWarning(QStringLiteral("请在服务器(即SQLServer所在的计算机)上执行创建数据的操作！"),
                  QStringLiteral("提示"));
      return false;
    }
  } catch (const DbError& e) {
    ShowWarning(QStringLiteral("创建数据库失败！原因：") + e.text(), kTip);
    return false;
  }
  if (!ask(QStringLiteral("您确信要新建数据库吗?"))) return false;
  try {
    if (!m_conn.query(DatabaseExistsSql(row.dbName2)).rows.isEmpty()) {
      if (!ask(QStringLiteral("数据库") + row.dbName2 +
               QStringLiteral("已存在，您确信要重新创建吗?")))
        return false;
      {
        // This second connection exists only for the password check and is confined to the block:
        // SQL Server refuses to drop a database that is still in use.
        Database old;
        SqlServerParams p;
        QString server = row.serverName;
        ResolveServerName(server);
        p.server = server;
        p.database = row.dbName2;
        p.userId = row.userId;
        p.password = m_registry.plainPassword(rowIndex);
        p.timeoutSeconds = EffectiveTimeout(row.timeOut);
        bool opened = true;
        try {
          old.openSqlServer(p);
        } catch (const DbError&) {
          opened = false;
        }
        if (opened && !confirmAdminPassword(old, row.mc)) return false;
      }
      m_conn.exec(DropDatabaseSql(row.dbName2));
    }
    BusyCursor wait;
    m_conn.exec(CreateDatabaseSql(row.dbName2, ProgramFolder() + QStringLiteral("DATA")));
  } catch (const DbError& e) {
    ShowWarning(QStringLiteral("创建数据库失败！原因：") + e.text(), kTip);
    return false;
  }
  // The new database exists now, so m_conn moves from master to it, and the tables are created
  // there.
  if (!ConnectSQLServerDB(rowIndex, 1)) return false;
  AccountSetCreator creator(m_conn.qtDatabase(), cat, DbKind::SqlServer);
  creator.setSizeMatrixColumns(m_cmMax);
  creator.setContinueQuestion([this](const QString& m) { return ask(m); });
  CreateResult r;
  {
    BusyCursor wait;
    r = creator.CreateTable();
  }
  if (r.stopped) return false;
  CreateResult s;
  {
    BusyCursor wait;
    s = creator.InputData(demo, ProgramFolder() + QStringLiteral("ShareDATA"));
  }
  if (s.stopped) return false;
  *skipped = r.failedTables + s.failedTables;
  // Each phase is judged by itself: one that failed without naming tables ends the creation. Two
  // tables failed in the first phase and one in the second still count as success, with three
  // names in skipped.
  if ((!r.ok && r.failedTables.isEmpty()) || (!s.ok && s.failedTables.isEmpty())) {
    ShowWarning(QStringLiteral("创建数据库失败！原因：") + r.message() + s.message(), kTip);
    return false;
  }
  return true;
}

bool AccountSetManager::CreateAccountSet(int rowIndex, bool demo, bool sqlServer,
                                         const QString& buttonCaption) {
  if (rowIndex < 0 || rowIndex >= m_registry.count()) return false;
  m_conn.close();
  Catalogue cat;
  // Loaded before anything is asked or changed, so an unreadable catalogue leaves the existing set
  // alone.
  if (!loadCatalogue(&cat)) return false;
  QStringList skipped;
  const bool ok = sqlServer ? createSqlServerDB(rowIndex, demo, cat, &skipped)
                            : createAccessDB(rowIndex, demo, cat, &skipped);
  if (!ok) return false;
  QString msg = buttonCaption + QStringLiteral("成功！");
  // Skipped tables do not make the result false; they are listed in the message, which then
  // carries a warning icon.
  if (!skipped.isEmpty())
    msg +=
        QStringLiteral("\r\n但以下表没有创建或没有导入数据：") + skipped.join(QStringLiteral("、"));
  ShowBox(nullptr, msg, kTip, skipped.isEmpty() ? MsgIcon::Information : MsgIcon::Warning);
  return true;
}

// On true, m_conn stays open on the set for the upgrade that follows. A wrong or cancelled
// password closes it again.
bool AccountSetManager::ConnectForUpgrade(int rowIndex, bool sqlServer) {
  if (rowIndex < 0 || rowIndex >= m_registry.count()) return false;
  const RegistryRow& row = m_registry.row(rowIndex);
  const bool connected =
      sqlServer ? ConnectSQLServerDB(rowIndex, 2) : ConnectAccessDB(row.dbName1, true);
  if (!connected) return false;
  if (confirmAdminPassword(m_conn, row.mc, true)) return true;
  m_conn.close();
  return false;
}

bool AccountSetManager::CompactAccessDB(int rowIndex) {
  if (rowIndex < 0 || rowIndex >= m_registry.count()) return false;
  const RegistryRow& row = m_registry.row(rowIndex);
  if (!ask(QStringLiteral("您确信要压缩修复数据库吗？"))) return false;
  QString path;
  if (!ConnectAccessDB(row.dbName1, false, &path)) return false;
  if (inUseByMain(path)) return false;
  const QString temp = BackupFolder() + QStringLiteral("temp.mdb");
  // Common exit for failures. The connection is closed before the temporary file is removed, and
  // the false it returns lets callers write "return fail(...)".
  auto fail = [&](const QString& why) {
    m_conn.close();
    removeSqliteFile(temp);
    ShowWarning(QStringLiteral("压缩修复数据库失败，原因：") + why, kTip);
    return false;
  };
  try {
    m_conn.openSqlite(path, false);
  } catch (const DbError& e) {
    return fail(e.text());
  }
  if (!confirmAdminPassword(m_conn, row.mc)) {
    m_conn.close();
    return false;
  }
  BusyCursor wait;
  // VACUUM INTO refuses a target that already has content, so a leftover has to go first.
  removeSqliteFile(temp);
  try {
    // Writes a compacted copy and leaves the account set's own file unchanged until the check
    // below has passed.
    m_conn.exec(QStringLiteral("VACUUM INTO ?"), {temp});
  } catch (const DbError& e) {
    return fail(e.text());
  }
  m_conn.close();
  // SQLite removes the journal when the last connection closes. If it is still there, another
  // program is taken to have the file open, and replacing the file would cut that program off from
  // the new one.
  if (QFileInfo::exists(path + QStringLiteral("-wal")))
    return fail(QStringLiteral("数据库正被其他程序使用"));
  {
    Database check;
    try {
      check.openSqlite(temp, false);
      // The check returns the single text "ok" for a sound file and otherwise a description of the
      // damage, which becomes the reason shown.
      const QString result = check.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
      if (result != QLatin1String("ok")) throw DbError(DbErrorKind::Other, result);
      // The WAL mode is recorded in the database file, so it goes along when the file is renamed
      // into place.
      check.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const DbError& e) {
      // Closed before fail removes the temporary file this connection has open.
      check.close();
      return fail(e.text());
    }
  }
  QString why;
  if (!replaceFile(temp, path, &why)) return fail(why);
  // The file itself has moved away by now; this clears side files that the check may have left
  // under the temporary name.
  removeSqliteFile(temp);
  ShowBox(nullptr, QStringLiteral("压缩修复数据库成功！"), kTip);
  return true;
}

bool AccountSetManager::ClearSqlServerLog(int rowIndex) {
  if (rowIndex < 0 || rowIndex >= m_registry.count()) return false;
  const RegistryRow row = m_registry.row(rowIndex);
  if (!IsDatabaseName(row.dbName2)) {
    warn(QStringLiteral("[数据库]名称[") + row.dbName2 +
         QStringLiteral("]不合法：只能由字母、数字和下划线组成！"));
    return false;
  }
  // The connection goes to master, as both statements name their database themselves.
  if (!ConnectSQLServerDB(rowIndex, 0)) return false;
  if (!ask(QStringLiteral("您确信客户端已经全部退出了吗?"), kTip)) return false;
  try {
    BusyCursor wait;
    for (const QString& s : ClearLogSql(row.dbName2)) m_conn.exec(s);
  } catch (const DbError& e) {
    ShowWarning(QStringLiteral("清除数据库日志失败！原因：") + e.text(), kTip);
    return false;
  }
  ShowBox(nullptr, QStringLiteral("清除数据库日志成功！"), kTip);
  return true;
}

}  // namespace jxc
