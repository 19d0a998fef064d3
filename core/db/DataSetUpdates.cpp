/*
 * Turns the row changes cached in a dataset into delete, update and insert statements and runs
 * them in one transaction. UpdateBuilder makes the SQL text and the bound values for a row, and
 * DataSet checks the names, chooses the order of writes and executes them. An update matches its
 * row on the keys and on the old values of the columns it changes, so a concurrent change to those
 * columns is detected. After the commit commitUpdates makes the rows count as stored, while
 * cancelUpdates goes back to the values as read.
 */
#include "core/db/DataSetUpdates.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/db/DataSetRows.h"
#include "core/db/Transaction.h"

namespace jxc {

using namespace dataset_detail;

// ---- statements ----

UpdateBuilder::UpdateBuilder(const SqlDialect& dialect, const QString& table,
                             std::vector<Column> keys, std::vector<Column> columns)
    : m_dialect(&dialect),
      m_table(table),
      m_quotedTable(dialect.quoteName(table)),
      m_keys(std::move(keys)),
      m_columns(std::move(columns)) {
  // Quoted once here, since the names are used again for each row.
  for (Column& c : m_keys) c.quoted = dialect.quoteName(c.name);
  for (Column& c : m_columns) c.quoted = dialect.quoteName(c.name);
}

QVariant UpdateBuilder::bindValue(const QVariant& v) const { return m_dialect->bindValue(v); }

// The form decides both the SQL text and whether a value is bound. Only Form::Value has a
// placeholder, so matchText and the code filling the arguments must agree on it.
UpdateBuilder::Form UpdateBuilder::matchForm(const Column& c, const QVariant& v) const {
  // Text read as empty is the same as no text: a row stored with NULL where another
  // station (or an insert) left '' must not refuse the next change.
  const bool text = c.kind == FieldKind::Text || c.kind == FieldKind::Memo;
  if (text && (IsNullValue(v) || v.toString().isEmpty())) return Form::NoText;
  if (IsNullValue(v)) return Form::Null;
  return Form::Value;
}

QString UpdateBuilder::matchText(const Column& c, Form form) const {
  const QString& name = c.quoted;
  if (form == Form::NoText) {
    // SQL Server needs the same conversion to compare a memo with an empty text as it does with a
    // bound value.
    const QString value = c.kind == FieldKind::Memo && m_dialect->isSqlServer()
                              ? QStringLiteral("convert(nvarchar(max),%1)").arg(name)
                              : name;
    return QStringLiteral("(%1 is null or %2='')").arg(name, value);
  }
  if (form == Form::Null) return name + QStringLiteral(" is null");
  if (m_dialect->isSqlServer()) {
    // text and image columns have no "=".
    if (c.kind == FieldKind::Memo) return QStringLiteral("convert(nvarchar(max),%1)=?").arg(name);
    if (c.kind == FieldKind::Blob) return QStringLiteral("convert(varbinary(max),%1)=?").arg(name);
    // To the second, as bound: a time the server stamped keeps its milliseconds.
    if (c.kind == FieldKind::DateTime)
      return QStringLiteral("convert(varchar(19),%1,126)=?").arg(name);
  } else if (c.kind == FieldKind::DateTime) {
    // A stored "2024-01-05" is the same time as the bound "2024-01-05 00:00:00".
    return QStringLiteral("datetime(%1)=datetime(?)").arg(name);
  }
  return name + QStringLiteral("=?");
}

QString UpdateBuilder::match(const Column& c, const QVariant& v, QVariantList& args) const {
  const Form form = matchForm(c, v);
  if (form == Form::Value) args << bindValue(v);
  return matchText(c, form);
}

// Matches on the keys alone and appends their values to args in the order of the placeholders.
// original must hold a value for every key slot, which is why deleteRecord fills it for an
// unmodified row.
QString UpdateBuilder::whereKeys(const std::vector<QVariant>& original, QVariantList& args) const {
  QString w;
  for (const Column& k : m_keys) {
    if (!w.isEmpty()) w += QStringLiteral(" and ");
    w += match(k, original[size_t(k.slot)], args);
  }
  return w;
}

SqlStatement UpdateBuilder::deleteRow(const std::vector<QVariant>& original) const {
  SqlStatement st;
  const QString w = whereKeys(original, st.args);
  st.sql = QStringLiteral("delete from ") + m_quotedTable + QStringLiteral(" where ") + w;
  return st;
}

namespace {

// A stored value and its original are the same: no value and empty text alike. Texts that
// share their characters (a value not edited since it was read) are the same without
// comparing them one by one.
bool SameStored(const QVariant& v, const QVariant& original) {
  // QString shares its characters between copies, so an equal address and length prove equal text.
  // Different addresses prove nothing and fall through to the full comparison.
  if (v.metaType().id() == QMetaType::QString && original.metaType().id() == QMetaType::QString &&
      !v.isNull() && !original.isNull()) {
    const auto* a = static_cast<const QString*>(v.constData());
    const auto* b = static_cast<const QString*>(original.constData());
    if (!a->isEmpty() && a->constData() == b->constData() && a->size() == b->size()) return true;
  }
  return IsNullValue(v) ? IsNullValue(original) : (!IsNullValue(original) && v == original);
}

}  // namespace

// Sets only the changed columns and returns an empty statement if there are none. Arguments follow
// the placeholders: new values, keys, then old values of changed columns. For key ID 7, text A
// going from "x" to "y" and text B from null to "z", the text, quoting aside, is "set A=?,B=?
// where ID=? and A=? and (B is null or B='')" with y, z, 7, x bound.
SqlStatement UpdateBuilder::updateRow(const std::vector<QVariant>& original,
                                      const std::vector<QVariant>& values) const {
  // The changed columns, the forms of the matches and the shape are built in buffers kept
  // from row to row: most rows of a save are changed alike.
  std::vector<const Column*>& changed = m_changed;
  changed.clear();
  for (const Column& c : m_columns)
    if (!SameStored(values[size_t(c.slot)], original[size_t(c.slot)])) changed.push_back(&c);
  if (changed.empty()) return {};
  SqlStatement st;
  // An upper limit: each changed column binds a new and at most one old value, and each key at
  // most one.
  st.args.reserve(qsizetype(2 * changed.size() + m_keys.size()));
  for (const Column* c : changed) st.args << bindValue(values[size_t(c->slot)]);
  // The shape: each changed column's slot, then the form of every match in its order.
  auto isKey = [this](const Column* c) {
    return std::any_of(m_keys.begin(), m_keys.end(),
                       [c](const Column& k) { return k.slot == c->slot; });
  };
  std::vector<Form>& forms = m_forms;
  forms.clear();
  QByteArray& shape = m_shape;
  // resize(0) keeps the buffer's memory for the next row, which clear() would give up.
  shape.resize(0);
  for (const Column* c : changed)
    shape.append(reinterpret_cast<const char*>(&c->slot), sizeof(int));
  shape.append('|');
  for (const Column& k : m_keys) {
    const QVariant& v = original[size_t(k.slot)];
    forms.push_back(matchForm(k, v));
    if (forms.back() == Form::Value) st.args << bindValue(v);
  }
  for (const Column* c : changed) {
    // A changed key column is already matched by its old value among the keys, so it is not tested
    // twice.
    if (isKey(c)) continue;
    const QVariant& v = original[size_t(c->slot)];
    forms.push_back(matchForm(*c, v));
    if (forms.back() == Form::Value) st.args << bindValue(v);
  }
  for (const Form f : forms) shape.append(char(f));
  // Equal shapes give equal SQL text. The forms belong to the shape because an old value that is
  // null yields a different condition from one that is bound.
  auto it = m_updateTexts.constFind(shape);
  if (it != m_updateTexts.constEnd()) {
    st.sql = it.value();
    return st;
  }
  QString set;
  for (const Column* c : changed) {
    if (!set.isEmpty()) set += QLatin1Char(',');
    set += c->quoted + QStringLiteral("=?");
  }
  QString w;
  // f walks through forms in the order they were pushed above: all keys, then the changed columns
  // that are not keys. Both loops must stay in step.
  size_t f = 0;
  for (const Column& k : m_keys) {
    if (!w.isEmpty()) w += QStringLiteral(" and ");
    w += matchText(k, forms[f++]);
  }
  for (const Column* c : changed)
    if (!isKey(c)) w += QStringLiteral(" and ") + matchText(*c, forms[f++]);
  st.sql = QStringLiteral("update ") + m_quotedTable + QStringLiteral(" set ") + set +
           QStringLiteral(" where ") + w;
  m_updateTexts.insert(shape, st.sql);
  return st;
}

// An empty text is not null and is written. A null key is left out as well, so the database can
// generate it, and a row of nulls alone becomes "default values".
SqlStatement UpdateBuilder::insertRow(const std::vector<QVariant>& values) const {
  SqlStatement st;
  QString names, marks;
  for (const Column& c : m_columns) {
    const QVariant& v = values[size_t(c.slot)];
    if (IsNullValue(v)) continue;  // the column default applies
    if (!names.isEmpty()) {
      names += QLatin1Char(',');
      marks += QLatin1Char(',');
    }
    names += c.quoted;
    marks += QLatin1Char('?');
    st.args << bindValue(v);
  }
  const QString& table = m_quotedTable;
  st.sql = names.isEmpty()
               ? QStringLiteral("insert into ") + table + QStringLiteral(" default values")
               : QStringLiteral("insert into ") + table + QLatin1Char('(') + names +
                     QStringLiteral(") values(") + marks + QLatin1Char(')');
  return st;
}

// ---- cached updates ----

void DataSet::refuseWithoutDatabase() const {
  // Both callers need m_db afterwards, to look up the table's columns.
  if (m_inMemory)
    throw DbError(DbErrorKind::Other, QStringLiteral("内存数据集没有对应的数据表，不能保存"));
  if (!m_db) throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有指定数据库连接"));
}

// Looks without posting. An open insert counts even when nothing was typed, an open edit only if a
// value differs from the backup.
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

// Names are kept in lower case, for the table as well as its columns, so lookups ignore case.
QSet<QString> DataSet::tableColumns(const QString& table) {
  const QString key = table.toLower();
  auto it = m_tableColumns.constFind(key);
  if (it != m_tableColumns.constEnd()) return it.value();
  QSet<QString> cols;
  const QSqlRecord rec = m_db->qtDatabase().record(table);
  for (int i = 0; i < rec.count(); ++i) cols.insert(rec.fieldName(i).toLower());
  // An empty result is not remembered, so a table that could not be found is looked up again next
  // time.
  if (!cols.isEmpty()) m_tableColumns.insert(key, cols);
  return cols;
}

// Names become part of the SQL text, so the table and the keys must be plain identifiers and the
// table must have columns. The builder keeps a pointer to dialect, which therefore has to outlive
// it.
UpdateBuilder DataSet::updateBuilder(const QString& table, const QString& keyFields,
                                     const SqlDialect& dialect) {
  if (!IsSqlIdentifier(table))
    throw DbError(DbErrorKind::Other, QStringLiteral("表名[%1]无效").arg(table));
  const QSet<QString> cols = tableColumns(table);
  if (cols.isEmpty()) throw DbError(DbErrorKind::Other, QStringLiteral("表[%1]不存在").arg(table));
  std::vector<UpdateBuilder::Column> keys;
  for (const QString& k : SplitFieldList(keyFields)) {
    const int fi = fieldIndex(k);
    // A key must be a stored field of the dataset and also a column of this table, or its old
    // value could not be matched.
    if (!IsSqlIdentifier(k) || fi < 0 || m_fields[size_t(fi)].column < 0 ||
        !cols.contains(k.toLower()))
      throw DbError(DbErrorKind::Other, QStringLiteral("关键字段[%1]无效").arg(k));
    const Field& f = m_fields[size_t(fi)];
    keys.push_back({f.name, f.kind, f.column});
  }
  // Without a key the where clause would have nothing to single out a row.
  if (keys.empty()) throw DbError(DbErrorKind::Other, QStringLiteral("没有指定关键字段"));
  std::vector<UpdateBuilder::Column> writable;
  // Calculated fields and columns the table does not have, such as those joined from another one,
  // are passed over silently. Keys are included, so a changed key is written too.
  for (const Field& f : m_fields)
    if (f.column >= 0 && IsSqlIdentifier(f.name) && cols.contains(f.name.toLower()))
      writable.push_back({f.name, f.kind, f.column});
  return UpdateBuilder(dialect, table, std::move(keys), std::move(writable));
}

// Deletes go first, then updates, then inserts, so a unique value given up by one row can be taken
// by another in the same save: deleting the row with code 5 and adding a new one with code 5
// works. fn must not add or remove rows while the loops run.
void DataSet::forEachWrite(const UpdateBuilder& b,
                           const std::function<void(RowData*, const SqlStatement&)>& fn) {
  for (const auto& up : m_rows)
    if (up->state == RowState::Deleted) fn(up.get(), b.deleteRow(up->original));
  for (const auto& up : m_rows) {
    if (up->state != RowState::Modified) continue;
    const SqlStatement st = b.updateRow(up->original, up->values);
    // The text is empty when the changes touched no writable column.
    if (!st.sql.isEmpty()) fn(up.get(), st);
  }
  for (const auto& up : m_rows)
    if (up->state == RowState::Inserted) fn(up.get(), b.insertRow(up->values));
}

// Posts an open edit but executes nothing and leaves the row states alone, so the same changes can
// still be applied later.
QList<SqlStatement> DataSet::updateStatements(const QString& table, const QString& keyFields,
                                              const SqlDialect& dialect) {
  refuseWithoutDatabase();
  browseMode();
  QList<SqlStatement> out;
  forEachWrite(updateBuilder(table, keyFields, dialect),
               [&](RowData*, const SqlStatement& st) { out << st; });
  return out;
}

int DataSet::applyUpdates(const QString& table, const QString& keyFields) {
  refuseWithoutDatabase();
  browseMode();
  // A statement still being read would go on after the write and could read a row it
  // adds or changes a second time: the rest is read first.
  fetchAll();
  const UpdateBuilder builder = updateBuilder(table, keyFields, m_db->dialect());
  // Keyed by SQL text, so rows changed in the same columns share one prepared statement.
  QHash<QString, QSqlQuery> prepared;
  int statements = 0;
  m_pendingIds.clear();
  m_pendingIdField = -1;
  // Generated ids are collected only for a single integer key; with any other key m_pendingIdField
  // stays -1.
  if (const QStringList keys = SplitFieldList(keyFields); keys.size() == 1) {
    const int fi = fieldIndex(keys.first());  // checked by the builder
    if (m_fields[size_t(fi)].kind == FieldKind::Integer) m_pendingIdField = fi;
  }
  Transaction tx(*m_db);
  try {
    forEachWrite(builder, [&](RowData* r, const SqlStatement& st) {
      auto it = prepared.find(st.sql);
      if (it == prepared.end()) it = prepared.insert(st.sql, m_db->prepare(st.sql));
      m_db->execPrepared(it.value(), SqlArgs(st.args));
      // No row matched the keys and old values, so the whole save is abandoned. A delete that
      // matches nothing is not treated this way.
      if (r->state == RowState::Modified && it.value().numRowsAffected() == 0)
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("要更新的记录已不存在（可能已被其他用户删除或修改）"));
      ++statements;
      // The id has to be read right after its insert. It waits in m_pendingIds and not in the row,
      // so a failed save leaves the row's values as they were.
      if (r->state == RowState::Inserted && m_pendingIdField >= 0 &&
          IsNullValue(r->values[size_t(m_fields[size_t(m_pendingIdField)].column)]))
        m_pendingIds.emplace_back(r, m_db->lastInsertId());
    });
  } catch (...) {
    // tx was declared after prepared and would be destroyed first, so the statements are released
    // here, before the rollback.
    prepared.clear();
    m_pendingIds.clear();
    throw;  // the guard rolls back (or dooms the caller's transaction)
  }
  prepared.clear();
  // Inside a caller's transaction the outcome is still open, so the row states and m_pendingIds
  // stay as they are until commitUpdates is called.
  const bool own = tx.isOutermost();
  tx.commit();
  if (own) commitUpdates();
  return statements;
}

