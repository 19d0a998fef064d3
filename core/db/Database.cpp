/*
 * Carries SQL from callers to SQLite or SQL Server over one named Qt connection and turns driver
 * failures into DbError. A statement is prepared from the dialect's rewritten text, gets its
 * values bound, runs, and is then read out as a count, rows, a single value or a live query.
 * Opening stores its parameters first, so a lost connection can be opened again with them.
 * Transactions are counted by depth: the driver sees one BEGIN and one COMMIT or ROLLBACK, and the
 * inner levels only move the counter or doom the whole. Qt handles and queries on the connection
 * must be gone before it is removed by name, which decides the order of many steps here.
 */
#include "core/db/Database.h"

#include <sqlite3.h>

#include <QAtomicInteger>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/db/AccessFunctions.h"
#include "core/db/SqlRewrite.h"

namespace jxc {

namespace {
// Gives each Database object its own Qt connection name (the first is jxc_db_1). Relaxed order is
// enough because only the uniqueness of the number matters.
QAtomicInteger<quint64> g_connectionSerial;

// ODBC attribute values in braces when they could break the string apart.
QString OdbcValue(const QString& v) {
  // Blanks at either end also call for braces, since they would otherwise not survive as part of
  // the value.
  if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('{')) &&
      !v.contains(QLatin1Char('}')) && v.trimmed() == v)
    return v;
  QString e = v;
  // Inside braces a closing brace is written twice, so a;b} becomes {a;b}}}.
  e.replace(QLatin1Char('}'), QStringLiteral("}}"));
  return QLatin1Char('{') + e + QLatin1Char('}');
}
}  // namespace

// Positional values go by index from 0. Named ones get the colon that Qt's placeholders carry, so
// the keys "id" and ":id" both bind :id.
void SqlArgs::bindTo(QSqlQuery& q, const SqlDialect& dialect) const {
  for (int i = 0; i < m_pos.size(); ++i) q.bindValue(i, dialect.bindValue(m_pos[i]));
  for (auto it = m_named.cbegin(); it != m_named.cend(); ++it) {
    const QString key =
        it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
    q.bindValue(key, dialect.bindValue(it.value()));
  }
}

