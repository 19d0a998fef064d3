#include "core/db/DataSet.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

#include "core/db/Transaction.h"
#include "core/db/ValueType.h"
#include "core/text/DateText.h"
#include "core/text/NumberFormat.h"
#include "core/text/Rounding.h"

namespace jxc {

struct DataSet::RowData {
  std::vector<QVariant> values;
  std::vector<QVariant> original;  // values as read, kept once the row changes
  RowState state = RowState::Unchanged;
  qint64 serial = 0;
};

namespace {

bool IsNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool IsNumericKind(FieldKind k) { return k == FieldKind::Number || k == FieldKind::Integer; }

// Kind, size and scale from a declared type ("varchar(20)", "numeric(18,2)", "datetime").
void ApplyDeclaredType(Field& f, const QString& declared) {
  const QString t = declared.trimmed().toLower();
  static const QRegularExpression args(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"));
  const auto m = args.match(t);
  const int a = m.hasMatch() ? m.captured(1).toInt() : 0;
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
      if (q.length() > 0 && q.length() < 8000) f.size = q.length();
      break;
  }
}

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
    case FieldKind::DateTime:
      if (v.typeId() == QMetaType::QString) {
        if (const QDateTime dt = TextToDateTime(v.toString()); dt.isValid()) return QVariant(dt);
      } else if (v.typeId() == QMetaType::QDate) {
        return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
      }
      return std::move(v);
    case FieldKind::Number:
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

int CompareValues(const QVariant& a, const QVariant& b, FieldKind kind, bool ci) {
  const bool an = IsNullValue(a), bn = IsNullValue(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (IsNumericKind(kind) || kind == FieldKind::BoolFlag) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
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
      return v.toString();
    case FieldKind::BoolFlag:
      return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case FieldKind::Blob:
      return display ? QStringLiteral("(BLOB)") : QString::fromUtf8(v.toByteArray());
    default:
      return v.toString();
  }
}

// The value as bound to a statement, converted by the connection's dialect.
QVariant BindValue(const QVariant& v, DbKind kind) {
  if (IsNullValue(v)) return QVariant();
  return SqlDialect::For(kind).bindValue(v);
}

QStringList SplitFieldList(const QString& s) {
  QStringList out;
  for (const QString& p : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString t = p.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

}  // namespace

// ---- DataRow ----

QVariant DataRow::value(int field) const {
  return m_ds->rowValue(static_cast<const DataSet::RowData*>(m_row), field);
}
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

DataSet::DataSet(Database* db, QObject* parent) : QObject(parent), m_db(db) {}
DataSet::~DataSet() = default;

void DataSet::setSql(const QString& sql, const SqlArgs& args) {
  m_sql = sql;
  m_args = args;
}

void DataSet::open(const QString& sql, const SqlArgs& args) {
  setSql(sql, args);
  open();
}

void DataSet::open() {
  if (!m_db) throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有指定数据库连接"));
  QSqlQuery q = m_db->run(m_sql, m_args);
  const QSqlRecord rec = q.record();
  const int n = rec.count();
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
    f.column = i;
    fields.push_back(std::move(f));
  }
  for (Field& f : old)
    if (!f.isData()) fields.push_back(std::move(f));

  std::vector<std::unique_ptr<RowData>> rows;
  std::vector<FieldKind> kinds(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) kinds[size_t(i)] = fields[size_t(i)].kind;
  while (q.next()) {
    auto r = std::make_unique<RowData>();
    r->serial = m_nextSerial++;
    r->values.resize(size_t(n));
    for (int i = 0; i < n; ++i) r->values[size_t(i)] = LoadValue(kinds[size_t(i)], q.value(i));
    rows.push_back(std::move(r));
  }
  if (q.lastError().isValid()) m_db->fail(q.lastError(), m_sql);
  for (int i = 0; i < n; ++i) {
    if (!inferKind[size_t(i)]) continue;
    for (const auto& r : rows) {
      if (!IsNullValue(r->values[size_t(i)])) {
        fields[size_t(i)].kind = KindOfValue(r->values[size_t(i)]);
        break;
      }
    }
  }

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
  m_cur = m_view.empty() ? -1 : 0;
  m_bof = true;
  m_eof = m_view.empty();
  notifyReset();
  emit stateChanged();
}

void DataSet::close() {
  m_rows.clear();
  m_view.clear();
  m_sums.clear();
  m_cur = -1;
  m_eof = m_bof = true;
  m_state = DataSetState::Inactive;
  touch();
  notifyReset();
  emit stateChanged();
}

int DataSet::fieldIndex(const QString& name) const {
  return m_fieldIndex.value(name.toLower(), -1);
}

int DataSet::requireFieldIndex(const QString& name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw DbError(DbErrorKind::UnknownName, QStringLiteral("字段[%1]不存在").arg(name));
  return i;
}

Field& DataSet::field(const QString& name) { return m_fields[size_t(requireFieldIndex(name))]; }

const Field& DataSet::field(const QString& name) const {
  return m_fields[size_t(requireFieldIndex(name))];
}

QStringList DataSet::fieldNames() const {
  QStringList out;
  for (const Field& f : m_fields) out << f.name;
  return out;
}

void DataSet::addCalcField(const Field& def, CalcFunction fn) {
  Field f = def;
  f.column = -1;
  f.calc = std::move(fn);
  f.readOnly = true;
  m_fieldIndex.insert(f.name.toLower(), int(m_fields.size()));
  m_fields.push_back(std::move(f));
  notifyReset();
}

void DataSet::addLookupField(const Field& def, const QString& keyField, DataSet* target,
                             const QString& targetKey, const QString& targetResult) {
  Field f = def;
  f.column = -1;
  f.lookupKeyField = keyField;
  f.lookupTarget = target;
  f.lookupTargetKey = targetKey;
  f.lookupTargetResult = targetResult;
  f.readOnly = true;
  m_fieldIndex.insert(f.name.toLower(), int(m_fields.size()));
  m_fields.push_back(std::move(f));
  notifyReset();
}

QVariant DataSet::rowValue(const RowData* r, int field) const {
  if (!r || field < 0 || field >= int(m_fields.size())) return QVariant();
  const Field& f = m_fields[size_t(field)];
  if (f.column >= 0) return r->values[size_t(f.column)];
  if (f.calc) return f.calc(DataRow(this, r));
  if (f.lookupTarget) {
    const int k = fieldIndex(f.lookupKeyField);
    return f.lookupTarget->lookupValue(f.lookupTargetKey, rowValue(r, k), f.lookupTargetResult);
  }
  return QVariant();
}

QVariant DataSet::lookupValue(const QString& keyField, const QVariant& key,
                              const QString& resultField) const {
  const int k = fieldIndex(keyField), res = fieldIndex(resultField);
  if (k < 0 || res < 0 || IsNullValue(key)) return QVariant();
  LookupCache& c = m_lookupCache[k];
  if (c.version != m_version) {
    c.rows.clear();
    for (const auto& r : m_rows) {
      if (r->state == RowState::Deleted) continue;
      const QVariant v = rowValue(r.get(), k);
      if (!IsNullValue(v)) c.rows.insert(v.toString().toLower(), r.get());
    }
    c.version = m_version;
  }
  const RowData* r = c.rows.value(key.toString().toLower(), nullptr);
  return r ? rowValue(r, res) : QVariant();
}

// ---- view, filter, index ----

bool DataSet::passesFilter(const RowData* r) const {
  return !m_filter || m_filter(DataRow(this, r));
}

bool DataSet::lessInIndex(const RowData* a, const RowData* b) const {
  for (const auto& [fi, desc] : m_index) {
    const int c = CompareValues(rowValue(a, fi), rowValue(b, fi), m_fields[size_t(fi)].kind, true);
    if (c != 0) return desc ? c > 0 : c < 0;
  }
  return false;
}

void DataSet::rebuildView() {
  RowData* keep = current();
  m_view.clear();
  m_view.reserve(m_rows.size());
  for (const auto& r : m_rows)
    if (r->state != RowState::Deleted && passesFilter(r.get())) m_view.push_back(r.get());
  if (!m_index.empty())
    std::stable_sort(m_view.begin(), m_view.end(),
                     [this](const RowData* a, const RowData* b) { return lessInIndex(a, b); });
  m_sums.clear();
  auto it = keep ? std::find(m_view.begin(), m_view.end(), keep) : m_view.end();
  m_cur = it != m_view.end() ? int(it - m_view.begin()) : (m_view.empty() ? -1 : 0);
  m_eof = m_view.empty();
  m_bof = m_view.empty() || m_cur == 0;
}

void DataSet::setFilter(RowPredicate pred) {
  browseMode();
  m_filter = std::move(pred);
  rebuildView();
  notifyReset();
  notifyCurrent();
}

void DataSet::setIndexFieldNames(const QString& spec) {
  browseMode();
  std::vector<std::pair<int, bool>> idx;
  for (QString part : SplitFieldList(spec)) {
    bool desc = false;
    if (part.startsWith(QLatin1Char('-'))) {
      desc = true;
      part = part.mid(1).trimmed();
    }
    const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    if (words.size() > 1) {
      const QString dir = words.last().toLower();
      if (dir == QLatin1String("desc"))
        desc = true;
      else if (dir != QLatin1String("asc"))
        throw DbError(DbErrorKind::Other, QStringLiteral("排序字段[%1]无效").arg(part));
    }
    const int fi = fieldIndex(words.first());
    if (fi < 0)
      throw DbError(DbErrorKind::UnknownName,
                    QStringLiteral("排序字段[%1]不存在").arg(words.first()));
    idx.emplace_back(fi, desc);
  }
  m_index = std::move(idx);
  m_indexSpec = spec;
  rebuildView();
  notifyReset();
  notifyCurrent();
}

void DataSet::removeFromView(int row) {
  adjustSums(m_view[size_t(row)], -1);
  m_view.erase(m_view.begin() + row);
  notifyRowRemoved(row);
  if (m_cur >= int(m_view.size())) m_cur = int(m_view.size()) - 1;
  if (m_view.empty()) m_eof = m_bof = true;
}

// Puts a posted row where the filter and index want it; the cursor follows it when it
// stays visible.
void DataSet::placeInView(RowData* r) {
  auto it = std::find(m_view.begin(), m_view.end(), r);
  if (it == m_view.end()) return;
  int row = int(it - m_view.begin());
  if (!passesFilter(r)) {
    removeFromView(row);
    notifyCurrent();
    return;
  }
  if (m_index.empty()) return;
  const bool okBefore = row == 0 || !lessInIndex(r, m_view[size_t(row - 1)]);
  const bool okAfter = row + 1 >= int(m_view.size()) || !lessInIndex(m_view[size_t(row + 1)], r);
  if (okBefore && okAfter) return;
  m_view.erase(m_view.begin() + row);
  notifyRowRemoved(row);
  auto pos =
      std::upper_bound(m_view.begin(), m_view.end(), r,
                       [this](const RowData* a, const RowData* b) { return lessInIndex(a, b); });
  const int to = int(pos - m_view.begin());
  m_view.insert(pos, r);
  notifyRowInserted(to);
  m_cur = to;
  notifyCurrent();
}

void DataSet::adjustSums(const RowData* r, int sign) {
  for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
    const QVariant v = rowValue(r, it.key());
    if (!IsNullValue(v)) it.value() += sign * static_cast<long double>(v.toDouble());
  }
}

double DataSet::sum(const QString& field) const {
  const int fi = fieldIndex(field);
  if (fi < 0) return 0;
  const Field& f = m_fields[size_t(fi)];
  long double s = 0;
  auto it = m_sums.find(fi);
  if (it != m_sums.end()) {
    s = it.value();
  } else {
    for (const RowData* r : m_view) {
      const QVariant v = rowValue(r, fi);
      if (!IsNullValue(v)) s += static_cast<long double>(v.toDouble());
    }
    // Only stored fields can be kept up to date from the edits alone.
    if (f.isData()) m_sums.insert(fi, s);
  }
  const double d = double(s);
  // Each value was rounded to the scale, so the exact sum is too; drift is removed.
  if (f.kind == FieldKind::Number && f.isData()) return RoundTo(f.effectiveScale(), d);
  return d;
}

// ---- navigation ----

DataSet::RowData* DataSet::current() const {
  return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : nullptr;
}

DataSet::RowData* DataSet::requireCurrent() const {
  RowData* r = current();
  if (!r) throw DbError(DbErrorKind::Other, QStringLiteral("数据集中没有当前记录"));
  return r;
}

void DataSet::browseMode() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
    if (!post())
      throw DbError(DbErrorKind::Other, QStringLiteral("当前记录没有通过检查，不能离开"));
  }
}

