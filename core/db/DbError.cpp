/*
 * Turns a failed driver call into the data layer's exception: the text is picked for display,
 * while the kind comes from the dialect.
 */
#include "core/db/DbError.h"

#include <QSqlError>

#include "core/db/SqlDialect.h"

namespace jxc {

DbError::DbError(DbErrorKind kind, const QString& text, const QString& nativeCode,
                 const QString& sql)
    : std::runtime_error(text.toStdString()),
      m_kind(kind),
      m_text(text),
      m_native(nativeCode),
      m_sql(sql) {}

DbError DbError::FromSqlError(const QSqlError& e, const SqlDialect& dialect, const QString& sql) {
  // The database's own words first, then the driver's, then Qt's combined text.
  QString text = e.databaseText();
  if (text.isEmpty()) text = e.driverText();
  if (text.isEmpty()) text = e.text();
  // The dialect gets Qt's combined text, not the picked one, so a mark in either part is seen.
  return DbError(dialect.classifyError(int(e.type()), e.text(), e.nativeErrorCode()), text,
                 e.nativeErrorCode(), sql);
}

}  // namespace jxc
