/*
 * Builds and runs the updates that add signed amounts to columns, rounding each to the decimals
 * found in the catalogue. MoveColumns asks CatalogueScale for each column, lets RelativeUpdateSql
 * compose the statement and binds the amounts. Scales live in one process-wide cache guarded by a
 * mutex, filled on the first lookup for a connection and file.
 */
#include "core/db/RelativeUpdate.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace jxc {

namespace {

constexpr int kDefaultScale = 4;  // the catalogue's default for numeric columns

struct ScaleCache {
  QMutex mutex;
  QHash<QString, QHash<QString, int>> byDatabase;  // connection|file -> TABLE.COLUMN -> scale
};

ScaleCache& cache() {
  static ScaleCache c;
  return c;
}

QString key(const QString& table, const QString& column) {
  return table.toUpper() + QLatin1Char('.') + column.toUpper();
}

QHash<QString, int> readScales(Database& db) {
  QHash<QString, int> scales;
  try {
    const QueryResult r =
        db.query(QStringLiteral("select TableName,MC,XSW from GG_TB_MX where LX='numeric'"));
    // A row without a scale is skipped, so the lookup falls back to 4 instead of taking NULL as 0
    // decimals.
    for (const QVariantList& row : r.rows)
      if (!row[2].isNull())
        scales.insert(key(row[0].toString().trimmed(), row[1].toString().trimmed()),
                      row[2].toInt());
  } catch (const DbError&) {
    // No catalogue (the registry, a bare test database): the default applies.
  }
  return scales;
}

}  // namespace

int CatalogueScale(Database& db, const QString& table, const QString& column) {
  const QString dbKey = db.connectionName() + QLatin1Char('|') + db.fileName();
  ScaleCache& c = cache();
  QMutexLocker lock(&c.mutex);
  auto it = c.byDatabase.find(dbKey);
  if (it == c.byDatabase.end()) {
    // The query runs unlocked so that other lookups need not wait for it. Two threads may both
    // read; the later insert replaces the earlier one.
    lock.unlock();
    QHash<QString, int> scales = readScales(db);
    lock.relock();
    it = c.byDatabase.insert(dbKey, std::move(scales));
  }
  return it->value(key(table, column), kDefaultScale);
}

void ResetCatalogueScales() {
  ScaleCache& c = cache();
  QMutexLocker lock(&c.mutex);
  c.byDatabase.clear();
}

QString RelativeUpdateSql(const SqlDialect& dialect, const QString& table,
                          const QList<QPair<QString, int>>& columnScales, const QString& where) {
  QStringList sets;
  for (const auto& cs : columnScales) sets << dialect.relativeAssignment(cs.first, cs.second);
  QString sql = QStringLiteral("update %1 set %2").arg(table, sets.join(QLatin1Char(',')));
  // An empty condition gives a statement that changes every row of the table.
  if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
  return sql;
}

int MoveColumns(Database& db, const QString& table, const QList<ColumnMove>& moves,
                const QString& where, const QVariantList& whereArgs) {
  QList<QPair<QString, int>> scales;
  QVariantList args;
  for (const ColumnMove& m : moves) {
    scales.append({m.column, CatalogueScale(db, table, m.column)});
    args.append(m.amount);
  }
  // Adds the elements, not the list as one value: moves of -2 and 10.5 with "ID=?" bind -2, 10.5,
  // then the ID.
  args.append(whereArgs);
  return db.exec(RelativeUpdateSql(db.dialect(), table, scales, where), args);
}

}  // namespace jxc
