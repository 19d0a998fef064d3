#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/db/DataSetRows.h"
#include "core/db/Transaction.h"
#include "core/text/DateText.h"

namespace jxc {

using namespace dataset_detail;

namespace {

// The value as bound to a statement: date-times as the stored text on SQLite.
QVariant BindValue(const QVariant& v, int dbKind) {
  if (IsNullValue(v)) return QVariant();
  if (dbKind == 0) {
    if (v.typeId() == QMetaType::QDateTime) return DateTimeToText(v.toDateTime());
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  }
  return v;
}

}  // namespace

// ---- cached updates ----

bool DataSet::HasPendingChanges() const {
  if (m_state == DataSetState::Insert) return true;
  if (m_state == DataSetState::Edit) {
    const RowData* r = current();
    if (r && r->values != m_editBackup) return true;
  }
  for (const auto& r : m_rows)
    if (r->state != RowState::Unchanged) return true;
  return false;
}

QSet<QString> DataSet::tableColumns(const QString& table) {
  const QString key = table.toLower();
  auto it = m_tableColumns.constFind(key);
  if (it != m_tableColumns.constEnd()) return it.value();
  QSet<QString> cols;
  const QSqlRecord rec = m_db->qtDatabase().record(table);
  for (int i = 0; i < rec.count(); ++i) cols.insert(rec.fieldName(i).toLower());
  if (!cols.isEmpty()) m_tableColumns.insert(key, cols);
  return cols;
}

int DataSet::applyUpdates(const QString& table, const QString& keyFields) {
  if (!m_db) throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有指定数据库连接"));
  browseMode();
  if (!IsSqlIdentifier(table))
    throw DbError(DbErrorKind::Other, QStringLiteral("表名[%1]无效").arg(table));
  const QSet<QString> cols = tableColumns(table);
  if (cols.isEmpty()) throw DbError(DbErrorKind::Other, QStringLiteral("表[%1]不存在").arg(table));
  std::vector<int> keys;
  for (const QString& k : SplitFieldList(keyFields)) {
    const int fi = fieldIndex(k);
    if (!IsSqlIdentifier(k) || fi < 0 || m_fields[size_t(fi)].column < 0 ||
        !cols.contains(k.toLower()))
      throw DbError(DbErrorKind::Other, QStringLiteral("关键字段[%1]无效").arg(k));
    keys.push_back(fi);
  }
  if (keys.empty()) throw DbError(DbErrorKind::Other, QStringLiteral("没有指定关键字段"));
  std::vector<int> writable;
  for (int fi = 0; fi < int(m_fields.size()); ++fi) {
    const Field& f = m_fields[size_t(fi)];
    if (f.column >= 0 && IsSqlIdentifier(f.name) && cols.contains(f.name.toLower()))
      writable.push_back(fi);
  }
  const int kind = m_db->kind();
  QHash<QString, QSqlQuery> prepared;
  auto execute = [&](const QString& sql, const QVariantList& args) {
    auto it = prepared.find(sql);
    if (it == prepared.end()) it = prepared.insert(sql, m_db->prepare(sql));
    m_db->execPrepared(it.value(), SqlArgs(args));
    return it.value().numRowsAffected();
  };
  auto whereKeys = [&](const RowData* r, QVariantList& args) {
    QString w;
    for (int fi : keys) {
      const Field& f = m_fields[size_t(fi)];
      const QVariant& v =
          r->original.empty() ? r->values[size_t(f.column)] : r->original[size_t(f.column)];
      if (!w.isEmpty()) w += QStringLiteral(" and ");
      if (IsNullValue(v)) {
        w += f.name + QStringLiteral(" is null");
      } else {
        w += f.name + QStringLiteral("=?");
        args << BindValue(v, kind);
      }
    }
    return w;
  };

  int statements = 0;
  m_pendingIds.clear();
  m_pendingIdField = -1;
  if (keys.size() == 1 && m_fields[size_t(keys[0])].kind == FieldKind::Integer)
    m_pendingIdField = keys[0];
  Transaction tx(*m_db);
  try {
    for (const auto& up : m_rows) {
      const RowData* r = up.get();
      if (r->state != RowState::Deleted) continue;
      QVariantList args;
      const QString w = whereKeys(r, args);
      execute(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + w, args);
      ++statements;
    }
    for (const auto& up : m_rows) {
      const RowData* r = up.get();
      if (r->state != RowState::Modified) continue;
      QString set;
      QVariantList args;
      for (int fi : writable) {
        const int c = m_fields[size_t(fi)].column;
        const QVariant& nv = r->values[size_t(c)];
        const QVariant& ov = r->original[size_t(c)];
        const bool same = IsNullValue(nv) ? IsNullValue(ov) : (!IsNullValue(ov) && nv == ov);
        if (same) continue;
        if (!set.isEmpty()) set += QLatin1Char(',');
        set += m_fields[size_t(fi)].name + QStringLiteral("=?");
        args << BindValue(nv, kind);
      }
      if (set.isEmpty()) continue;
      const QString w = whereKeys(r, args);
      const int n = execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + set +
                                QStringLiteral(" where ") + w,
                            args);
      if (n == 0)
        throw DbError(
            DbErrorKind::Other,
            QStringLiteral("要更新的记录已不存在（可能已被其他用户删除或修改了关键字段）"));
      ++statements;
    }
    for (const auto& up : m_rows) {
      RowData* r = up.get();
      if (r->state != RowState::Inserted) continue;
      QString names, marks;
      QVariantList args;
      for (int fi : writable) {
        const QVariant& v = r->values[size_t(m_fields[size_t(fi)].column)];
        if (IsNullValue(v)) continue;  // the column default applies
        if (!names.isEmpty()) {
          names += QLatin1Char(',');
          marks += QLatin1Char(',');
        }
        names += m_fields[size_t(fi)].name;
        marks += QLatin1Char('?');
        args << BindValue(v, kind);
      }
      const QString sql =
          names.isEmpty()
              ? QStringLiteral("insert into ") + table + QStringLiteral(" default values")
              : QStringLiteral("insert into ") + table + QLatin1Char('(') + names +
                    QStringLiteral(") values(") + marks + QLatin1Char(')');
      execute(sql, args);
      ++statements;
      if (m_pendingIdField >= 0 &&
          IsNullValue(r->values[size_t(m_fields[size_t(m_pendingIdField)].column)]))
        m_pendingIds.emplace_back(r, m_db->lastInsertId());
    }
  } catch (...) {
    prepared.clear();
    m_pendingIds.clear();
    throw;  // the guard rolls back (or dooms the caller's transaction)
  }
  prepared.clear();
  const bool own = tx.isOutermost();
  tx.commit();
  if (own) commitUpdates();
  return statements;
}

void DataSet::commitUpdates() {
  for (auto& [r, id] : m_pendingIds) {
    if (m_pendingIdField >= 0 && !IsNullValue(id))
      r->values[size_t(m_fields[size_t(m_pendingIdField)].column)] =
          convertForField(m_fields[size_t(m_pendingIdField)], id);
  }
  m_pendingIds.clear();
  m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                              [](const auto& r) { return r->state == RowState::Deleted; }),
               m_rows.end());
  for (auto& r : m_rows) {
    r->state = RowState::Unchanged;
    r->original.clear();
    r->original.shrink_to_fit();
  }
  touch();
  notifyReset();
}

void DataSet::cancelUpdates() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) cancel();
  m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                              [](const auto& r) { return r->state == RowState::Inserted; }),
               m_rows.end());
  for (auto& r : m_rows) {
    if (r->state == RowState::Modified || r->state == RowState::Deleted) r->values = r->original;
    r->state = RowState::Unchanged;
    r->original.clear();
  }
  m_pendingIds.clear();
  touch();
  rebuildView();
  notifyReset();
  notifyCurrent();
}

}  // namespace jxc
