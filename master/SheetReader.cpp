/*
 * Turns one named worksheet into column names plus data rows of equal width. ReadWorksheet looks
 * at the first bytes of the file: a zip goes to ReadXlsx, which inflates the XML parts and follows
 * workbook, relationship and sheet part in turn, and anything else goes to FreeXL. Both paths
 * bring cells to the same forms through NumberCell and the date text helpers, and both hold the
 * grid to kMaxCells. Each builds its result in a local SheetData and moves it to the caller at the
 * very end, so a failure at any point leaves the caller's data empty and the error text set.
 */
#include "master/SheetReader.h"

#include <freexl.h>
#include <minizip/unzip.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

#include "core/text/DateText.h"
#include "core/text/XlsxText.h"

namespace jxc {

namespace {

// Closes the workbook however the read ends.
struct Workbook {
  // Null until a workbook is opened; the destructor closes nothing then.
  const void* handle = nullptr;
  ~Workbook() {
    if (handle) freexl_close(handle);
  }
};

QVariant NumberCell(double v) {
  // Whole numbers of the exact double range read as integers: codes and barcodes typed
  // as numbers must not turn into "6.90123e+12" in a text field.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9007199254740992.0)
    return qlonglong(v);
  return v;
}

// Tries the text as a date with or without time first, then as a time alone; text that is neither
// is passed on unchanged rather than lost.
QVariant DateCell(const char* text) {
  const QString t = QString::fromUtf8(text);
  const QDateTime dt = TextToDateTime(t);
  if (dt.isValid()) return DateOrDateTimeText(dt);
  const QTime time = TextToTime(t);
  return time.isValid() ? QVariant(TimeToText(time)) : QVariant(t);
}

// Empty texts and cell types not listed here become a null QVariant, so an empty cell looks the
// same whichever way the workbook stores it.
QVariant CellValue(const FreeXL_CellValue& c) {
  switch (c.type) {
    case FREEXL_CELL_INT:
      return qlonglong(c.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return NumberCell(c.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
      const QString t = QString::fromUtf8(c.value.text_value);
      return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return DateCell(c.value.text_value);
    default:
      return QVariant();
  }
}

QString NotAWorkbook(const QString& path) {
  return QStringLiteral("[%1]不是可以读取的Excel工作簿！").arg(path);
}
QString NoSuchSheet(const QString& path, const QString& sheet) {
  return QStringLiteral("[%1]中没有名为[%2]的工作表！").arg(path, sheet);
}

// ---- .xlsx: a zip of XML parts ----

// Bounds of what a workbook may make the reader hold: a part inflates to at most
// kMaxPartBytes, a cell lies within Excel's own grid (1048576 rows, 16384 columns, "XFD"),
// and the grid holds at most kMaxCells cells. Beyond them the file is refused.
constexpr qint64 kMaxPartBytes = qint64(128) << 20;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qint64 kMaxCells = qint64(4) << 20;

// Missing also covers a part that is present but cannot be opened or inflated; TooBig is kept
// apart because it has its own message and refuses the file even for an optional part.
enum class PartRead { Ok, Missing, TooBig };

// Inflates one part in pieces of 64 KiB. out holds the complete part on Ok and is empty on any
// other result, so a half-read part is never parsed.
PartRead ZipPart(unzFile z, const QString& name, QByteArray* out) {
  out->clear();
  // The 2 asks minizip to compare names without regard to case.
  if (unzLocateFile(z, name.toUtf8().constData(), 2) != UNZ_OK) return PartRead::Missing;
  if (unzOpenCurrentFile(z) != UNZ_OK) return PartRead::Missing;
  char buf[65536];
  int n = 0;
  while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) {
    // Checked before the append and against the bytes really inflated, so out never grows past the
    // bound whatever size the zip directory states.
    if (out->size() + n > kMaxPartBytes) {
      unzCloseCurrentFile(z);
      out->clear();
      return PartRead::TooBig;
    }
    out->append(buf, n);
  }
  unzCloseCurrentFile(z);
  // The loop ends with 0 at the end of the part and with a negative number on a read error.
  if (n != 0) out->clear();
  return n == 0 ? PartRead::Ok : PartRead::Missing;
}

QString TooBig(const QString& path) {
  return QStringLiteral("[%1]的内容超出了可以读取的大小，不能读取！").arg(path);
}
QString OutsideGrid(const QString& path) {
  return QStringLiteral("[%1]中的单元格位置超出了工作表的范围（%2行、%3列），不能读取！")
      .arg(path)
      .arg(kMaxRows)
      .arg(kMaxColumns);
}

QString TooManyCells(const QString& path) {
  return QStringLiteral("[%1]中的单元格太多（超过%2个），不能读取！").arg(path).arg(kMaxCells);
}

QString BadNumber(const QString& path, int row, int column, const QString& text) {
  return QStringLiteral("[%1]第%2行第%3列的数值[%4]不是有效的数值，不能读取！")
      .arg(path)
      .arg(row)
      .arg(column)
      .arg(text.left(40));
}

// The 0-based column of a cell reference such as "AB12"; -1 without letters, kMaxColumns
// for a column beyond the grid.
int ColumnOfRef(QStringView ref) {
  // Letters count in base 26 with A as 1: "AB12" gives 1, then 1 * 26 + 2 = 28, and so returns 27.
  // "XFD" gives 16384 and returns 16383, the last column; "XFE" gives 16385 and returns
  // kMaxColumns. Leaving the loop there also keeps a long run of letters from overflowing the int.
  int col = 0;
  for (const QChar ch : ref) {
    const char16_t u = ch.toUpper().unicode();
    if (u < 'A' || u > 'Z') break;
    col = col * 26 + (u - 'A' + 1);
    if (col > kMaxColumns) return kMaxColumns;
  }
  return col - 1;
}

// The text of the element the reader stands on, its <t> runs joined.
QString RunText(QXmlStreamReader& x) {
  QString text;
  // Kept as a copy because the view from name() does not outlast the next readNext.
  const QString end = x.name().toString();
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("t")) text += x.readElementText();
    if (x.isEndElement() && x.name() == end) break;
  }
  return text;
}

// Compares the local name, so the sheet's relationship attribute "r:id" is found as "id" under
// whatever prefix the file uses, while "sheetId" does not match.
QString AttributeEnding(const QXmlStreamAttributes& attrs, QLatin1String name) {
  for (const QXmlStreamAttribute& a : attrs)
    if (a.name() == name) return a.value().toString();
  return QString();
}

// A number format that shows a date or time: the built-in ones, or a code with date or
// time letters outside quotes and brackets.
bool IsDateFormat(int id, const QString& code) {
  // Built-in formats are known by number and usually have no code in the styles part, so the
  // number is tested before the code.
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
  if (code.isEmpty()) return false;
  // "[Red]0.00" is no date, because the d stands in brackets, and neither is a format with "days"
  // in quotes. "[h]:mm" is one through its m, although the h is skipped.
  bool quoted = false, bracket = false;
  for (const QChar c : code) {
    if (c == QLatin1Char('"'))
      quoted = !quoted;
    else if (!quoted && c == QLatin1Char('['))
      bracket = true;
    else if (!quoted && c == QLatin1Char(']'))
      bracket = false;
    else if (!quoted && !bracket && QStringLiteral("dmyhsDMYHS").contains(c))
      return true;
  }
  return false;
}

// A value that DateTimeFromValue cannot convert stays a number. A serial from 0 up to but not
// including 1 has no day part and becomes a time alone: 0.75 gives 18:00.
QVariant SerialCell(double serial) {
  const auto dt = DateTimeFromValue(serial);
  if (!dt) return NumberCell(serial);
  if (serial >= 0 && serial < 1) return TimeToText(dt->time());
  return DateOrDateTimeText(*dt);
}

bool ReadXlsx(const QString& path, const QString& sheetName, SheetData* data, QString* error) {
  // The handle has no guard object here: each return before the final unzClose has to close it
  // itself.
  unzFile z = unzOpen64(QFile::encodeName(path).constData());
  if (!z) {
    *error = NotAWorkbook(path);
    return false;
  }
  QByteArray workbook, rels, shared, styles, sheet;
  // The order matters, as the entries are tested by index below. The first two parts are required;
  // without shared strings or styles the read goes on, with no shared texts or no date formats.
  const PartRead reads[] = {ZipPart(z, QStringLiteral("xl/workbook.xml"), &workbook),
                            ZipPart(z, QStringLiteral("xl/_rels/workbook.xml.rels"), &rels),
                            ZipPart(z, QStringLiteral("xl/sharedStrings.xml"), &shared),
                            ZipPart(z, QStringLiteral("xl/styles.xml"), &styles)};
  for (const PartRead r : reads) {
    if (r != PartRead::TooBig) continue;
    unzClose(z);
    *error = TooBig(path);
    return false;
  }
  if (reads[0] != PartRead::Ok || reads[1] != PartRead::Ok) {
    unzClose(z);
    *error = NotAWorkbook(path);
    return false;
  }
  // The sheet of that name, through its relationship to its part.
  QString relId;
  // The workbook part gives only the relationship id of the sheet; the relationships part then
  // maps that id to the file inside the zip.
  for (QXmlStreamReader x(workbook); !x.atEnd();) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("sheet") &&
        x.attributes()
                .value(QLatin1String("name"))
                .toString()
                .compare(sheetName, Qt::CaseInsensitive) == 0)
      relId = AttributeEnding(x.attributes(), QLatin1String("id"));
  }
  QString target;
  for (QXmlStreamReader x(rels); !x.atEnd() && !relId.isEmpty();) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("Relationship") &&
        x.attributes().value(QLatin1String("Id")) == relId)
      target = x.attributes().value(QLatin1String("Target")).toString();
  }
  // A target with a leading slash counts from the root of the zip, where names carry no slash:
  // "/xl/worksheets/sheet1.xml" loses it. Other targets are relative to the workbook, so
  // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
  if (target.startsWith(QLatin1Char('/')))
    target = target.mid(1);
  else if (!target.isEmpty())
    target = QStringLiteral("xl/") + target;
  const PartRead sheetRead = target.isEmpty() ? PartRead::Missing : ZipPart(z, target, &sheet);
  unzClose(z);
  if (sheetRead == PartRead::TooBig) {
    *error = TooBig(path);
    return false;
  }
  if (sheetRead != PartRead::Ok) {
    *error = NoSuchSheet(path, sheetName);
    return false;
  }
  QStringList strings;
  // Cells name a shared text by its position, so each <si> adds exactly one entry, even an empty
  // one.
  for (QXmlStreamReader x(shared); !x.atEnd();) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("si")) strings << XlsxUnescaped(RunText(x));
    if (strings.size() > kMaxCells) {  // no sheet can use more texts than it has cells
      *error = TooBig(path);
      return false;
    }
  }
  QHash<int, QString> formats;
  QList<bool> dateStyles;
  // Cells index the <xf> entries of cellXfs alone. The styles part has further <xf> elements under
  // cellStyleXfs, and counting those would shift every style number.
  bool inXfs = false;
  for (QXmlStreamReader x(styles); !x.atEnd();) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
      formats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                     x.attributes().value(QLatin1String("formatCode")).toString());
    else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
      inXfs = true;
    else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
      inXfs = false;
    else if (inXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
      const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
      // Works in one pass because the number formats stand before cellXfs in the styles part. Each
      // <xf> must add one entry to keep the positions.
      dateStyles << IsDateFormat(id, formats.value(id));
    }
  }
  QList<QVariantList> grid;
  qint64 cells = 0;  // cells the grid holds, the padding included
  QXmlStreamReader x(sheet);
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == QLatin1String("row")) {
      const QStringView rText = x.attributes().value(QLatin1String("r"));
      bool numbered = false;
      const qlonglong r = rText.toLongLong(&numbered);
      // A row number has to be a whole number from 1 to kMaxRows; a row without one takes the next
      // position, if there is still room.
      if ((!rText.isEmpty() && (!numbered || r < 1 || r > kMaxRows)) ||
          (rText.isEmpty() && grid.size() >= kMaxRows)) {
        *error = OutsideGrid(path);
        return false;
      }
      // Rows left out of the file are filled with empty ones: with 2 rows in the grid, a row
      // numbered 5 adds three, so that positions match the sheet.
      const qsizetype rows = numbered ? qMax(grid.size(), qsizetype(r)) : grid.size() + 1;
      while (grid.size() < rows) grid << QVariantList();
      continue;
    }
    if (x.name() != QLatin1String("c") || grid.isEmpty()) continue;
    const int col = ColumnOfRef(x.attributes().value(QLatin1String("r")));
    if (col >= kMaxColumns) {
      *error = OutsideGrid(path);
      return false;
    }
    const QString type = x.attributes().value(QLatin1String("t")).toString();
    const int style = x.attributes().value(QLatin1String("s")).toInt();
    QVariant value;
    if (type == QLatin1String("inlineStr")) {
      value = XlsxUnescaped(RunText(x));
    } else {
      QString v;
      // Runs on to the end of the cell, so a formula beside the value is passed over.
      while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("v")) v = x.readElementText();
        if (x.isEndElement() && x.name() == QLatin1String("c")) break;
      }
      if (type == QLatin1String("s"))
        value = strings.value(v.toInt());
      else if (type == QLatin1String("str"))
        value = XlsxUnescaped(v);
      else if (type == QLatin1String("e"))
        value = v;
      else if (type == QLatin1String("b"))
        value = qlonglong(v.toInt());
      else if (!v.isEmpty()) {
        // One bad number refuses the whole workbook rather than importing the cell as empty or
        // zero.
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
          *error = BadNumber(path, int(grid.size()), col + 1, v);
          return false;
        }
        // value() yields false for a style number outside the list, so such a cell counts as a
        // plain number. A cell without a style attribute uses style 0.
        value = dateStyles.value(style) ? SerialCell(d) : NumberCell(d);
      }
    }
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) value = QVariant();
    QVariantList& row = grid.last();
    // Data rows keep only the columns the name row can name.
    if (col >= 0 && (grid.size() == 1 || col < grid.first().size())) {
      // Counts the cells about to be added, padding included: a row of 2 cells that receives
      // column index 5 grows to 6 and adds 4. Checking first stops a few far-off cells from
      // filling memory.
      cells += qMax(0, col + 1 - int(row.size()));
      if (cells > kMaxCells) {
        *error = TooManyCells(path);
        return false;
      }
      while (row.size() <= col) row << QVariant();
      row[col] = value;
    }
  }
  // atEnd is also true after a parse error, so without this test a damaged sheet would pass as a
  // shorter one.
  if (x.hasError()) {
    *error = NotAWorkbook(path);
    return false;
  }
  SheetData out;
  // Unnamed columns are dropped only at the right end; one between named columns keeps its place,
  // so that data and names stay aligned. The later size check is needed because short rows are
  // padded: 1048575 data rows of one cell under 5 names would become 5242875 cells, above the
  // limit of 4194304.
  if (!grid.isEmpty()) {
    for (const QVariant& v : grid.first()) out.columns << v.toString().trimmed();
    while (!out.columns.isEmpty() && out.columns.last().isEmpty()) out.columns.removeLast();
    // Every data row comes back as wide as the names.
    if (qint64(grid.size() - 1) * out.columns.size() > kMaxCells) {
      *error = TooManyCells(path);
      return false;
    }
    for (int r = 1; r < grid.size(); ++r) {
      QVariantList row = grid[r].mid(0, out.columns.size());
      while (row.size() < out.columns.size()) row << QVariant();
      out.rows << row;
    }
  }
  *data = std::move(out);
  return true;
}

