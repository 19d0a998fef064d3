/*
 * Copies whole tables between TableRows in memory and three kinds of file. Values are matched to
 * columns by position, while the .dat and dBASE writers look up each column's kind by name in the
 * catalogue and treat an unlisted column as varchar. The readers replace the caller's columns and
 * rows and leave them alone when the file cannot be opened or read. Failure is reported by
 * returning false with the reason through error, which must not be null.
 */
#include "maintenance/TableFiles.h"

#include <shapefil.h>
#include <xlsxwriter.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/db/Catalogue.h"
#include "core/db/DatFile.h"
#include "core/text/Gbk.h"
#include "core/text/XlsxText.h"
#include "master/SheetReader.h"

namespace jxc {

namespace {

// The result points into the caller's list, so it is valid only while that list lives unchanged.
// Null means the catalogue does not list the column, and callers have to choose a default.
const CatalogueColumn* KindOf(const QList<CatalogueColumn>& kinds, const QString& name) {
  for (const CatalogueColumn& c : kinds)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// Dates get one fixed form without milliseconds, such as 2024-01-05 09:03:00. That is 19
// characters, the width WriteDbfTable gives a datetime field, so the two must change together.
QString TextOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return v.toString();
}

bool IsIntegerKind(const QString& kind) {
  return kind == QLatin1String("int") || kind == QLatin1String("identity");
}

// The widest whole number a double (and so an Excel number) holds exactly.
constexpr qlonglong kExactDouble = 9007199254740992LL;

// The most characters an Excel cell holds.
constexpr int kMaxCellChars = 32767;

}  // namespace

bool WriteDatTable(const QString& path, const QString& table, const QList<CatalogueColumn>& kinds,
                   const TableRows& data, QString* error) {
  DatFile f;
  f.table = table;
  for (const QString& c : data.columns) {
    // Two cases fall back to varchar: a column the catalogue does not list, and a kind DatFile
    // does not know. Their values are then written as text.
    const CatalogueColumn* k = KindOf(kinds, c);
    QString kind = k ? k->kind : QStringLiteral("varchar");
    if (!DatFile::isKnownKind(kind)) kind = QStringLiteral("varchar");
    f.columns.append({c, kind});
  }
  for (const QVariantList& row : data.rows) {
    QVariantList out;
    for (int i = 0; i < row.size(); ++i) {
      const QVariant& v = row.at(i);
      // A row must not have more values than there are columns, as this index is not checked.
      const QString& kind = f.columns.at(i).kind;
      // Null is tested first because the conversions below would turn it into 0 or an empty value.
      if (v.isNull())
        out << QVariant();
      else if (kind == QLatin1String("numeric"))
        out << v.toDouble();
      else if (kind == QLatin1String("int") || kind == QLatin1String("identity"))
        out << v.toLongLong();
      else if (kind == QLatin1String("image"))
        out << v.toByteArray();
      else
        out << TextOf(v);
    }
    f.rows << out;
  }
  return f.write(path, error);
}

bool ReadDatTable(const QString& path, TableRows* data, QString* error) {
  DatFile f;
  if (!f.read(path, error)) return false;
  data->columns.clear();
  for (const DatColumn& c : f.columns) data->columns << c.name;
  data->rows = f.rows;
  return true;
}

bool WriteDbfTable(const QString& path, const QList<CatalogueColumn>& kinds, const TableRows& data,
                   QString* error) {
  QFile::remove(path);
  DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
  if (!h) {
    *error = QStringLiteral("无法创建文件[") + path + QStringLiteral("]");
    return false;
  }
  QList<int> fields;  // dBASE field of each column, -1 when it has none (images)
  for (const QString& c : data.columns) {
    const CatalogueColumn* k = KindOf(kinds, c);
    const QString kind = k ? k->kind : QStringLiteral("varchar");
    // COMPUTER_NAME becomes COMPUTER_N, for example. TargetColumn in the import compares against
    // the same ten characters, so both places must use the same length.
    const QByteArray name = c.left(10).toLatin1();
    int f = -1;
    // A varchar column keeps its catalogue width up to 254: 50 stays 50, while 300 or an unknown
    // width gives 254. An image matches no branch and leaves f at -1.
    if (kind == QLatin1String("numeric"))
      f = DBFAddField(h, name.constData(), FTDouble, 20, qBound(0, k ? k->scale : 4, 15));
    else if (IsIntegerKind(kind))  // every 64-bit integer, sign included
      f = DBFAddField(h, name.constData(), FTInteger, 20, 0);
    else if (kind == QLatin1String("datetime"))
      f = DBFAddField(h, name.constData(), FTString, 19, 0);
    else if (kind != QLatin1String("image"))
      f = DBFAddField(
          h, name.constData(), FTString,
          kind == QLatin1String("varchar") && k && k->width > 0 ? qMin(k->width, 254) : 254, 0);
    fields << f;
  }
  bool ok = true;
  for (int r = 0; r < data.rows.size() && ok; ++r) {
    const QVariantList& row = data.rows.at(r);
    for (int i = 0; i < row.size() && ok; ++i) {
      const int f = fields.at(i);
      // Columns and fields are numbered apart: with an image as the second of three columns,
      // fields holds 0, -1, 1. Skipping the image keeps later values in their own fields.
      if (f < 0) continue;
      const QVariant& v = row.at(i);
      if (v.isNull()) {
        ok = DBFWriteNULLAttribute(h, r, f);
        continue;
      }
      int width = 0, decimals = 0;
      // The type is asked back from shapelib, which reports a wide numeric field as FTDouble even
      // when it was added as FTInteger. That is why the test below accepts both types and looks at
      // the decimals.
      const DBFFieldType type = DBFGetFieldInfo(h, f, nullptr, &width, &decimals);
      bool whole = false;
      const qlonglong n = v.toLongLong(&whole);
      if ((type == FTDouble || type == FTInteger) && decimals == 0 && whole) {
        // Whole numbers as their digits: through a double they would lose digits above 2^53.
        QByteArray digits = QByteArray::number(n).rightJustified(width, ' ');
        // The direct write needs text exactly as wide as the field: 42 in a field of 20 is 18
        // spaces and two digits. Padding does not shorten longer digits, so the size test makes
        // them an error instead of a cut number.
        ok = digits.size() == width && DBFWriteAttributeDirectly(h, r, f, digits.data());
        continue;
      }
      switch (type) {
        case FTDouble:
          ok = DBFWriteDoubleAttribute(h, r, f, v.toDouble());
          break;
        case FTInteger:
          ok = DBFWriteIntegerAttribute(h, r, f, v.toInt());
          break;
        default:
          // Field widths count bytes, and a Chinese character takes two of them in GBK.
          ok = DBFWriteStringAttribute(h, r, f, ToGbk(TextOf(v)).constData());
      }
    }
  }
  DBFClose(h);
  if (!ok) *error = QStringLiteral("写入文件[") + path + QStringLiteral("]失败");
  return ok;
}

// The file's size is tested before the caller's data is cleared. With a header of 97 bytes and 3
// records of 21, the file must have at least 160 bytes; the sum is done in 64 bits so that large
// counts cannot overflow.
bool ReadDbfTable(const QString& path, TableRows* data, QString* error) {
  DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
  if (!h) {
    *error = QStringLiteral("文件[") + path + QStringLiteral("]不是dBASE表");
    return false;
  }
  // A file cut short would read its missing records as blanks or garbage.
  if (h->nRecords < 0 || h->nHeaderLength <= 0 || h->nRecordLength <= 0 ||
      QFileInfo(path).size() <
          qint64(h->nHeaderLength) + qint64(h->nRecords) * qint64(h->nRecordLength)) {
    DBFClose(h);
    *error = QStringLiteral("文件[") + path + QStringLiteral("]不完整或已损坏");
    return false;
  }
  const int n = DBFGetFieldCount(h);
  data->columns.clear();
  data->rows.clear();
  QList<DBFFieldType> types;
  QList<int> decimals;
  for (int f = 0; f < n; ++f) {
    char name[12] = {};
    int d = 0;
    types << DBFGetFieldInfo(h, f, name, nullptr, &d);
    decimals << d;
    data->columns << QString::fromLatin1(name);
  }
  const int count = DBFGetRecordCount(h);
  for (int r = 0; r < count; ++r) {
    // dBASE only marks a deleted record and leaves it in the file, so fewer rows than count may
    // come out.
    if (DBFIsRecordDeleted(h, r)) continue;
    QVariantList row;
    for (int f = 0; f < n; ++f) {
      bool whole = false;
      // This n is the cell's value and hides the field count inside the loop body only. The comma
      // expression below fills it and then tests whole, so a text that is no 64-bit integer falls
      // through to the reads by type.
      qlonglong n = 0;
      if (DBFIsAttributeNULL(h, r, f))
        row << QVariant();
      else if ((types[f] == FTDouble || types[f] == FTInteger) && decimals[f] == 0 &&
               (n = QByteArray(DBFReadStringAttribute(h, r, f)).trimmed().toLongLong(&whole),
                whole))
        row << n;  // read as its digits, exact whatever its size
      else if (types[f] == FTDouble)
        row << DBFReadDoubleAttribute(h, r, f);
      else if (types[f] == FTInteger)
        row << qlonglong(DBFReadIntegerAttribute(h, r, f));
      else
        row << FromGbk(QByteArray(DBFReadStringAttribute(h, r, f)));
    }
    data->rows << row;
  }
  DBFClose(h);
  return true;
}

bool WriteXlsxTable(const QString& path, const TableRows& data, QString* error) {
  // Everything is checked before the old file goes.
  for (int r = 0; r < data.rows.size(); ++r)
    for (int c = 0; c < data.rows[r].size() && c < data.columns.size(); ++c) {
      const QVariant& v = data.rows[r][c];
      // Base64 makes four characters of every three bytes begun: 24573 bytes give 32764 and pass,
      // 24574 give 32768 and are refused. Texts are measured after escaping, since that is the
      // form written to the cell.
      const qsizetype size = v.typeId() == QMetaType::QByteArray
                                 ? (v.toByteArray().size() + 2) / 3 * 4
                                 : XlsxEscaped(TextOf(v)).size();
      if (size > kMaxCellChars) {
        *error = QStringLiteral(
                     "第%1行字段[%2]的内容超过Excel单元格所能容纳的%3个字符，"
                     "不能导出为Excel文件，请用Dat文件导出。")
                     .arg(r + 1)
                     .arg(data.columns[c])
                     .arg(kMaxCellChars);
        return false;
      }
    }
  QFile::remove(path);
  const QByteArray file = QFile::encodeName(path);
  lxw_workbook* wb = workbook_new(file.constData());
  if (!wb) {
    *error = QStringLiteral("无法创建文件[") + path + QStringLiteral("]");
    return false;
  }
  // ReadExcelTable asks for the sheet by this name, so a change here must be made there too.
  lxw_worksheet* ws = workbook_add_worksheet(wb, "sheet1");
  // Names take row 0, which is why data row r is written to row r + 1 below.
  for (int c = 0; c < data.columns.size(); ++c)
    worksheet_write_string(ws, 0, lxw_col_t(c), data.columns[c].toUtf8().constData(), nullptr);
  for (int r = 0; r < data.rows.size(); ++r) {
    const QVariantList& row = data.rows[r];
    for (int c = 0; c < row.size(); ++c) {
      const QVariant& v = row[c];
      if (v.isNull()) continue;
      // The value's own type decides the cell, not the catalogue. 9007199254740992 is still
      // written as a number, while 9007199254740993 goes as text because a double would round it.
      const auto t = v.typeId();
      const bool integer = t == QMetaType::Int || t == QMetaType::LongLong;
      QString text;
      if (t == QMetaType::QByteArray)  // an image, as base64 text
        text = QString::fromLatin1(v.toByteArray().toBase64());
      else if (integer && qAbs(v.toLongLong()) > kExactDouble)
        text = QString::number(v.toLongLong());  // as digits: a number would lose some
      else if (integer || t == QMetaType::Double || t == QMetaType::Float) {
        worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
        continue;
      } else
        text = XlsxEscaped(TextOf(v));
      worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), text.toUtf8().constData(),
                             nullptr);
    }
  }
  // libxlsxwriter builds the file only here, so a path that cannot be written shows up at this
  // point. The call also frees the workbook; wb and ws must not be used after it.
  const lxw_error e = workbook_close(wb);
  if (e != LXW_NO_ERROR) {
    *error = QString::fromUtf8(lxw_strerror(e));
    return false;
  }
  return true;
}

bool ReadExcelTable(const QString& path, TableRows* data, QString* error) {
  SheetData sheet;
  // Reads into a local sheet and moves it out only on success, so a failed read leaves the
  // caller's data as it was.
  if (!ReadWorksheet(path, QStringLiteral("sheet1"), &sheet, error)) return false;
  data->columns = std::move(sheet.columns);
  data->rows = std::move(sheet.rows);
  return true;
}

}  // namespace jxc
