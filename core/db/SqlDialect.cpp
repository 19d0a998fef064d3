#include "core/db/SqlDialect.h"

#include <QStringList>

namespace jxc {

const SqlDialect& SqlDialect::For(DbKind kind) {
  static const SqlDialect sqlite(DbKind::Sqlite);
  static const SqlDialect server(DbKind::SqlServer);
  return kind == DbKind::SqlServer ? server : sqlite;
}

bool SqlDialect::IsReservedName(const QString& name, DbKind kind) {
  static const QStringList both = {QStringLiteral("DEFAULT")};
  static const QStringList serverOnly = {QStringLiteral("LINENO")};
  const QString u = name.toUpper();
  return both.contains(u) || (kind == DbKind::SqlServer && serverOnly.contains(u));
}

QString SqlDialect::quoteName(const QString& name) const {
  if (!IsReservedName(name, m_kind)) return name;
  return isSqlServer() ? QLatin1Char('[') + name + QLatin1Char(']')
                       : QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace jxc
