/*
 * Turns saved table rows into text and back, one JSON value a line with a header line first.
 * Reading goes from read to parse, which checks the header, then converts each row's values
 * through fromJson by the kind of their column. Writing goes from write to toBytes, which uses
 * toJson as the reverse step. A failed parse leaves the object empty, so the header data and the
 * rows belong together or are both absent.
 */
#include "core/db/DatFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace jxc {

namespace {

bool isNumberKind(const QString& k) {
  return k == QLatin1String("numeric") || k == QLatin1String("int") ||
         k == QLatin1String("identity");
}

// These kinds are number kinds too, so code that treats integers apart has to ask this inside or
// before the wider test.
bool isIntegerKind(const QString& k) {
  return k == QLatin1String("int") || k == QLatin1String("identity");
}

// JSON value -> stored value for a column kind; false when the value does not fit.
bool fromJson(const QJsonValue& v, const QString& kind, QVariant* out) {
  // An object row that lacks a column passes Undefined here, so an absent value and an explicit
  // null are stored alike.
  if (v.isNull() || v.isUndefined()) {
    *out = QVariant();
    return true;
  }
  if (isNumberKind(kind)) {
    // Text that looks like a number, such as "5", is refused, not converted.
    if (!v.isDouble()) return false;
    if (isIntegerKind(kind)) {
      // A whole number is read as the integer it spells, exact above 2^53 as well.
      const QVariant exact = v.toVariant();
      if (exact.typeId() == QMetaType::LongLong) {
        *out = exact;
        return true;
      }
      // A number with a fraction reads rounded; one beyond 64 bits is no integer at all.
      const double d = v.toDouble();
      // The upper bound is excluded because 2^63 itself no longer fits a qlonglong, while -2^63
      // does. A value such as 2.6 passes and is stored as 3.
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
      *out = QVariant::fromValue<qlonglong>(qRound64(d));
    } else {
      const double d = v.toDouble();
      if (!std::isfinite(d)) return false;
      *out = d == 0 ? 0.0 : d;
    }
    return true;
  }
  if (!v.isString()) return false;
  if (kind == QLatin1String("image")) {
    // The strict option makes a stray character fail the row instead of being skipped, which would
    // give shortened or shifted bytes.
    const auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return false;
    *out = *r;
    return true;
  }
  *out = v.toString();
  // varchar, text and datetime all end here: a date stays the string it was, and its form is not
  // checked.
  return true;
}

QJsonValue toJson(const QVariant& v, const QString& kind) {
  if (!v.isValid() || v.isNull()) return QJsonValue::Null;
  // Integers go first because isNumberKind accepts them too, and a trip through double would lose
  // digits above 2^53.
  if (isIntegerKind(kind)) return QJsonValue(v.toLongLong());
  if (isNumberKind(kind)) return QJsonValue(v.toDouble());
  if (kind == QLatin1String("image")) return QString::fromLatin1(v.toByteArray().toBase64());
  return v.toString();
}

}  // namespace

// The match is case-sensitive, so "INT" is unknown. Long text has to be spelled "text" here, not
// "memo".
bool DatFile::isKnownKind(const QString& kind) {
  static const QStringList kinds = {"varchar",  "text",     "numeric", "int",
                                    "identity", "datetime", "image"};
  return kinds.contains(kind);
}

int DatFile::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// A file that can't be opened leaves the present contents alone; they are dropped only once parse
// starts.
bool DatFile::read(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QStringLiteral("无法打开文件") + path + QStringLiteral("：") + f.errorString();
    return false;
  }
  return parse(f.readAll(), path, error);
}