void DataSet::setCurrent(int row) {
  if (row == m_cur) return;
  m_cur = row;
  notifyCurrent();
}

void DataSet::first() {
  browseMode();
  setCurrent(m_view.empty() ? -1 : 0);
  m_bof = true;
  m_eof = m_view.empty();
}

void DataSet::last() {
  browseMode();
  setCurrent(int(m_view.size()) - 1);
  m_eof = true;
  m_bof = m_view.empty();
}

void DataSet::next() {
  browseMode();
  if (m_cur + 1 < int(m_view.size())) {
    setCurrent(m_cur + 1);
    m_bof = false;
    m_eof = false;
  } else {
    m_eof = true;
  }
}

void DataSet::prior() {
  browseMode();
  if (m_cur > 0) {
    setCurrent(m_cur - 1);
    m_eof = false;
    m_bof = false;
  } else {
    m_bof = true;
  }
}

void DataSet::setRecNo(int recNo) { setCurrentRow(recNo - 1); }

void DataSet::setCurrentRow(int row) {
  if (row < 0 || row >= int(m_view.size())) return;
  if (row == m_cur) return;
  browseMode();
  if (row >= int(m_view.size())) row = int(m_view.size()) - 1;  // posting may hide a row
  setCurrent(row);
  m_bof = m_eof = false;
}

bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions opts) {
  const QStringList names = SplitFieldList(fields);
  if (names.size() != values.size())
    throw DbError(DbErrorKind::Other, QStringLiteral("定位字段与值的个数不一致"));
  std::vector<int> idx;
  for (const QString& n : names) idx.push_back(requireFieldIndex(n));
  browseMode();
  for (int row = 0; row < int(m_view.size()); ++row) {
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      const Field& f = m_fields[size_t(idx[k])];
      const QVariant v = rowValue(m_view[size_t(row)], idx[k]);
      const QVariant want = values[int(k)];
      if (opts.partialKey && (f.kind == FieldKind::Text || f.kind == FieldKind::Memo) &&
          !IsNullValue(want)) {
        match = !IsNullValue(v) &&
                v.toString().startsWith(want.toString(), opts.caseInsensitive ? Qt::CaseInsensitive
                                                                              : Qt::CaseSensitive);
      } else {
        match = CompareValues(v, convertForField(f, want), f.kind, opts.caseInsensitive) == 0;
      }
    }
    if (match) {
      setCurrent(row);
      m_bof = m_eof = false;
      return true;
    }
  }
  return false;
}

DataSet::Bookmark DataSet::bookmark() const {
  const RowData* r = current();
  return r ? r->serial : -1;
}

