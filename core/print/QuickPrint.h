#pragma once
// The quick table print of the list windows: a grid's visible columns printed as a plain
// framed table through the report engine, with a title, an optional page header and a
// page footer with the page number.
#include <QString>
#include <memory>

#include "core/print/ExcelExport.h"
#include "core/print/ReportData.h"
#include "core/print/ReportTemplate.h"

class QWidget;

namespace jxc {

class DataSet;
class Report;

// Paper of a Windows paper code (9 A4, 8 A3, 11 A5, 13 B5, 1 Letter; others A4).
QString PaperNameOfCode(int paperSize);

// The rows of a table as the report's data source "QuickData" (fields F0, F1, ...
// holding the displayed texts).
class ExportTableReportSource : public ReportDataSource {
 public:
  explicit ExportTableReportSource(std::shared_ptr<const ExportTable> table)
      : m_table(std::move(table)) {}
  QString name() const override { return QStringLiteral("QuickData"); }
  QStringList fieldNames() const override;
  int rowCount() const override { return m_table->rowCount(); }
  QVariant value(int row, const QString& field) const override;
  QString fieldLabel(const QString& field) const override;

 private:
  std::shared_ptr<const ExportTable> m_table;
};

struct QuickPrintSpec {
  QString Title, PageHeader, PageFooter;
  int PaperSize = 9;
  bool Landscape = false;
  int TitleAlign = 1, HeaderAlign = 0;  // 0 left, 1 centre, other right
};

// The template of a table (columns sized from their display widths or contents and
// scaled to the page) and the report set up with it; shared by QuickPrintTable and tests.
ReportTemplate BuildQuickPrintTemplate(const QuickPrintSpec& spec, const ExportTable& table);
void SetUpQuickPrint(Report& report, const QuickPrintSpec& spec,
                     std::shared_ptr<const ExportTable> table);

// Prints the dataset's visible fields as a table: shows the preview (with its print
// button). The dataset is put on its first record before and after.
void QuickPrintTable(const QString& Title, const QString& PageHeader, const QString& PageFooter,
                     DataSet* ds, int PaperSize = 9, bool Landscape = false, int TitleAlign = 1,
                     int HeaderAlign = 0, QWidget* parent = nullptr);

}  // namespace jxc
