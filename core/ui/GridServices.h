#pragma once
// The small grid and field services the document and list windows share: decimal
// formats from GG_TB_XS, read-only and blue-title columns, price columns, the footer,
// run-time fields and sorting by a column title.
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class DataGrid;
struct GridColumn;

// Scale and display format of every number field from GG_TB_XS ("0.00" when no row names
// the field). On a dataset that has not been opened yet it takes effect at the first open.
void ApplyDecimalFormats(DataSet& ds);
// The format of one field name from GG_TB_XS rows: "0.00", or "0." + XSW zeros; *scale
// gets XSW (or -1 when no row names it).
QString DecimalFormatFor(const QueryResult& tbXs, const QString& field, int* scale = nullptr);
// A number field's display format and, when a row names it, its scale from GG_TB_XS rows.
void ApplyDecimalFormat(Field& f, const QueryResult& tbXs);

// Columns whose field name occurs in FieldList (a substring test) get ReadOnly and the
// title colour (kEditableTitleColor for editable ones, an invalid colour for normal).
void SetColumnsReadOnly(DataGrid& grid, const QString& fieldList, bool readOnly,
                        const QColor& titleColor);
// A column of a settings grid: Title as given (UTF-8), editable ones blue-titled.
GridColumn SettingsColumn(const char* field, const char* title, bool readOnly);
// Every blue-titled column gets ReadOnly.
void SetBlueColumnsReadOnly(DataGrid& grid, bool readOnly);
// The footers of a document's lines: the quantity under SL in the quantity decimals and the
// amount under JE in 2 decimals (a zero shows empty); the grid repaints when one changed.
void SetQuantityAmountFooters(DataGrid& grid, double quantity, double amount);

// The price columns "LSJ,HYJ,JJ" of a goods grid: JJ hidden without the cost right, the
// others shown exactly when named in a non-empty PriceList.
void ShowPriceColumns(DataGrid& grid, const QString& priceList);
void ShowPriceFields(DataSet& ds, const QString& priceList);

// One footer row: sums under the number columns named in SumFields, "合计(记录:n)" under
// CountField (kept up to date with edits and filters), nothing elsewhere.
void SetGridFooter(DataGrid& grid, const QString& countField, const QString& sumFields);
// The same footer from totals read apart (a list read block by block is never read whole
// to be summed): Count under CountField, each named column's sum from Sums (upper-case
// field names) in its field's display format.
void SetGridFooterTotals(DataGrid& grid, const QString& countField, const QString& sumFields,
                         int count, const QHash<QString, double>& sums);

// Field types of AddRuntimeField.
enum RuntimeFieldType { ftString = 1, ftInteger = 3, ftBCD = 8, ftDate = 9, ftDateTime = 11 };
// Declares the metadata of a field: applied now when the dataset has it, else when it
// first appears at an open. Any other type adds nothing (false).
bool AddRuntimeField(DataSet& ds, const QString& fieldName, const QString& displayLabel,
                     int fieldType, int size, int displayWidth, bool visible);

// Title click: sorts the dataset on the client by the column's field, ascending, then
// descending on the next click; the title shows the marker. Only while browsing and for
// data fields.
void SortByColumn(DataSet* ds, DataGrid* grid, int column);

// While alive, the dataset of Grid shows the grid's visible columns to a print or an
// export: those fields visible and labelled with their column titles (a field under two
// columns takes their group title), every other field hidden; the fields' own labels and
// visibility come back at the end.
class GridOutputFields {
 public:
  explicit GridOutputFields(DataGrid& grid);
  ~GridOutputFields();
  GridOutputFields(const GridOutputFields&) = delete;
  GridOutputFields& operator=(const GridOutputFields&) = delete;

 private:
  struct Saved {
    int field;
    QString label;
    bool visible;
  };
  DataSet* m_data;
  QList<Saved> m_saved;
};

}  // namespace jxc
