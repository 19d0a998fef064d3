#pragma once
// The single rewrite step for SQLite account sets: the Access forms "select [distinct] top N"
// and #date# literals become SQLite's "... limit N" and quoted texts, so Access SQL runs as
// written. String literals, quoted and bracketed names and comments are copied untouched.
#include <QString>

namespace jxc {

QString RewriteAccessSql(const QString& sql);

}  // namespace jxc
