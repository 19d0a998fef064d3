#pragma once
// Everything that differs between the two database kinds is decided here: quoting of
// names, today's date and the clock, the owner prefix, column types of the creation
// routine, the conversion of bound values, the Access-form rewrite and the meaning of
// error codes. Callers ask the dialect of their connection instead of testing the kind.
#include <QString>

namespace jxc {

enum class DbKind { Sqlite = 0, Access = Sqlite, SqlServer = 1 };

class SqlDialect {
 public:
  static const SqlDialect& For(DbKind kind);

  DbKind kind() const { return m_kind; }
  bool isSqlServer() const { return m_kind == DbKind::SqlServer; }

  // A table or column name as written in SQL of this kind: reserved words quoted
  // ("Default" on both kinds, LineNo on SQL Server), other names unchanged.
  QString quoteName(const QString& name) const;
  static bool IsReservedName(const QString& name, DbKind kind);

 private:
  explicit SqlDialect(DbKind kind) : m_kind(kind) {}
  DbKind m_kind;
};

}  // namespace jxc