bool DataSet::gotoBookmark(Bookmark b) {
  for (int row = 0; row < int(m_view.size()); ++row) {
    if (m_view[size_t(row)]->serial == b) {
      browseMode();
      // Posting may have moved rows; search again.
      for (int k = 0; k < int(m_view.size()); ++k)
        if (m_view[size_t(k)]->serial == b) {
          setCurrent(k);
          m_bof = m_eof = false;
          return true;
        }
      return false;
    }
  }
  return false;
}

// ---- values ----

QVariant DataSet::value(int field) const { return rowValue(current(), field); }

QVariant DataSet::value(const QString& field) const {
  return rowValue(current(), requireFieldIndex(field));
}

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
  if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
  return v.toLongLong();
}

QString DataSet::asString(const QString& field) const {
  const int i = requireFieldIndex(field);
  return TextOf(m_fields[size_t(i)], value(i), false);
}

QDateTime DataSet::asDateTime(const QString& field) const {
  const auto dt = DateTimeFromValue(value(field));
  return dt ? *dt : QDateTime();
}

bool DataSet::isNull(const QString& field) const { return IsNullValue(value(field)); }

QString DataSet::displayText(const QString& field) const {
  const int i = requireFieldIndex(field);
  return TextOf(m_fields[size_t(i)], value(i), true);
}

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

