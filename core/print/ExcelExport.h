#pragma once
// Export of a grid's rows to an Excel workbook (.xlsx through libxlsxwriter): row 1 the
// title merged over the columns, row 2 the display labels, then one row per record;
// number formats by field kind, borders over labels and data, columns fitted to their
// content. Worksheets are streamed (constant memory), so big grids export in little
// memory. Texts that look like the format's character escapes ("_x0041_") are written
// so that readers get them back unchanged.
#include <QFont>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QWidget;

namespace jxc {

class DataGrid;
class DataSet;

enum class ExportKind { Text, Integer, Float, Date, DateTime, Time };

struct ExportColumn {
  QString label;
  ExportKind kind = ExportKind::Text;
  int displayWidth = 0;  // characters, 0 = unknown
};

// The rows of a grid as the exporter and the quick table print read them.
class ExportTable {
 public:
  virtual ~ExportTable() = default;
  virtual const std::vector<ExportColumn>& columns() const = 0;
  virtual int rowCount() const = 0;
  virtual QVariant value(int row, int column) const = 0;  // the stored value
  virtual QString text(int row, int column) const = 0;    // the displayed text
};

// The visible fields of a dataset in field order: integer fields Integer, number fields
// Float, date-time fields DateTime when their tag is not 0 (else Date), others Text.
std::unique_ptr<ExportTable> DataSetExportTable(const DataSet* ds);
// The columns of a model (horizontal header texts as labels); kinds are taken from the
// first non-empty value of each column unless given. A DataSetModel exports its dataset.
std::unique_ptr<ExportTable> ModelExportTable(const QAbstractItemModel* model,
                                              const std::vector<ExportKind>& kinds = {});

// Excel's number format of a column kind: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss",
// "hh:mm:ss", "0.00", "0_ " or "@".
QString ExcelNumberFormat(ExportKind kind);

class TCovExcel {
 public:
  QString FileName;
  const ExportTable* Table = nullptr;  // not owned
  QString Title;
  QFont TitleFont{QStringLiteral("黑体"), 18};
  QString SheetName = QStringLiteral("Sheet1");

  // Writes the workbook; false with the reason in lastError() (no file is left behind).
  bool ExportDataSet();
  QString lastError() const { return m_error; }

 private:
  QString m_error;
};

// Writes the workbook for a dataset (opened when closed) with the hourglass cursor and
// the dataset's controls disabled, both restored afterwards whatever happens; a failure
// shows "导出失败！原因：" and the reason. The dataset goes back to its first record.
bool ExportToExcelFile(DataSet* ds, const QString& fileName, const QString& Title,
                       const QString& FontName = QStringLiteral("黑体"), int FontSize = 18);
bool ExportToExcelFile(const QAbstractItemModel* model, const QString& fileName,
                       const QString& Title, const QString& FontName = QStringLiteral("黑体"),
                       int FontSize = 18);

// Asks for the file ("另存为", Title as the proposed name) and exports; cancelling does
// nothing (false).
bool ExportToExcel(DataSet* ds, const QString& Title,
                   const QString& FontName = QStringLiteral("黑体"), int FontSize = 18,
                   QWidget* parent = nullptr);
bool ExportToExcel(const QAbstractItemModel* model, const QString& Title,
                   const QString& FontName = QStringLiteral("黑体"), int FontSize = 18,
                   QWidget* parent = nullptr);

// A window's dataset exported as its Grid shows it: the grid's visible columns under the
// grid's titles (no internal field, no field code as a title). A grid that shows another
// dataset changes nothing.
bool ExportToExcel(DataGrid& grid, DataSet* ds, const QString& Title,
                   const QString& FontName = QStringLiteral("黑体"), int FontSize = 18,
                   QWidget* parent = nullptr);

// A hook answers the export's file question instead of the dialog (tests, headless runs):
// it gets the proposed name and returns the chosen path, or nothing for a cancel. An empty
// hook restores the dialog.
using ExcelFileHook = std::function<std::optional<QString>(const QString& proposed)>;
void SetExcelFileHook(ExcelFileHook hook);

}  // namespace jxc
