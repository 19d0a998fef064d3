#pragma once
// Saved table rows (".dat"): the seed files of new account sets (ShareDATA/<TABLE>.dat) and
// the table export. UTF-8 text, one JSON value a line:
//
//   line 1   {"jxc-dat":1,"table":"BM_JSFS","columns":["BM:varchar","MC:varchar","LX:int"]}
//   then     ["1","现金",0]                       one row: values in column order, or
//            {"BM":"2","MC":"银行卡","LX":1}      one row as an object (absent = null)
//
// Kinds are those of the table catalogue: varchar, text, numeric, int, identity, datetime,
// image. Values: null; a JSON string for varchar/text and for datetime ("yyyy-mm-dd
// hh:nn:ss"); a JSON number for numeric/int/identity; a base64 JSON string for image.
// Empty lines and lines starting with "#" are skipped. docs/dat-format.md has the details.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace jxc {

struct DatColumn {
  QString name;
  QString kind;
};

class DatFile {
 public:
  QString table;
  QList<DatColumn> columns;
  QList<QVariantList> rows;  // null QVariant, QString, double, qlonglong or QByteArray (image)

  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent

  // Reads a file; a broken line is reported with the file name and the line number.
  bool read(const QString& path, QString* error);
  bool parse(const QByteArray& bytes, const QString& sourceName, QString* error);
  // Writes the file atomically (rows as JSON arrays).
  bool write(const QString& path, QString* error) const;
  QByteArray toBytes() const;

  static bool isKnownKind(const QString& kind);
};

}  // namespace jxc
