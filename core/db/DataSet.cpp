/*
 * Holds the rows of a query, or of a table declared in memory, with a current row, typed fields,
 * calculated and lookup fields and change hooks. open runs the statement, works out the fields and
 * reads a first block; the kept cursor supplies later blocks through fetchRows. m_rows owns the
 * rows, while m_view points to the shown ones in their order. Reads of either kind end in
 * rowValue. Typed text passes from setText to setValue and writeValue, which stores the value,
 * adjusts the totals and runs the change hook.
 */
#include "core/db/DataSet.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

#include "core/db/DataSetRows.h"
#include "core/db/Transaction.h"
#include "core/db/ValueType.h"
#include "core/text/DateText.h"
#include "core/text/NumberFormat.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace dataset_detail {

// Gives -1, 0 or 1. Nulls sort before other values and equal each other. The ci flag matters only
// where the comparison falls through to text.
int CompareValues(const QVariant& a, const QVariant& b, FieldKind kind, bool ci) {
  const bool an = IsNullValue(a), bn = IsNullValue(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (IsNumericKind(kind) || kind == FieldKind::BoolFlag) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // A DateTime field may still hold text that could not be read as a date; if either side does,
  // both are compared as text.
  if (kind == FieldKind::DateTime && a.typeId() == QMetaType::QDateTime &&
      b.typeId() == QMetaType::QDateTime) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (kind == FieldKind::Blob) {
    const QByteArray x = a.toByteArray(), y = b.toByteArray();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return QString::compare(a.toString(), b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// With display set, the field's format applies and a blob shows a placeholder; without it the text
// is plain, with the shortest decimal form for numbers. Null gives an empty text either way.
QString TextOf(const Field& f, const QVariant& v, bool display) {
  if (IsNullValue(v)) return QString();
  switch (f.kind) {
    case FieldKind::Number:
    case FieldKind::Integer:
      if (display && !f.displayFormat.isEmpty())
        return FormatNumberText(f.displayFormat, v.toDouble());
      return f.kind == FieldKind::Integer ? QString::number(v.toLongLong())
                                          : ShortestDecimalText(v.toDouble());
    case FieldKind::DateTime:
      if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (display && !f.displayFormat.isEmpty()) return FormatDateTime(f.displayFormat, dt);
        return DateOrDateTimeText(dt);
      }
      // LoadValue keeps unreadable date text as it was, and it is shown unchanged here.
      return v.toString();
    case FieldKind::BoolFlag:
      return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case FieldKind::Blob:
      return display ? QStringLiteral("(BLOB)") : QString::fromUtf8(v.toByteArray());
    default:
      return v.toString();
  }
}

// Parts are trimmed and blank ones dropped: "A; B;;" gives "A" and "B".
QStringList SplitFieldList(const QString& s) {
  QStringList out;
  for (const QString& p : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString t = p.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

}  // namespace dataset_detail

using namespace dataset_detail;
namespace {

// Kind, size and scale from a declared type ("varchar(20)", "numeric(18,2)", "datetime").
void ApplyDeclaredType(Field& f, const QString& declared) {
  // The first matching word decides, so the order of the tests counts: "numeric(18,0) identity"
  // becomes Integer, because "identity" is tested before "num". A type that matches no word leaves
  // the field's default kind.
  const QString t = declared.trimmed().toLower();
  static const QRegularExpression args(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"));
  const auto m = args.match(t);
  const int a = m.hasMatch() ? m.captured(1).toInt() : 0;
  // "numeric(18,2)" gives a = 18 and b = 2. With no second number b is -1, which keeps "not given"
  // apart from a real scale of 0.
  const int b = m.hasMatch() && m.capturedLength(2) > 0 ? m.captured(2).toInt() : -1;
  auto has = [&](const char* w) { return t.contains(QLatin1String(w)); };
  if (has("char")) {
    f.kind = FieldKind::Text;
    f.size = a;
  } else if (has("text") || has("memo") || has("clob")) {
    f.kind = FieldKind::Memo;
  } else if (has("bit") || has("bool") || has("yesno")) {
    f.kind = FieldKind::BoolFlag;
  } else if (has("int") || has("counter") || has("identity") || has("autoincrement")) {
    f.kind = FieldKind::Integer;
  } else if (has("date") || has("time")) {
    f.kind = FieldKind::DateTime;
  } else if (has("blob") || has("binary") || has("image") || has("ole")) {
    f.kind = FieldKind::Blob;
  } else if (has("num") || has("dec") || has("real") || has("float") || has("double") ||
             has("money") || has("currency") || has("single")) {
    f.kind = FieldKind::Number;
    if (b >= 0) f.scale = b;
  }
}

// Used when the database gives no declared types at all: the kind then comes from the type the
// driver reports for the column.
void ApplyQtType(Field& f, const QSqlField& q) {
  switch (ValueTypeOf(q.metaType().id())) {
    case ValueType::Integer:
      f.kind = FieldKind::Integer;
      break;
    case ValueType::Float:
      f.kind = FieldKind::Number;
      if (q.precision() > 0) f.scale = q.precision();
      break;
    case ValueType::Date:
    case ValueType::DateTime:
    case ValueType::Time:
      f.kind = FieldKind::DateTime;
      break;
    case ValueType::Bool:
      f.kind = FieldKind::BoolFlag;
      break;
    case ValueType::Bytes:
      f.kind = FieldKind::Blob;
      break;
    case ValueType::Other:
      f.kind = FieldKind::Text;
      // Lengths of 8000 and more are not taken over as a size limit.
      if (q.length() > 0 && q.length() < 8000) f.size = q.length();
      break;
  }
}

// Judges an expression column by one of its values; types not listed count as text.
FieldKind KindOfValue(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      return FieldKind::Integer;
    case QMetaType::Double:
      return FieldKind::Number;
    case QMetaType::QByteArray:
      return FieldKind::Blob;
    case QMetaType::QDateTime:
      return FieldKind::DateTime;
    default:
      return FieldKind::Text;
  }
}

// Stored value -> the value held in memory for the field's kind.
QVariant LoadValue(FieldKind kind, QVariant&& v) {
  if (IsNullValue(v)) return QVariant();
  switch (kind) {
    // Text that is no date is kept as text, so nothing read from the database is lost. A plain
    // date gets midnight as its time.
    case FieldKind::DateTime:
      if (v.typeId() == QMetaType::QString) {
        if (const QDateTime dt = TextToDateTime(v.toString()); dt.isValid()) return QVariant(dt);
      } else if (v.typeId() == QMetaType::QDate) {
        return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
      }
      return std::move(v);
    case FieldKind::Number:
      // Numbers arriving as text or integers are held as double: "12.50" becomes 12.5. What can't
      // be converted stays as it came.
      if (v.typeId() != QMetaType::Double) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) return QVariant(d);
      }
      return std::move(v);
    case FieldKind::BoolFlag:
      return QVariant(v.toBool());
    default:
      return std::move(v);
  }
}

}  // namespace

// ---- DataRow ----

QVariant DataRow::value(int field) const {
  return m_ds->rowValue(static_cast<const DataSet::RowData*>(m_row), field);
}
// An unknown field name gives null here, whereas DataSet::value throws for it.
QVariant DataRow::value(const QString& field) const {
  const int i = m_ds->fieldIndex(field);
  return i < 0 ? QVariant() : value(i);
}
double DataRow::asDouble(const QString& field) const { return value(field).toDouble(); }
QString DataRow::asString(const QString& field) const {
  const int i = m_ds->fieldIndex(field);
  return i < 0 ? QString() : TextOf(m_ds->field(i), value(i), false);
}
bool DataRow::isNull(const QString& field) const { return IsNullValue(value(field)); }
RowState DataRow::state() const { return static_cast<const DataSet::RowData*>(m_row)->state; }

// ---- DataSet ----

struct DataSet::Cursor {
  // Lives on between blocks while rows remain unread. kinds has one entry for each result column,
  // so that later blocks are converted just like the first.
  QSqlQuery q;
  std::vector<FieldKind> kinds;
};

DataSet::DataSet(Database* db, QObject* parent) : QObject(parent), m_db(db) {}
DataSet::~DataSet() = default;

// Only notes the statement; nothing runs before open. It also ends in-memory mode, so the next
// open goes to the database.
void DataSet::setSql(const QString& sql, const SqlArgs& args) {
  m_sql = sql;
  m_args = args;
  m_inMemory = false;
}

Field DeclaredField(const QString& name, FieldKind kind, int size, int scale) {
  Field f;
  f.name = name;
  f.kind = kind;
  f.size = size;
  f.scale = scale;
  return f;
}

// Makes the declared fields the data columns and empties the rows. The names are checked in full
// before the field list is touched, so a blank or repeated name throws with the old fields still
// in place.
void DataSet::createInMemory(const std::vector<Field>& fields) {
  browseMode();
  std::vector<Field> declared;
  QSet<QString> names;
  for (const Field& d : fields) {
    // Names are compared trimmed and in lower case, so " BM" and "bm" count as repeated.
    const QString key = d.name.trimmed().toLower();
    if (key.isEmpty()) throw DbError(DbErrorKind::Other, QStringLiteral("字段名不能为空"));
    if (names.contains(key))
      throw DbError(DbErrorKind::Other, QStringLiteral("字段[%1]重复").arg(d.name));
    names.insert(key);
    Field f = d;
    f.name = d.name.trimmed();
    // The column is the position in each row's values. Clearing calc and lookupTarget makes this a
    // data field even if the given definition came from a calculated or lookup one.
    f.column = int(declared.size());
    f.calc = nullptr;
    f.lookupTarget = nullptr;
    declared.push_back(std::move(f));
  }
  // Calculated and lookup fields set up before stay, as they do across opens.
  for (Field& f : m_fields)
    if (!f.isData() && !names.contains(f.name.toLower())) declared.push_back(std::move(f));
  m_sql.clear();
  m_args = SqlArgs();
  m_inMemory = true;
  {
    ResetScope reset(*this);
    m_fields = std::move(declared);
    m_fieldIndex.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
      m_fieldIndex.insert(m_fields[size_t(i)].name.toLower(), i);
    // Counts stored columns only; the calculated and lookup fields carried over come after them.
    m_columnCount = int(fields.size());
    m_rows.clear();
    m_pendingIds.clear();
    m_state = DataSetState::Browse;
    touch();
    // The index holds positions of the old field list, so the specification is set aside, cleared
    // and applied afresh to the new one.
    const QString spec = m_indexSpec;
    m_indexSpec.clear();
    m_index.clear();
    if (!spec.isEmpty()) setIndexFieldNames(spec);  // throws for a field no longer there
    rebuildView();
    // An empty dataset has no current row and is at its beginning and its end at once.
    m_cur = -1;
    m_bof = m_eof = true;
  }
  emit stateChanged();
}

void DataSet::open(const QString& sql, const SqlArgs& args) {
  setSql(sql, args);
  open();
}

// The statement runs and its first block is read before the rows are exchanged. The new fields,
// rows and view are then put in place together inside one ResetScope.
void DataSet::open() {
  if (m_inMemory) {
    // The rows are the dataset's own: a closed one opens empty, an open one keeps them.
    {
      ResetScope reset(*this);
      if (m_state == DataSetState::Inactive) {
        m_state = DataSetState::Browse;
        rebuildView();
      }
    }
    emit stateChanged();
    return;
  }
  if (!m_db) throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有指定数据库连接"));
  m_cursor.reset();  // an earlier statement still being read ends here
  auto cursor = std::make_shared<Cursor>();
  cursor->q = m_db->run(m_sql, m_args);
  QSqlQuery& q = cursor->q;
  const QSqlRecord rec = q.record();
  const int n = rec.count();
  // An empty list means no declared types are known at all; a blank entry in a filled list
  // concerns that one column. The branches below treat the two cases differently.
  const QStringList declared = m_db->declaredTypes(m_sql);

  // Fields: keep what earlier opens (or the caller) set on a field of the same name.
  std::vector<Field> old;
  old.swap(m_fields);
  std::vector<Field> fields;
  std::vector<bool> inferKind(size_t(n), false);
  for (int i = 0; i < n; ++i) {
    const QString name = rec.fieldName(i);
    auto it = std::find_if(old.begin(), old.end(), [&](const Field& f) {
      return f.isData() && f.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    Field f;
    // A known field is taken over whole, with its kind, so neither the declared type nor the
    // provider is asked again.
    if (it != old.end()) {
      f = *it;
    } else {
      f.name = name;
      if (i < declared.size() && !declared[i].isEmpty()) {
        ApplyDeclaredType(f, declared[i]);
      } else if (declared.isEmpty()) {
        ApplyQtType(f, rec.field(i));
      } else {
        inferKind[size_t(i)] = true;  // an expression: judged by its values below
      }
      if (m_provider) m_provider(f);
    }
    // Set for kept fields too, since the new statement may return the column at another position.
    f.column = i;
    fields.push_back(std::move(f));
  }
  // Calculated and lookup fields go after the result columns, so a data field's index equals its
  // column. Old data fields that the result lacks are dropped.
  for (Field& f : old)
    if (!f.isData()) fields.push_back(std::move(f));

  std::vector<std::unique_ptr<RowData>> rows;
  cursor->kinds.resize(static_cast<size_t>(n));
  // Copied before expression columns are judged, so those columns load by the field's starting
  // kind in the first block and in later ones.
  for (int i = 0; i < n; ++i) cursor->kinds[size_t(i)] = fields[size_t(i)].kind;
  const bool exhausted = readRows(*cursor, m_fetchBlock, rows);
  // The first value that isn't null decides, and only the first block is searched. A column of
  // nulls there keeps its starting kind.
  for (int i = 0; i < n; ++i) {
    if (!inferKind[size_t(i)]) continue;
    for (const auto& r : rows) {
      if (!IsNullValue(r->values[size_t(i)])) {
        fields[size_t(i)].kind = KindOfValue(r->values[size_t(i)]);
        break;
      }
    }
  }

  {
    ResetScope reset(*this);
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
      m_fieldIndex.insert(m_fields[size_t(i)].name.toLower(), i);
    m_columnCount = n;
    m_rows = std::move(rows);
    m_pendingIds.clear();
    m_state = DataSetState::Browse;
    touch();
    // An index naming fields of the old layout is resolved again.
    if (!m_indexSpec.isEmpty()) {
      const QString spec = m_indexSpec;
      m_indexSpec.clear();
      m_index.clear();
      setIndexFieldNames(spec);  // rebuilds the view
    } else {
      rebuildView();
    }
    // The first row becomes current. Beginning is set even though there is a row, but end only
    // when there is none.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
  }
  if (!exhausted) {
    // Kept only while rows may remain, so a set m_cursor means there is more to ask for.
    m_cursor = std::move(cursor);
    // An index or a filter orders or picks among every row: they are read now.
    if (!m_index.empty() || m_filter) fetchAll();
  }
  emit stateChanged();
  // The rows are new, so the current row is too, even when its number stays (a page of
  // one row): whatever takes values from the current row takes them now.
  notifyCurrent();
}

// Appends up to limit rows, or all of them when limit is 0 or less, and returns true once the
// result has run out. With a limit of 100 and exactly 100 rows it returns false; the next call
// then adds none and returns true.
bool DataSet::readRows(Cursor& c, int limit, std::vector<std::unique_ptr<RowData>>& rows) {
  const size_t n = c.kinds.size();
  int got = 0;
  bool more = true;
  while (limit <= 0 || got < limit) {
    if (!c.q.next()) {
      more = false;
      break;
    }
    auto r = std::make_unique<RowData>();
    // Numbering runs on across blocks, so rows of different blocks never share a serial.
    r->serial = m_nextSerial++;
    r->values.resize(n);
    for (size_t i = 0; i < n; ++i) r->values[i] = LoadValue(c.kinds[i], c.q.value(int(i)));
    rows.push_back(std::move(r));
    ++got;
  }
  // next() returns false at the end and on an error alike, so the error is checked before the rows
  // count as complete.
  if (c.q.lastError().isValid()) m_db->fail(c.q.lastError(), m_sql);
  return !more;
}

// Does nothing once the result is read out, so callers needn't check first.
void DataSet::fetchRows(int limit) {
  if (!m_cursor) return;
  // This copy keeps the query alive during the read even if m_cursor is reset meanwhile.
  std::shared_ptr<Cursor> cursor = m_cursor;
  std::vector<std::unique_ptr<RowData>> rows;
  bool exhausted = true;
  try {
    exhausted = readRows(*cursor, limit, rows);
  } catch (...) {
    // A failed statement is not continued. The rows of this block are dropped with the local list,
    // while those of earlier blocks stay.
    m_cursor.reset();
    throw;
  }
  if (exhausted) m_cursor.reset();
  if (rows.empty()) return;
  // With an index or filter the new rows may belong anywhere or be hidden, so the view is built
  // again instead of extended.
  if (!m_index.empty() || m_filter) {
    ResetScope reset(*this);
    for (auto& r : rows) m_rows.push_back(std::move(r));
    touch();
    rebuildView();
    return;
  }
  // Both positions are inclusive: 100 rows shown and 50 new ones give 100 and 149. They are worked
  // out before the view grows, because the signal has to come first.
  const int first = int(m_view.size());
  const int last = first + int(rows.size()) - 1;
  if (!deferWhileDisabled(true)) emit rowsAboutToBeAppended(first, last);
  for (auto& r : rows) {
    // The plain pointer is taken before the move; it stays valid because only the ownership passes
    // to m_rows.
    m_view.push_back(r.get());
    m_rows.push_back(std::move(r));
  }
  // The kept totals don't include the new rows, so they are dropped rather than added to.
  m_sums.clear();
  touch();
  // If no row was current, the first of the view becomes so; otherwise the position stays.
  if (m_cur < 0) {
    m_cur = 0;
    m_bof = true;
  }
  m_eof = false;
  if (!deferWhileDisabled(false)) emit rowsAppended();
}

void DataSet::fetchMore() { fetchRows(m_fetchBlock); }

void DataSet::fetchAll() { fetchRows(0); }

// Drops the unread result first, then the rows. Fields, statement and index specification stay, so
// a later open can build on them.
void DataSet::close() {
  m_cursor.reset();
  {
    ResetScope reset(*this);
    m_rows.clear();
    m_view.clear();
    m_sums.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_state = DataSetState::Inactive;
    touch();
  }
  emit stateChanged();
}

// The keys of m_fieldIndex are in lower case, hence the conversion. Gives -1 for an unknown name;
// use requireFieldIndex where that should throw.
int DataSet::fieldIndex(const QString& name) const {
  return m_fieldIndex.value(name.toLower(), -1);
}

int DataSet::requireFieldIndex(const QString& name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw DbError(DbErrorKind::UnknownName, QStringLiteral("字段[%1]不存在").arg(name));
  return i;
}

// The reference points into m_fields and must not be kept across an open or the adding of a field,
// which can move the elements.
Field& DataSet::field(const QString& name) { return m_fields[size_t(requireFieldIndex(name))]; }

const Field& DataSet::field(const QString& name) const {
  return m_fields[size_t(requireFieldIndex(name))];
}

QStringList DataSet::fieldNames() const {
  QStringList out;
  for (const Field& f : m_fields) out << f.name;
  return out;
}

// A column of -1 marks the field as having no stored value, so rowValue calls the function on each
// read. It is made read-only whatever the definition says.
void DataSet::addCalcField(const Field& def, CalcFunction fn) {
  ResetScope reset(*this);
  Field f = def;
  f.column = -1;
  f.calc = std::move(fn);
  f.readOnly = true;
  // The size is read before the field is appended, so it is the index the field is about to get.
  m_fieldIndex.insert(f.name.toLower(), int(m_fields.size()));
  m_fields.push_back(std::move(f));
}

// The target is not owned and is used on each read, so it has to live as long as this field does.
// Unlike a calculated field this one is not forced read-only: setText can turn its text into a
// key.
void DataSet::addLookupField(const Field& def, const QString& keyField, DataSet* target,
                             const QString& targetKey, const QString& targetResult) {
  ResetScope reset(*this);
  Field f = def;
  f.column = -1;
  f.lookupKeyField = keyField;
  f.lookupTarget = target;
  f.lookupTargetKey = targetKey;
  f.lookupTargetResult = targetResult;
  m_fieldIndex.insert(f.name.toLower(), int(m_fields.size()));
  m_fields.push_back(std::move(f));
}

// The single place where a field index becomes a value: stored column first, then calculation,
// then lookup. A missing row or an index out of range gives null.
QVariant DataSet::rowValue(const RowData* r, int field) const {
  if (!r || field < 0 || field >= int(m_fields.size())) return QVariant();
  const Field& f = m_fields[size_t(field)];
  if (f.column >= 0) return r->values[size_t(f.column)];
  if (f.calc) return f.calc(DataRow(this, r));
  if (f.lookupTarget) {
    const int k = fieldIndex(f.lookupKeyField);
    // The key is read through rowValue again, so it may itself be calculated. An unknown key field
    // has index -1, gives a null key and so a null result.
    return f.lookupTarget->lookupValue(f.lookupTargetKey, rowValue(r, k), f.lookupTargetResult);
  }
  return QVariant();
}

// Finds a row by key and returns one of its fields, or null. It searches m_rows, not the view, so
// rows hidden by a filter are still found, but rows marked deleted are not. If a key occurs twice,
// the later row wins.
QVariant DataSet::lookupValue(const QString& keyField, const QVariant& key,
                              const QString& resultField) const {
  const int k = fieldIndex(keyField), res = fieldIndex(resultField);
  if (k < 0 || res < 0 || IsNullValue(key)) return QVariant();
  LookupCache& c = m_lookupCache[k];
  // There is one cache for each key field, refilled when the dataset's version has moved on since
  // it was built.
  if (c.version != m_version) {
    c.rows.clear();
    for (const auto& r : m_rows) {
      if (r->state == RowState::Deleted) continue;
      const QVariant v = rowValue(r.get(), k);
      // Keys are compared as lower-case text, so the number 1 finds a row whose key is the text
      // "1".
      if (!IsNullValue(v)) c.rows.insert(v.toString().toLower(), r.get());
    }
    c.version = m_version;
  }
  const RowData* r = c.rows.value(key.toString().toLower(), nullptr);
  return r ? rowValue(r, res) : QVariant();
}

// ---- values ----

QVariant DataSet::value(int field) const { return rowValue(current(), field); }

// Throws for an unknown name, but gives null when there is no current row.
QVariant DataSet::value(const QString& field) const {
  return rowValue(current(), requireFieldIndex(field));
}

// Null and values that are no number count as 0, so a caller that must tell them apart asks isNull
// or value.
double DataSet::asDouble(const QString& field) const {
  const QVariant v = value(field);
  if (IsNullValue(v)) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : 0;
}

qint64 DataSet::asInteger(const QString& field) const {
  const QVariant v = value(field);
  if (IsNullValue(v)) return 0;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
  return v.toLongLong();
}

QString DataSet::asString(const QString& field) const {
  const int i = requireFieldIndex(field);
  return TextOf(m_fields[size_t(i)], value(i), false);
}

// Gives an invalid QDateTime for null or unreadable values, so the caller has to check isValid.
QDateTime DataSet::asDateTime(const QString& field) const {
  const auto dt = DateTimeFromValue(value(field));
  return dt ? *dt : QDateTime();
}

bool DataSet::isNull(const QString& field) const { return IsNullValue(value(field)); }

QString DataSet::displayText(const QString& field) const {
  const int i = requireFieldIndex(field);
  return TextOf(m_fields[size_t(i)], value(i), true);
}

// original is empty as long as no earlier values have been set aside for the row; the present
// value is then the original too. Calculated, lookup and unknown fields give null.
QVariant DataSet::originalValue(const QString& field) const {
  const RowData* r = current();
  const int i = fieldIndex(field);
  if (!r || i < 0 || m_fields[size_t(i)].column < 0) return QVariant();
  const int c = m_fields[size_t(i)].column;
  return r->original.empty() ? r->values[size_t(c)] : r->original[size_t(c)];
}

RowState DataSet::rowState() const {
  const RowData* r = current();
  return r ? r->state : RowState::Unchanged;
}

// The row is a position in the view, so it follows the index and filter. Out of range gives null,
// while rowAt throws.
QVariant DataSet::valueAt(int row, int field) const {
  if (row < 0 || row >= int(m_view.size())) return QVariant();
  return rowValue(m_view[size_t(row)], field);
}

QString DataSet::displayTextAt(int row, int field) const {
  if (field < 0 || field >= int(m_fields.size())) return QString();
  return TextOf(m_fields[size_t(field)], valueAt(row, field), true);
}

RowState DataSet::rowStateAt(int row) const {
  return row >= 0 && row < int(m_view.size()) ? m_view[size_t(row)]->state : RowState::Unchanged;
}

DataRow DataSet::rowAt(int row) const { return DataRow(this, m_view.at(size_t(row))); }

// Brings a value to the form its field stores. Null, and blank text for numbers and dates, become
// null; a value that doesn't fit throws a DbError with a message for the user.
QVariant DataSet::convertForField(const Field& f, const QVariant& v) const {
  if (IsNullValue(v)) return QVariant();
  switch (f.kind) {
    case FieldKind::Number: {
      if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok)
        throw DbError(DbErrorKind::Other, QStringLiteral("[%1]不是有效的数值！").arg(v.toString()));
      return RoundTo(f.effectiveScale(), d);
    }
    case FieldKind::Integer: {
      if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok)
        throw DbError(DbErrorKind::Other, QStringLiteral("[%1]不是有效的整数！").arg(v.toString()));
      // Whole numbers are parsed as double first, so "2.6" is accepted and stored as 3.
      return qlonglong(std::llround(d));
    }
    case FieldKind::DateTime: {
      if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
      const auto dt = DateTimeFromValue(v);
      if (!dt)
        throw DbError(DbErrorKind::Other, QStringLiteral("[%1]不是有效的日期！").arg(v.toString()));
      return *dt;
    }
    case FieldKind::BoolFlag:
      return v.toBool();
    case FieldKind::Blob:
      return v.toByteArray();
    default:
      return v.toString();
  }
}

// Expects a stored field and a value already passed through convertForField.
void DataSet::writeValue(RowData* r, int field, const QVariant& nv) {
  const Field& f = m_fields[size_t(field)];
  QVariant& slot = r->values[size_t(f.column)];
  // A differing type counts as a change even if the values look equal: the text "5" is replaced by
  // the number 5. Null equals only null.
  const bool same = IsNullValue(slot)
                        ? IsNullValue(nv)
                        : (!IsNullValue(nv) && slot.typeId() == nv.typeId() && slot == nv);
  if (same) return;
  const auto it = m_sums.find(field);
  const bool visible = current() == r;  // the edited row is the current, visible one
  // A kept total is corrected rather than summed anew: with a total of 100, changing 30 to 50
  // gives 120. Nulls take no part.
  if (visible && it != m_sums.end()) {
    if (!IsNullValue(slot)) it.value() -= static_cast<long double>(slot.toDouble());
    if (!IsNullValue(nv)) it.value() += static_cast<long double>(nv.toDouble());
  }
  // Stored before the hook runs, so the hook reads the new value. A hook that writes the same
  // value again ends at the check above, which keeps it from calling itself without end.
  slot = nv;
  touch();
  if (visible) notifyRowChanged(m_cur);
  if (m_onChange.isEmpty()) return;
  const auto hook = m_onChange.constFind(f.name.toLower());
  if (hook != m_onChange.constEnd() && hook.value()) hook.value()(*this, f.name);
}

// Refuses calculated and lookup fields but does not look at readOnly; only setText does, so
// program code can still fill fields closed to typing.
void DataSet::setValue(int field, const QVariant& v) {
  if (field < 0 || field >= int(m_fields.size()))
    throw DbError(DbErrorKind::Other, QStringLiteral("字段序号%1无效").arg(field));
  const Field& f = m_fields[size_t(field)];
  if (f.column < 0)
    throw DbError(DbErrorKind::Other, QStringLiteral("字段[%1]是计算字段，不能修改").arg(f.name));
  RowData* r = requireCurrent();
  // Converted before edit is called, so an unusable value throws without having put the row into
  // the editing state.
  const QVariant nv = convertForField(f, v);
  if (m_state == DataSetState::Browse) edit();
  writeValue(r, field, nv);
}

void DataSet::setValue(const QString& field, const QVariant& v) {
  setValue(requireFieldIndex(field), v);
}

bool DataSet::setText(const QString& field, const QString& text, QString* error) {
  return setText(requireFieldIndex(field), text, error);
}

// The way in for typed text. Refusals and DbErrors from setValue come back as false with a
// message, not as exceptions. The input hook sees the text before it is converted.
bool DataSet::setText(int fi, const QString& typed, QString* error) {
  const Field& f = m_fields.at(size_t(fi));
  auto refuse = [&](const QString& msg) {
    if (error) *error = msg;
    // An empty message, as used when the input hook says no, sends no signal.
    if (!msg.isEmpty()) emit textRefused(fi, msg);
    return false;
  };
  if (!isEditable(fi)) return refuse(QStringLiteral("字段[%1]不能修改！").arg(f.displayLabel()));
  if (!current()) return refuse(QStringLiteral("数据集中没有当前记录"));
  if (f.isLookup()) {
    // The text names a row of the target by its key or by its shown result.
    const QString t = typed.trimmed();
    QString key;
    if (!t.isEmpty()) {
      const DataSet& target = *f.lookupTarget;
      const int fk = target.fieldIndex(f.lookupTargetKey);
      const int fr = target.fieldIndex(f.lookupTargetResult);
      // Keys are tried over all the rows before results, so a text that is one row's key and
      // another's result means the key. With rows 1 现金 and 2 银行卡, both "2" and "银行卡" give the key
      // "2".
      for (const int by : {fk, fr}) {
        for (int row = 0; by >= 0 && key.isEmpty() && row < target.recordCount(); ++row)
          if (target.valueAt(row, by).toString().trimmed().compare(t, Qt::CaseInsensitive) == 0)
            key = target.valueAt(row, fk).toString();
      }
      if (key.isEmpty())
        return refuse(QStringLiteral("[%1]不是有效的%2！").arg(t, f.displayLabel()));
    }
    // The key goes through setText of its own field, so that field's hook and checks apply. Blank
    // text passes on an empty key.
    return setText(requireFieldIndex(f.lookupKeyField), key, error);
  }
  // A copy, because the hook takes it by reference and may rewrite it; the conversions below use
  // what the hook left.
  QString text = typed;
  const auto hook = m_onSetText.constFind(f.name.toLower());
  if (hook != m_onSetText.constEnd() && hook.value()) {
    if (!hook.value()(*this, f.name, text)) return refuse(QString());
  }
  QVariant v;
  if (f.kind == FieldKind::BoolFlag) {
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
      v = QVariant();
    else if (t == QLatin1String("1") || t == QLatin1String("t") || t == QLatin1String("true") ||
             t == QStringLiteral("是"))
      v = true;
    else if (t == QLatin1String("0") || t == QLatin1String("f") || t == QLatin1String("false") ||
             t == QStringLiteral("否"))
      v = false;
    else
      return refuse(QStringLiteral("[%1]不是有效的逻辑值！").arg(text));
  } else if (f.kind == FieldKind::Number || f.kind == FieldKind::Integer ||
             f.kind == FieldKind::DateTime) {
    // Blank text leaves v null, which clears the field.
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
      if (f.kind == FieldKind::DateTime) {
        const QDateTime dt = TextToDateTime(t);
        if (!dt.isValid()) return refuse(QStringLiteral("[%1]不是有效的日期！").arg(text));
        v = dt;
      } else {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
          return refuse(QStringLiteral("[%1]不是有效的数值！").arg(text));
        v = d;
      }
    }
  } else {
    v = text;
  }
  // Catches the errors of conversion and also a DbError thrown by a change hook that setValue sets
  // off.
  try {
    setValue(fi, v);
  } catch (const DbError& e) {
    return refuse(e.text());
  }
  return true;
}

// A lookup field counts as editable when its key field is stored and not read-only, since the key
// is what gets written. The key has to be another field, or setText would call itself without end.
bool DataSet::isEditable(int field) const {
  if (field < 0 || field >= int(m_fields.size())) return false;
  const Field& f = m_fields[size_t(field)];
  if (f.readOnly) return false;
  if (f.isData()) return true;
  if (!f.isLookup() || !f.lookupTarget) return false;
  const int key = fieldIndex(f.lookupKeyField);
  return key >= 0 && key != field && m_fields[size_t(key)].isData() &&
         !m_fields[size_t(key)].readOnly;
}

// A field has one change hook. A second one throws instead of silently displacing the first; use
// replaceOnChange or composeOnChange when that is intended. An empty hook is ignored.
void DataSet::setOnChange(const QString& field, FieldHook hook) {
  if (hasOnChange(field))
    throw DbError(DbErrorKind::Other,
                  QStringLiteral("字段[%1]已有修改处理，不能再设一个").arg(field));
  if (hook) m_onChange.insert(field.toLower(), std::move(hook));
}

void DataSet::setOnSetText(const QString& field, SetTextHook hook) {
  if (hasOnSetText(field))
    throw DbError(DbErrorKind::Other,
                  QStringLiteral("字段[%1]已有输入处理，不能再设一个").arg(field));
  if (hook) m_onSetText.insert(field.toLower(), std::move(hook));
}

// Overwrites without asking, and an empty hook removes the present one.
void DataSet::replaceOnChange(const QString& field, FieldHook hook) {
  if (hook)
    m_onChange.insert(field.toLower(), std::move(hook));
  else
    m_onChange.remove(field.toLower());
}

void DataSet::replaceOnSetText(const QString& field, SetTextHook hook) {
  if (hook)
    m_onSetText.insert(field.toLower(), std::move(hook));
  else
    m_onSetText.remove(field.toLower());
}

// Adds to the present hook instead of replacing it: the earlier one runs first and the new one
// then sees its results.
void DataSet::composeOnChange(const QString& field, FieldHook hook) {
  if (!hook) return;
  const auto it = m_onChange.constFind(field.toLower());
  if (it == m_onChange.constEnd() || !it.value()) {
    m_onChange.insert(field.toLower(), std::move(hook));
    return;
  }
  // Copied out first, because the insert below overwrites the entry it is read from.
  FieldHook first = it.value();
  m_onChange.insert(field.toLower(), [first = std::move(first), hook = std::move(hook)](
                                         DataSet& ds, const QString& f) {
    first(ds, f);
    hook(ds, f);
  });
}

// The order is the reverse of composeOnChange: the new guard runs before the present hook.
void DataSet::composeOnSetText(const QString& field, SetTextHook guard) {
  if (!guard) return;
  const auto it = m_onSetText.constFind(field.toLower());
  if (it == m_onSetText.constEnd() || !it.value()) {
    m_onSetText.insert(field.toLower(), std::move(guard));
    return;
  }
  SetTextHook inner = it.value();
  m_onSetText.insert(field.toLower(), [guard = std::move(guard), inner = std::move(inner)](
                                          DataSet& ds, const QString& f, QString& text) {
    // If the guard refuses, the inner hook isn't called; otherwise it gets the text as the guard
    // left it.
    return guard(ds, f, text) && inner(ds, f, text);
  });
}

// An entry holding an empty function counts as no hook.
bool DataSet::hasOnChange(const QString& field) const {
  const auto it = m_onChange.constFind(field.toLower());
  return it != m_onChange.constEnd() && it.value();
}

bool DataSet::hasOnSetText(const QString& field) const {
  const auto it = m_onSetText.constFind(field.toLower());
  return it != m_onSetText.constEnd() && it.value();
}

}  // namespace jxc
