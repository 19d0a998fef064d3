#include "core/db/DbError.h"

#include <QSqlError>
#include <QStringList>

namespace jxc {

DbError::DbError(DbErrorKind kind, const QString& text, const QString& nativeCode,
                 const QString& sql)
    : std::runtime_error(text.toStdString()),
      m_kind(kind),
      m_text(text),
      m_native(nativeCode),
      m_sql(sql) {}

bool DbError::IsLostConnection(int dbKind, int qtErrorType, const QString& text,
                               const QString& nativeCode) {
  if (text.contains(QStringLiteral("连接失败"))) return true;
  if (dbKind == 0) {
    // Qt's SQLite driver files every failed step under ConnectionError (even a duplicate
    // key), so only SQLite's own code counts here.
    if (qtErrorType == QSqlError::ConnectionError && nativeCode.isEmpty()) return true;
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    if (!ok) return false;
    const int primary = code & 0xff;
    // BUSY/LOCKED reach us only after the busy time-out ran out; IOERR, CANTOPEN and
    // NOTADB mean the file went away or was replaced; READONLY_DBMOVED (1032) means the
    // file was deleted or renamed under the open connection.
    return primary == 5 || primary == 6 || primary == 10 || primary == 14 || primary == 26 ||
           code == 1032;
  }
  if (qtErrorType == QSqlError::ConnectionError) return true;
  // ODBC: SQLSTATE class 08 is "connection exception"; FreeTDS words for a dead link.
  static const QStringList odbcMarks = {QStringLiteral("08S01"),
                                        QStringLiteral("08001"),
                                        QStringLiteral("08003"),
                                        QStringLiteral("08004"),
                                        QStringLiteral("08007"),
                                        QStringLiteral("Communication link failure"),
                                        QStringLiteral("Unable to connect"),
                                        QStringLiteral("Adaptive Server connection failed"),
                                        QStringLiteral("Write to the server failed"),
                                        QStringLiteral("Read from the server failed"),
                                        QStringLiteral("Adaptive Server connection timed out")};
  for (const QString& m : odbcMarks)
    if (nativeCode.contains(m, Qt::CaseInsensitive) || text.contains(m, Qt::CaseInsensitive))
      return true;
  return false;
}

DbError DbError::FromSqlError(const QSqlError& e, int dbKind, const QString& sql) {
  // The database's own words first, then the driver's, then Qt's combined text.
  QString text = e.databaseText();
  if (text.isEmpty()) text = e.driverText();
  if (text.isEmpty()) text = e.text();
  const bool lost = IsLostConnection(dbKind, int(e.type()), e.text(), e.nativeErrorCode());
  return DbError(lost ? DbErrorKind::ConnectionLost : DbErrorKind::Other, text, e.nativeErrorCode(),
                 sql);
}

}  // namespace jxc