bool DatFile::parse(const QByteArray& bytes, const QString& source, QString* error) {
  table.clear();
  columns.clear();
  rows.clear();
  // Gives false in every case, so a caller can return its result directly, and drops whatever was
  // read before the broken line.
  auto fail = [&](int line, const QString& what) {
    if (error)
      *error =
          source + QStringLiteral(" 第") + QString::number(line) + QStringLiteral("行：") + what;
    table.clear();
    columns.clear();
    rows.clear();
    return false;
  };
  const QList<QByteArray> lines = bytes.split('\n');
  bool haveHeader = false;
  // The index also counts skipped lines, so i + 1 is the line as an editor shows it. Trimming
  // takes off the carriage return of a CRLF file as well.
  for (int i = 0; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
    if (pe.error != QJsonParseError::NoError)
      return fail(i + 1, QStringLiteral("不是合法的JSON：") + pe.errorString());
    if (!haveHeader) {
      const QJsonObject h = doc.object();
      // A missing or non-numeric mark reads as 0 and is refused like any number other than 1.
      if (!doc.isObject() || h.value(QLatin1String("jxc-dat")).toInt() != 1)
        return fail(i + 1, QStringLiteral("缺少文件头 {\"jxc-dat\":1,...}"));
      table = h.value(QLatin1String("table")).toString();
      const QJsonArray cols = h.value(QLatin1String("columns")).toArray();
      if (cols.isEmpty()) return fail(i + 1, QStringLiteral("文件头没有字段"));
      for (const auto& c : cols) {
        const QString spec = c.toString();
        // "BM:varchar" has its colon at 2 and gives "BM" and "varchar". Without a colon the index
        // is -1 and with an empty name it is 0; the test below refuses both.
        const int colon = spec.indexOf(QLatin1Char(':'));
        DatColumn dc{spec.left(colon).trimmed(), spec.mid(colon + 1).trimmed()};
        if (colon <= 0 || dc.name.isEmpty() || !isKnownKind(dc.kind))
          return fail(i + 1, QStringLiteral("字段说明应为 名称:类型，而不是 ") + spec);
        // Names differing only in case count as duplicates, because the keys of object rows are
        // matched without case.
        if (columnIndex(dc.name) >= 0) return fail(i + 1, QStringLiteral("字段重复：") + dc.name);
        columns.append(dc);
      }
      haveHeader = true;
      continue;
    }
    QVariantList row;
    row.reserve(columns.size());
    if (doc.isArray()) {
      const QJsonArray a = doc.array();
      // Values are matched by position, so a short row is refused, not filled up with nulls.
      if (a.size() != columns.size())
        return fail(i + 1, QStringLiteral("值的个数") + QString::number(a.size()) +
                               QStringLiteral("与字段数") + QString::number(columns.size()) +
                               QStringLiteral("不符"));
      for (int c = 0; c < columns.size(); ++c) {
        QVariant v;
        if (!fromJson(a[c], columns[c].kind, &v))
          return fail(i + 1, QStringLiteral("字段") + columns[c].name +
                                 QStringLiteral("的值与类型") + columns[c].kind +
                                 QStringLiteral("不符"));
        row.append(v);
      }
    } else if (doc.isObject()) {
      const QJsonObject o = doc.object();
      // Unknown keys are looked for first; otherwise a misspelt name would silently become a null
      // in the column it was meant for.
      for (auto it = o.begin(); it != o.end(); ++it)
        if (columnIndex(it.key()) < 0)
          return fail(i + 1, QStringLiteral("文件头中没有字段") + it.key());
      for (int c = 0; c < columns.size(); ++c) {
        QJsonValue jv = QJsonValue::Undefined;
        for (auto it = o.begin(); it != o.end(); ++it)
          if (it.key().compare(columns[c].name, Qt::CaseInsensitive) == 0) jv = it.value();
        QVariant v;
        if (!fromJson(jv, columns[c].kind, &v))
          return fail(i + 1, QStringLiteral("字段") + columns[c].name +
                                 QStringLiteral("的值与类型") + columns[c].kind +
                                 QStringLiteral("不符"));
        row.append(v);
      }
    } else {
      return fail(i + 1, QStringLiteral("一行数据应是JSON数组或对象"));
    }
    // Only a fully converted row gets here, with exactly one value for each column.
    rows.append(row);
  }
  // A header with no rows after it is valid; blank and comment lines alone are not.
  if (!haveHeader) return fail(1, QStringLiteral("文件是空的"));
  return true;
}

// QJsonObject keeps its keys sorted, so "columns" is written before "jxc-dat"; parse finds them by
// name and does not depend on their order. Compact form keeps each value on one line.
QByteArray DatFile::toBytes() const {
  QJsonObject h;
  h.insert(QLatin1String("jxc-dat"), 1);
  h.insert(QLatin1String("table"), table);
  QJsonArray cols;
  for (const auto& c : columns) cols.append(c.name + QLatin1Char(':') + c.kind);
  h.insert(QLatin1String("columns"), cols);
  QByteArray out = QJsonDocument(h).toJson(QJsonDocument::Compact) + '\n';
  for (const auto& r : rows) {
    QJsonArray a;
    // Short rows are filled up with null and extra values are left out, so each array has the
    // length parse insists on.
    for (int c = 0; c < columns.size(); ++c)
      a.append(toJson(c < r.size() ? r[c] : QVariant(), columns[c].kind));
    out += QJsonDocument(a).toJson(QJsonDocument::Compact) + '\n';
  }
  return out;
}

bool DatFile::write(const QString& path, QString* error) const {
  QSaveFile f(path);
  // The steps stop at the first failure. The target file is replaced only by commit, so a failed
  // write leaves the old one in place.
  if (!f.open(QIODevice::WriteOnly) || f.write(toBytes()) < 0 || !f.commit()) {
    if (error)
      *error = QStringLiteral("无法写入文件") + path + QStringLiteral("：") + f.errorString();
    return false;
  }
  return true;
}

}  // namespace jxc