void DataSet::writeValue(RowData* r, int field, const QVariant& nv) {
  const Field& f = m_fields[size_t(field)];
  QVariant& slot = r->values[size_t(f.column)];
  const bool same = IsNullValue(slot)
                        ? IsNullValue(nv)
                        : (!IsNullValue(nv) && slot.typeId() == nv.typeId() && slot == nv);
  if (same) return;
  const auto it = m_sums.find(field);
  const bool visible = current() == r;  // the edited row is the current, visible one
  if (visible && it != m_sums.end()) {
    if (!IsNullValue(slot)) it.value() -= static_cast<long double>(slot.toDouble());
    if (!IsNullValue(nv)) it.value() += static_cast<long double>(nv.toDouble());
  }
  slot = nv;
  touch();
  if (visible) notifyRowChanged(m_cur);
  const auto hook = m_onChange.constFind(f.name.toLower());
  if (hook != m_onChange.constEnd() && hook.value()) hook.value()(*this, f.name);
}

void DataSet::setValue(int field, const QVariant& v) {
  if (field < 0 || field >= int(m_fields.size()))
    throw DbError(DbErrorKind::Other, QStringLiteral("字段序号%1无效").arg(field));
  const Field& f = m_fields[size_t(field)];
  if (f.column < 0)
    throw DbError(DbErrorKind::Other, QStringLiteral("字段[%1]是计算字段，不能修改").arg(f.name));
  RowData* r = requireCurrent();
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

bool DataSet::setText(int fi, const QString& typed, QString* error) {
  const Field& f = m_fields.at(size_t(fi));
  auto refuse = [&](const QString& msg) {
    if (error) *error = msg;
    if (!msg.isEmpty()) emit textRefused(fi, msg);
    return false;
  };
  if (f.readOnly || f.column < 0)
    return refuse(QStringLiteral("字段[%1]不能修改！").arg(f.displayLabel()));
  if (!current()) return refuse(QStringLiteral("数据集中没有当前记录"));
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
  try {
    setValue(fi, v);
  } catch (const DbError& e) {
    return refuse(e.text());
  }
  return true;
}

// ---- editing ----

void DataSet::edit() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
  if (m_state == DataSetState::Inactive)
    throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有打开"));
  RowData* r = requireCurrent();
  m_editBackup = r->values;
  m_state = DataSetState::Edit;
  emit stateChanged();
}

void DataSet::insert() { insertAt(false); }

void DataSet::append() { insertAt(true); }

void DataSet::insertAt(bool atEnd) {
  if (m_state == DataSetState::Inactive)
    throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有打开"));
  if (m_beforeInsert && !m_beforeInsert(*this)) return;
  browseMode();
  if (atEnd) m_cur = int(m_view.size());
  auto r = std::make_unique<RowData>();
  r->serial = m_nextSerial++;
  r->values.resize(size_t(m_columnCount));
  r->state = RowState::Inserted;
  RowData* p = r.get();
  m_rows.push_back(std::move(r));
  const int at = m_cur < 0 ? 0 : m_cur;
  m_view.insert(m_view.begin() + at, p);
  m_cur = at;
  m_bof = m_eof = false;
  m_state = DataSetState::Insert;
  touch();
  notifyRowInserted(at);
  notifyCurrent();
  emit stateChanged();
  if (m_onNewRecord) m_onNewRecord(*this);
}

