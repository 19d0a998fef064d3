#pragma once
// One database connection of the system: a SQLite file (the "Access" account sets and the
// registry) or SQL Server through QODBC and FreeTDS. Every statement
// goes through here: prepared, with bound parameters, Access SQL rewritten on SQLite,
// failures thrown as DbError, a lost connection handed to the reconnect hook.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>

#include "core/db/DbError.h"
#include "core/db/SqlDialect.h"

struct sqlite3;

namespace jxc {

// Parameters of a statement: positional ("?", in order) or named (":x"; the key may be
// given with or without the colon).
class SqlArgs {
 public:
  SqlArgs() = default;
  SqlArgs(std::initializer_list<QVariant> positional) : m_pos(positional) {}
  SqlArgs(const QVariantList& positional) : m_pos(positional) {}  // NOLINT
  SqlArgs(const QVariantMap& named) : m_named(named) {}           // NOLINT
  const QVariantList& positional() const { return m_pos; }
  const QVariantMap& named() const { return m_named; }
  bool isEmpty() const { return m_pos.isEmpty() && m_named.isEmpty(); }
  // Binds every value as the dialect converts it (date-times, flags).
  void bindTo(QSqlQuery& q, const SqlDialect& dialect) const;

 private:
  QVariantList m_pos;
  QVariantMap m_named;
};

struct QueryResult {
  QStringList columns;
  QList<QVariantList> rows;
  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent
};

struct SqlServerParams {
  QString server;  // host or host,port as stored
  int port = 0;    // 0: the port inside server, else FreeTDS' default
  QString database;
  QString userId;  // empty: integrated security
  QString password;
  int timeoutSeconds = 15;
};

// The one quoting routine for the places where SQL text must carry a literal:
// 'text' with single quotes doubled.
QString QuotedStr(const QString& text);

// True for a plain table or column name (letters, digits, "_", optionally one "owner."
// prefix); names from data are checked with it before they reach SQL text.
bool IsSqlIdentifier(const QString& name);

class Database {
 public:
  using LostConnectionHook = std::function<void(Database&, const DbError&)>;

  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens a SQLite file; a missing file is created only when create is true.
  // Throws DbError (OpenFailed).
  void openSqlite(const QString& file, bool create = false, int busyTimeoutMs = 5000);
  void openSqlServer(const SqlServerParams& params);
  void close();
  bool isOpen() const;
  // Closes and opens again with the last parameters; false and the reason when it fails.
  bool reopen(QString* error = nullptr);

  DbKind kind() const { return m_kind; }
  // Everything that differs by database kind: ask this instead of testing the kind.
  const SqlDialect& dialect() const { return SqlDialect::For(m_kind); }
  QString connectionName() const { return m_name; }
  QString fileName() const { return m_file; }
  QSqlDatabase qtDatabase() const;
  sqlite3* sqliteHandle() const;  // nullptr unless an open SQLite connection

  static QString OdbcConnectionString(const SqlServerParams& params);

  // The SQL as it goes to the driver (the dialect's rewrite).
  QString driverSql(const QString& sql) const;

  // Runs a statement; returns the affected-row count.
  int exec(const QString& sql, const SqlArgs& args = {});
  // Runs a query and returns all rows.
  QueryResult query(const QString& sql, const SqlArgs& args = {});
  // First column of the first row, or an invalid QVariant when there is no row.
  QVariant scalar(const QString& sql, const SqlArgs& args = {});
  // Runs a statement and hands back the active query (forward only) for streaming.
  QSqlQuery run(const QString& sql, const SqlArgs& args = {});
  // Prepares once for repeated execution with execPrepared.
  QSqlQuery prepare(const QString& sql);
  void execPrepared(QSqlQuery& q, const SqlArgs& args = {});
  QVariant lastInsertId() const { return m_lastInsertId; }
  // Declared column types of a SELECT on SQLite ("varchar(20)", "numeric(18,2)", empty for
  // expressions), read by preparing it without running it; empty list on SQL Server.
  QStringList declaredTypes(const QString& sql) const;

  // Transactions: a nested begin joins the outer one; only the outermost commit commits;
  // a rollback at any depth dooms the whole transaction (the outermost commit then rolls
  // back and throws).
  void begin();
  void commit();
  void rollback();
  int transactionDepth() const { return m_txDepth; }
  bool inTransaction() const { return m_txDepth > 0; }
  bool rollbackOnly() const { return m_txRollbackOnly; }

  // Called after a statement failed with a lost connection; the failed statement is not
  // repeated, its caller still gets the error.
  void setLostConnectionHook(LostConnectionHook hook) { m_lostHook = std::move(hook); }
  // The data module's hook: close, reopen, and on failure show
  // "重连数据库发生错误：\r" + the reason (error icon).
  static void ReconnectAndReport(Database& db, const DbError& error);

  // Throws the DbError of a failed driver call (after the lost-connection hook).
  [[noreturn]] void fail(const QSqlError& e, const QString& sql);

 private:
  void openCurrent();
  void configureSqlite();

  QString m_name;
  DbKind m_kind = DbKind::Sqlite;
  QString m_file;
  bool m_create = false;
  int m_busyMs = 5000;
  SqlServerParams m_server;
  bool m_everOpened = false;
  QVariant m_lastInsertId;
  int m_txDepth = 0;
  bool m_txRollbackOnly = false;
  bool m_txBroken = false;  // the connection was lost inside the transaction
  bool m_inHook = false;
  LostConnectionHook m_lostHook;
};

}  // namespace jxc
