#pragma once
// The one error type of the data layer. A lost connection (file gone or locked beyond the
// busy time-out, ODBC link failure, a driver text with "连接失败") is told apart from every
// other failure, because only that case triggers the reconnect.
#include <QString>
#include <stdexcept>

class QSqlError;

namespace jxc {
class SqlDialect;
}

namespace jxc {

// UnknownName: the code asked for a field or sort column the dataset does not have, a
// fault of the program rather than of the database (the event-loop guard reports it so).
enum class DbErrorKind : int { Other, ConnectionLost, OpenFailed, UnknownName };

class DbError : public std::runtime_error {
 public:
  DbError(DbErrorKind kind, const QString& text, const QString& nativeCode = QString(),
          const QString& sql = QString());

  DbErrorKind kind() const { return m_kind; }
  bool isConnectionLost() const { return m_kind == DbErrorKind::ConnectionLost; }
  // The driver's own text; callers show it after "失败！原因：".
  const QString& text() const { return m_text; }
  const QString& nativeCode() const { return m_native; }
  const QString& sql() const { return m_sql; }

  // Builds the error of a failed driver call; the connection's dialect tells a lost
  // connection from other failures.
  static DbError FromSqlError(const QSqlError& e, const SqlDialect& dialect,
                              const QString& sql = QString());

 private:
  DbErrorKind m_kind;
  QString m_text;
  QString m_native;
  QString m_sql;
};

}  // namespace jxc