bool DataSet::post() {
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return true;
  RowData* r = requireCurrent();
  if (m_beforePost && !m_beforePost(*this)) return false;
  for (const Field& f : m_fields) {
    if (!f.required || f.column < 0) continue;
    const QVariant& v = r->values[size_t(f.column)];
    if (IsNullValue(v) ||
        ((f.kind == FieldKind::Text || f.kind == FieldKind::Memo) && v.toString().isEmpty()))
      throw DbError(DbErrorKind::Other, QStringLiteral("字段[%1]必须有值！").arg(f.displayLabel()));
  }
  if (m_state == DataSetState::Edit) {
    const bool changed = r->values != m_editBackup;
    if (changed && r->state == RowState::Unchanged) {
      r->original = m_editBackup;
      r->state = RowState::Modified;
    } else if (r->state == RowState::Modified && r->values == r->original) {
      r->original.clear();
      r->state = RowState::Unchanged;
    }
  }
  m_editBackup.clear();
  m_state = DataSetState::Browse;
  notifyRowChanged(m_cur);
  placeInView(r);
  emit stateChanged();
  return true;
}

void DataSet::cancel() {
  if (m_state == DataSetState::Edit) {
    RowData* r = requireCurrent();
    adjustSums(r, -1);
    r->values = m_editBackup;
    adjustSums(r, +1);
    m_editBackup.clear();
    m_state = DataSetState::Browse;
    touch();
    notifyRowChanged(m_cur);
    emit stateChanged();
  } else if (m_state == DataSetState::Insert) {
    RowData* r = requireCurrent();
    m_state = DataSetState::Browse;
    removeFromView(m_cur);
    m_rows.erase(
        std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; }));
    touch();
    notifyCurrent();
    emit stateChanged();
  }
}

void DataSet::deleteRecord() {
  if (m_state == DataSetState::Insert) {
    cancel();
    return;
  }
  if (m_beforeDelete && !m_beforeDelete(*this)) return;
  if (m_state == DataSetState::Edit) cancel();
  RowData* r = requireCurrent();
  removeFromView(m_cur);
  if (r->state == RowState::Inserted) {
    m_rows.erase(
        std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; }));
  } else {
    if (r->original.empty()) r->original = r->values;
    r->state = RowState::Deleted;
  }
  touch();
  notifyCurrent();
}

void DataSet::setOnChange(const QString& field, FieldHook hook) {
  m_onChange.insert(field.toLower(), std::move(hook));
}

void DataSet::setOnSetText(const QString& field, SetTextHook hook) {
  m_onSetText.insert(field.toLower(), std::move(hook));
}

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
  const DbKind kind = m_db->kind();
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

// ---- notifications ----

DataSet::DisableControls::DisableControls(DataSet& ds) : m_ds(ds) { ++m_ds.m_disableCount; }

DataSet::DisableControls::~DisableControls() {
  if (--m_ds.m_disableCount == 0 && m_ds.m_resetPending) {
    m_ds.m_resetPending = false;
    emit m_ds.dataReset();
    emit m_ds.currentChanged(m_ds.m_cur);
  }
}

bool DataSet::deferWhileDisabled() {
  if (m_disableCount == 0) return false;
  m_resetPending = true;
  return true;
}

void DataSet::notifyReset() {
  if (!deferWhileDisabled()) emit dataReset();
}
void DataSet::notifyRowChanged(int row) {
  if (!deferWhileDisabled()) emit rowChanged(row);
}
void DataSet::notifyRowInserted(int row) {
  if (!deferWhileDisabled()) emit rowInserted(row);
}
void DataSet::notifyRowRemoved(int row) {
  if (!deferWhileDisabled()) emit rowRemoved(row);
}
void DataSet::notifyCurrent() {
  if (m_afterScroll) m_afterScroll(*this);
  if (!deferWhileDisabled()) emit currentChanged(m_cur);
}

}  // namespace jxc
