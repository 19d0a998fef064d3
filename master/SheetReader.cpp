#include "master/SheetReader.h"

#include <freexl.h>

#include <QFile>
#include <cmath>

#include "core/text/DateText.h"

namespace jxc {

namespace {

// Closes the workbook however the read ends.
struct Workbook {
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

QVariant DateCell(const char* text) {
  const QString t = QString::fromUtf8(text);
  const QDateTime dt = TextToDateTime(t);
  if (dt.isValid()) return DateOrDateTimeText(dt);
  const QTime time = TextToTime(t);
  return time.isValid() ? QVariant(TimeToText(time)) : QVariant(t);
}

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

}  // namespace

int SheetData::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool ReadWorksheet(const QString& path, const QString& sheetName, SheetData* data, QString* error) {
  *data = SheetData();
  Workbook book;
  const QByteArray file = QFile::encodeName(path);
  if (freexl_open(file.constData(), &book.handle) != FREEXL_OK) {
    *error = QStringLiteral("[%1]不是可以读取的Excel工作簿(*.xls)！").arg(path);
    return false;
  }
  unsigned int sheets = 0;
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
    *error = QStringLiteral("[%1]中没有名为[%2]的工作表！").arg(path, sheetName);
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
      row << CellValue(v);
    }
    if (r == 0) {
      // Trailing columns without a name carry no field.
      for (const QVariant& v : row) out.columns << v.toString().trimmed();
      while (!out.columns.isEmpty() && out.columns.last().isEmpty()) out.columns.removeLast();
    } else {
      row = row.mid(0, out.columns.size());
      out.rows << row;
    }
  }
  *data = std::move(out);
  return true;
}

}  // namespace jxc
