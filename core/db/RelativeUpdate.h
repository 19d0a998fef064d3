#pragma once
// The one routine that moves stored amounts and quantities relatively: every column it
// changes is written "COL=round(coalesce(COL,0)+?,S)" (the dialect's form) with S the
// decimals the account set's catalogue (GG_TB_MX) gives the column, so a posting and its
// reversal leave the stored value exactly where it was and a NULL counts as 0.
// scripts/check-money-sql.sh refuses a relative update written any other way.
#include <QList>
#include <QString>
#include <QVariant>

#include "core/db/Database.h"

namespace jxc {

// A column's change: the signed amount added to it.
struct ColumnMove {
  QString column;
  double amount = 0;
};

// The decimals of a numeric column in the account set's catalogue; the catalogue's
// default (4) for a column it does not list or a database without a catalogue. Read once
// per connection and file.
int CatalogueScale(Database& db, const QString& table, const QString& column);
// Forgets the scales read (after the catalogue of an account set changed).
void ResetCatalogueScales();

// "update T set <moves> where <Where>" with the moves' amounts bound first, then WhereArgs.
// Returns the affected-row count. Table and columns are names of this program (never from
// data unchecked).
int MoveColumns(Database& db, const QString& table, const QList<ColumnMove>& moves,
                const QString& where, const QVariantList& whereArgs = {});
// The statement text alone, for the scales given (tests and callers that prepare it).
QString RelativeUpdateSql(const SqlDialect& dialect, const QString& table,
                          const QList<QPair<QString, int>>& columnScales, const QString& where);

}  // namespace jxc