// When a join returns the same name twice, the first column wins; read the later one by its index.
int QueryResult::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString QuotedStr(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Accepts Item and dbo.Item; an empty name, 1a, a.b.c and names with blanks or quotes fail. The
// expression is compiled once and shared by later calls.
bool IsSqlIdentifier(const QString& name) {
  static const QRegularExpression re(
      QStringLiteral(R"(^(?:[A-Za-z_][A-Za-z0-9_]*\.)?[A-Za-z_][A-Za-z0-9_]*$)"));
  return re.match(name).hasMatch();
}

Database::Database()
    : m_name(QStringLiteral("jxc_db_%1").arg(g_connectionSerial.fetchAndAddRelaxed(1) + 1)) {}

Database::~Database() {
  close();
  if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
}

// The false keeps Qt from opening a closed connection just because someone asks for it. The
// returned handle counts as a use of the connection, so let go of it before close() or reopen().
QSqlDatabase Database::qtDatabase() const { return QSqlDatabase::database(m_name, false); }

bool Database::isOpen() const { return QSqlDatabase::contains(m_name) && qtDatabase().isOpen(); }

// The driver hands its handle over as a QVariant holding a sqlite3*; the type name is compared
// before the cast so that another driver's handle is never read as one. The pointer is valid only
// until the connection closes.
sqlite3* Database::sqliteHandle() const {
  if (m_kind != DbKind::Sqlite || !isOpen()) return nullptr;
  const QVariant v = qtDatabase().driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

// A port given in the parameters wins over one written after the comma, but the host is cut at the
// comma either way: server "db1,1433" with port 0 gives SERVER=db1;PORT=1433. User and password
// are left out of the string, because openCurrent passes them to open() separately.
QString Database::OdbcConnectionString(const SqlServerParams& p) {
  QString host = p.server.trimmed();
  QString port = p.port > 0 ? QString::number(p.port) : QString();
  if (const qsizetype comma = host.indexOf(QLatin1Char(',')); comma >= 0) {
    if (port.isEmpty()) port = host.mid(comma + 1).trimmed();
    host = host.left(comma).trimmed();
  }
  QString s = QStringLiteral("DRIVER={FreeTDS};SERVER=") + OdbcValue(host) + QLatin1Char(';');
  if (!port.isEmpty()) s += QStringLiteral("PORT=") + OdbcValue(port) + QLatin1Char(';');
  s += QStringLiteral("DATABASE=") + OdbcValue(p.database) + QLatin1Char(';');
  if (p.userId.isEmpty()) s += QStringLiteral("Trusted_Connection=Yes;");
  s += QStringLiteral("TDS_Version=7.3;ClientCharset=UTF-8;");
  return s;
}

void Database::openSqlite(const QString& file, bool create, int busyTimeoutMs) {
  close();
  m_kind = DbKind::Sqlite;
  m_file = file;
  m_create = create;
  m_busyMs = busyTimeoutMs;
  openCurrent();
}

void Database::openSqlServer(const SqlServerParams& params) {
  close();
  m_kind = DbKind::SqlServer;
  m_server = params;
  openCurrent();
}

// Opens with the stored parameters, for a first opening and for reopen() alike. It clears the
// transaction state, so reopen() has to save the depth beforehand and put it back afterwards.
void Database::openCurrent() {
  if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
  m_txDepth = 0;
  m_txRollbackOnly = false;
  m_txBroken = false;
  // SQLite would create a missing file on opening, so its absence has to be noticed before the
  // driver is involved.
  if (m_kind == DbKind::Sqlite && !m_create && !QFileInfo::exists(m_file))
    throw DbError(DbErrorKind::OpenFailed, QStringLiteral("数据库文件[%1]不存在！").arg(m_file));
  QSqlDatabase db = QSqlDatabase::addDatabase(
      m_kind == DbKind::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), m_name);
  bool opened = false;
  if (m_kind == DbKind::Sqlite) {
    db.setDatabaseName(m_file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyMs));
    opened = db.open();
  } else {
    db.setDatabaseName(OdbcConnectionString(m_server));
    // A time-out of zero or less becomes 15 seconds; the one value serves both login and
    // connection.
    const int t = m_server.timeoutSeconds < 1 ? 15 : m_server.timeoutSeconds;
    db.setConnectOptions(
        QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(t));
    opened = db.open(m_server.userId, m_server.password);
  }
  if (!opened) {
    // The error is copied out first, then the handle is dropped, and only then can the connection
    // be removed without Qt finding it still in use.
    const DbError e(DbErrorKind::OpenFailed, db.lastError().text(),
                    db.lastError().nativeErrorCode());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    throw e;
  }
  db = QSqlDatabase();  // configureSqlite closes and removes the connection on a failure
  if (m_kind == DbKind::Sqlite) configureSqlite();
  // Reached only after a complete opening, so reopen() refuses until one has succeeded. Later
  // failures do not reset it.
  m_everOpened = true;
}

void Database::configureSqlite() {
  sqlite3* h = sqliteHandle();
  if (!h) throw DbError(DbErrorKind::OpenFailed, QStringLiteral("无法取得SQLite连接句柄"));
  // Extended codes tell a moved or deleted file (READONLY_DBMOVED) from a read-only one.
  sqlite3_extended_result_codes(h, 1);
  // Access SQL writes texts in double quotes ("d", "yyyy-mm-dd"); keep SQLite's fallback
  // that reads an unknown double-quoted name as a text.
  sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
  QString err;
  if (!RegisterAccessFunctions(h, &err)) {
    close();
    throw DbError(DbErrorKind::OpenFailed, err);
  }
  QSqlQuery q(qtDatabase());
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=OFF",
                             "PRAGMA case_sensitive_like=OFF", "PRAGMA synchronous=NORMAL"}) {
    if (!q.exec(QString::fromLatin1(pragma))) {
      const DbError e(DbErrorKind::OpenFailed, q.lastError().text(),
                      q.lastError().nativeErrorCode());
      // The query still holds a statement on the connection; it is released before close() removes
      // that connection, and the error was copied before either step.
      q = QSqlQuery();
      close();
      throw e;
    }
  }
}

