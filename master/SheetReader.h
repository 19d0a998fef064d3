#pragma once
// Reads one worksheet of an Excel workbook whole, an Excel 97 file (.xls) through FreeXL or
// an Excel 2007 file (.xlsx, told by its zip signature): row 1 holds the column names,
// the data starts in row 2. Cells come back as the import copies them: a whole number as
// an integer (a barcode 6901234567892 stays exact), other numbers as doubles, texts as
// they are, dates and times as the system's date text, empty cells as null.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace jxc {

struct SheetData {
  QStringList columns;                         // the names of row 1, in sheet order
  QList<QVariantList> rows;                    // each as long as columns
  int columnIndex(const QString& name) const;  // case-insensitive; -1 when absent
};

// False with Error in the system's words when the file cannot be read as a workbook or
// has no sheet of that name, when it goes beyond what the reader holds (a part inflating
// past 128 MiB, a cell outside Excel's grid of 1048576 rows and 16384 columns, more than
// 4194304 cells) or when a number cell holds no finite number; Data is left empty then.
bool ReadWorksheet(const QString& path, const QString& sheetName, SheetData* data, QString* error);

}  // namespace jxc