// The ids are stored first, because m_pendingIds points at rows in m_rows.
void DataSet::commitUpdates() {
  ResetScope reset(*this);  // generated keys reach their rows
  for (auto& [r, id] : m_pendingIds) {
    if (m_pendingIdField >= 0 && !IsNullValue(id))
      r->values[size_t(m_fields[size_t(m_pendingIdField)].column)] =
          convertForField(m_fields[size_t(m_pendingIdField)], id);
  }
  m_pendingIds.clear();
  // deleteRecord already took these rows out of the view, so no pointer in m_view is left dangling
  // and no rebuild is needed.
  m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                              [](const auto& r) { return r->state == RowState::Deleted; }),
               m_rows.end());
  for (auto& r : m_rows) {
    r->state = RowState::Unchanged;
    r->original.clear();
    // clear() alone would keep the memory of the old values for each saved row.
    r->original.shrink_to_fit();
  }
  touch();
}

// An open edit is cancelled first, so its backup does not outlive the rows. Deleted rows were kept
// in their place in m_rows and come back with the values as read, even if they had been modified
// before.
void DataSet::cancelUpdates() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) cancel();
  {
    ResetScope reset(*this);
    // Until rebuildView runs below, m_view may still hold pointers to these erased rows, so
    // nothing in between may read through it.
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
  }
  notifyCurrent();
}

}  // namespace jxc