// Does nothing when there is no connection, so it can be called repeatedly. The inner block ends
// the local handle's life before removeDatabase. The transaction counters stay as they are.
void Database::close() {
  if (!QSqlDatabase::contains(m_name)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(m_name);
}

// Replaces the connection but keeps the callers' nesting. With depth 2 at the time of the loss,
// depth is 2 again afterwards, marked broken and rollback-only, so the two outstanding commit or
// rollback calls still pair up and the outermost commit throws instead of reporting success. This
// holds when the opening fails too.
bool Database::reopen(QString* error) {
  if (!m_everOpened) {
    if (error) *error = QStringLiteral("数据库还没有打开过");
    return false;
  }
  const int depth = m_txDepth;
  close();
  const bool create = m_create;
  FlagGuard createGuard(m_create, false,
                        create);  // a lost file is not silently replaced by an empty one
  bool ok = true;
  try {
    openCurrent();
  } catch (const DbError& e) {
    if (error) *error = e.text();
    ok = false;
  }
  createGuard.restore();
  // Whatever transaction was open died with the old connection.
  m_txDepth = depth;
  m_txBroken = depth > 0;
  m_txRollbackOnly = depth > 0;
  return ok;
}

// Silent when the connection comes back; the statement that met the loss still throws to its own
// caller through fail().
void Database::ReconnectAndReport(Database& db, const DbError&) {
  QString why;
  if (!db.reopen(&why)) {
    MessageRecord r;
    r.title = QStringLiteral("提示");
    r.text = QStringLiteral("重连数据库发生错误：\r") + why;
    r.icon = MsgIcon::Error;
    ShowMessage(r);
  }
}

QString Database::driverSql(const QString& sql) const { return dialect().driverSql(sql); }

// The error is built before the hook runs, and whatever the hook throws is dropped, so the caller
// gets the failure of its own statement. m_inHook stops a statement that fails inside the hook
// from starting the hook again.
void Database::fail(const QSqlError& e, const QString& sql) {
  DbError err = DbError::FromSqlError(e, dialect(), sql);
  if (err.isConnectionLost() && m_lostHook && !m_inHook) {
    FlagGuard inHookGuard(m_inHook, true);
    try {
      m_lostHook(*this, err);
    } catch (...) {
    }
  }
  throw err;
}

QSqlQuery Database::prepare(const QString& sql) {
  // Goes through fail() so that the hook may reconnect for later statements; this one throws
  // regardless.
  if (!isOpen())
    fail(QSqlError(QString(), QStringLiteral("数据库连接失败：连接没有打开"),
                   QSqlError::ConnectionError),
         sql);
  if (m_kind == DbKind::Sqlite) {
    // A deleted or replaced file keeps working on the old inode and would swallow every
    // write; treat it as the lost connection it is.
    int moved = 0;
    if (sqlite3* h = sqliteHandle();
        h && sqlite3_file_control(h, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
      fail(QSqlError(QString(),
                     QStringLiteral("数据库连接失败：数据库文件[%1]已被移走或删除").arg(m_file),
                     QSqlError::ConnectionError),
           sql);
  }
  QSqlQuery q(qtDatabase());
  // Rows are read once from first to last, which spares Qt from caching those already passed.
  q.setForwardOnly(true);
  if (!q.prepare(driverSql(sql))) fail(q.lastError(), sql);
  return q;
}

// Can be called again on the same prepared query with new values. Every run, a SELECT included,
// overwrites m_lastInsertId, so read it directly after the insert. The error carries the text as
// the driver got it, after the rewrite.
void Database::execPrepared(QSqlQuery& q, const SqlArgs& args) {
  args.bindTo(q, dialect());
  if (!q.exec()) fail(q.lastError(), q.lastQuery());
  m_lastInsertId = q.lastInsertId();
}

QSqlQuery Database::run(const QString& sql, const SqlArgs& args) {
  QSqlQuery q = prepare(sql);
  execPrepared(q, args);
  return q;
}

int Database::exec(const QString& sql, const SqlArgs& args) {
  QSqlQuery q = run(sql, args);
  return q.numRowsAffected();
}

QueryResult Database::query(const QString& sql, const SqlArgs& args) {
  QSqlQuery q = run(sql, args);
  QueryResult r;
  const QSqlRecord rec = q.record();
  const int n = rec.count();
  for (int i = 0; i < n; ++i) r.columns << rec.fieldName(i);
  while (q.next()) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << q.value(i);
    r.rows << row;
  }
  // next() returns false both at the end and on an error while fetching; without this test a
  // broken read would pass for a short result.
  if (q.lastError().isValid()) fail(q.lastError(), sql);
  return r;
}

QVariant Database::scalar(const QString& sql, const SqlArgs& args) {
  QSqlQuery q = run(sql, args);
  if (q.next()) return q.value(0);
  if (q.lastError().isValid()) fail(q.lastError(), sql);
  return QVariant();
}

// Prepares the same rewritten text that a real run would use. A column without a declared type
// adds an empty string, so the list stays aligned with the SELECT's columns. SQL that cannot be
// prepared yields an empty list, not an error.
QStringList Database::declaredTypes(const QString& sql) const {
  QStringList out;
  sqlite3* h = sqliteHandle();
  if (!h) return out;
  const QByteArray text = driverSql(sql).toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
    if (st) sqlite3_finalize(st);
    return out;
  }
  const int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) {
    const char* t = sqlite3_column_decltype(st, i);
    out << (t ? QString::fromUtf8(t) : QString());
  }
  sqlite3_finalize(st);
  return out;
}