// Goes by content, not by file extension. A file that cannot be opened gives false as well and is
// then reported by the FreeXL branch.
bool IsZipFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

}  // namespace

int SheetData::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool ReadWorksheet(const QString& path, const QString& sheetName, SheetData* data, QString* error) {
  *data = SheetData();
  if (IsZipFile(path)) return ReadXlsx(path, sheetName, data, error);
  Workbook book;
  const QByteArray file = QFile::encodeName(path);
  if (freexl_open(file.constData(), &book.handle) != FREEXL_OK) {
    *error = NotAWorkbook(path);
    return false;
  }
  unsigned int sheets = 0;
  // A workbook whose sheet count cannot be read is treated as having no sheets and ends in the
  // message about the missing sheet.
  if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) sheets = 0;
  int found = -1;
  for (unsigned int i = 0; i < sheets && found < 0; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(book.handle, static_cast<unsigned short>(i), &name) ==
            FREEXL_OK &&
        name && QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0)
      found = int(i);
  }
  if (found < 0) {
    *error = NoSuchSheet(path, sheetName);
    return false;
  }
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(book.handle, static_cast<unsigned short>(found)) !=
          FREEXL_OK ||
      freexl_worksheet_dimensions(book.handle, &rows, &cols) != FREEXL_OK) {
    *error = QStringLiteral("工作表[%1]无法读取！").arg(sheetName);
    return false;
  }
  // Tests the declared dimensions before any cell is read, so a mostly empty sheet of 65536 rows
  // and 256 columns, 16777216 cells, is refused too.
  if (qint64(rows) * cols > kMaxCells) {
    *error = TooManyCells(path);
    return false;
  }
  SheetData out;
  for (unsigned int r = 0; r < rows; ++r) {
    QVariantList row;
    row.reserve(cols);
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(book.handle, r, c, &v) != FREEXL_OK) {
        *error =
            QStringLiteral("工作表[%1]第%2行第%3列无法读取！").arg(sheetName).arg(r + 1).arg(c + 1);
        return false;
      }
      if (v.type == FREEXL_CELL_DOUBLE && !std::isfinite(v.value.double_value)) {
        *error = BadNumber(path, int(r + 1), c + 1, QString::number(v.value.double_value));
        return false;
      }
      row << CellValue(v);
    }
    // Row 0 must come first, since its names fix the width to which the later rows are cut.
    if (r == 0) {
      // Trailing columns without a name carry no field.
      for (const QVariant& v : row) out.columns << v.toString().trimmed();
      while (!out.columns.isEmpty() && out.columns.last().isEmpty()) out.columns.removeLast();
    } else {
      // Cutting is enough here: each row was read with all cols cells, and there are never more
      // names than that.
      row = row.mid(0, out.columns.size());
      out.rows << row;
    }
  }
  *data = std::move(out);
  return true;
}

}  // namespace jxc