void Database::begin() {
  if (m_txDepth > 0) {
    ++m_txDepth;
    return;
  }
  if (!isOpen())
    throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("数据库连接失败：连接没有打开"));
  if (m_kind == DbKind::Sqlite) {
    // IMMEDIATE takes the write lock at once, so a busy file waits here under the busy
    // time-out instead of failing halfway through the writes.
    QSqlQuery q(qtDatabase());
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) fail(q.lastError(), QStringLiteral("BEGIN"));
  } else {
    QSqlDatabase db = qtDatabase();
    if (!db.transaction()) fail(db.lastError(), QStringLiteral("BEGIN TRANSACTION"));
  }
  // Set only once the driver has started the transaction: a failed begin leaves depth 0 and
  // nothing to roll back.
  m_txDepth = 1;
  m_txRollbackOnly = false;
  m_txBroken = false;
}

// Only depth 1 reaches the driver. For begin, begin, rollback, commit the depth goes 1, 2, 1, and
// the commit then finds the transaction doomed, rolls it back and throws.
void Database::commit() {
  if (m_txDepth <= 0)
    throw DbError(DbErrorKind::Other, QStringLiteral("提交失败：没有进行中的事务"));
  if (m_txDepth > 1) {
    --m_txDepth;
    return;
  }
  if (m_txRollbackOnly) {
    rollback();
    throw DbError(DbErrorKind::Other, QStringLiteral("事务中有操作失败，全部更改已回滚"));
  }
  if (m_kind == DbKind::Sqlite) {
    QSqlQuery q(qtDatabase());
    if (!q.exec(QStringLiteral("COMMIT"))) {
      // A COMMIT refused by SQLite can leave the transaction open, so it is rolled back here. That
      // comes before fail(), whose hook may reopen the connection: the depth is then already 0 and
      // is not carried over as a broken transaction.
      const QSqlError e = q.lastError();
      q = QSqlQuery();
      rollback();
      fail(e, QStringLiteral("COMMIT"));
    }
  } else {
    QSqlDatabase db = qtDatabase();
    if (!db.commit()) {
      const QSqlError e = db.lastError();
      rollback();
      fail(e, QStringLiteral("COMMIT"));
    }
  }
  m_txDepth = 0;
}

// Without a transaction this does nothing, so a caller may roll back in its error path even after
// commit() already did. An inner rollback undoes nothing yet; it steps the depth down and dooms
// the rest.
void Database::rollback() {
  if (m_txDepth <= 0) return;
  if (m_txDepth > 1) {
    --m_txDepth;
    m_txRollbackOnly = true;
    return;
  }
  m_txDepth = 0;
  m_txRollbackOnly = false;
  // The transaction ended with its connection, and a reopened one has none to roll back, so
  // clearing the state is all that is left.
  if (m_txBroken || !isOpen()) {
    m_txBroken = false;
    return;
  }
  // Errors of the rollback itself are not worth a second message: the caller reports the
  // failure that made it roll back.
  if (m_kind == DbKind::Sqlite) {
    sqlite3* h = sqliteHandle();
    // SQLite ends a transaction by itself after some errors, such as a full disk. Autocommit is
    // then on again and a ROLLBACK would only fail.
    if (h && !sqlite3_get_autocommit(h)) {
      QSqlQuery q(qtDatabase());
      q.exec(QStringLiteral("ROLLBACK"));
    }
  } else {
    qtDatabase().rollback();
  }
}

}  // namespace jxc
