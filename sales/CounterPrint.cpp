/*
 * Gathers what a counter document prints and sends it down one of two paths, chosen by the format
 * file. A receipt file goes through CounterReceiptData, which copies header and lines into plain
 * maps, and on to the receipt queue; a report template is bound to the document's own datasets and
 * previewed or printed here. Each path refuses the other's files, and an empty file name prints
 * nothing on either.
 */
#include "sales/CounterPrint.h"

#include <algorithm>

#include "core/db/DataSet.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/settings/IniFile.h"
#include "sales/SalesDocument.h"

namespace jxc {

namespace {

QVariantMap rowMap(const DataSet& ds, int row) {
  QVariantMap m;
  for (int f = 0; f < ds.fieldCount(); ++f) m.insert(ds.field(f).name, ds.valueAt(row, f));
  return m;
}

}  // namespace

bool CounterPrintFormat::isReport() const { return !file.isEmpty() && IsReportTemplateFile(file); }

bool CounterPrintFormat::isReceipt() const { return !file.isEmpty() && !isReport(); }

CounterPrintFormat GetCounterPrintFormat(const QString& kind) {
  CounterPrintFormat f;
  PrintFormatRow row;
  ResolveDocPrintFormat(f.file, f.preview, kind, &row);
  f.rows = row.rowsOrDefault(7);
  f.copies = row.copiesOrDefault();
  return f;
}

ReceiptData CounterReceiptData(SalesDocument& doc, Database& db, const QString& memberCard) {
  ReceiptData data;
  // A current row of -1 falls back to the first header row.
  data.header = rowMap(doc.header, std::max(0, doc.header.currentRow()));
  for (int i = 0; i < doc.lines.recordCount(); ++i) data.lines << rowMap(doc.lines, i);
  ReceiptLookup base = DatabaseReceiptLookup(db);
  if (memberCard.isEmpty()) {
    data.lookup = base;
  } else {
    // Answers hykh itself and passes other names on. Both captures are copies, as the lookup
    // leaves this function inside data.
    data.lookup = [base, memberCard](const QString& name, const ReceiptData& d, int line) {
      if (name.compare(QLatin1String("hykh"), Qt::CaseInsensitive) == 0) return memberCard;
      return base(name, d, line);
    };
  }
  return data;
}

double CounterPageSubtotal(const DataSet& lines, int first, int last) {
  const int je = lines.fieldIndex(QStringLiteral("JE"));
  if (je < 0) return 0;
  double sum = 0;
  // A negative last means up to the final line. With 10 lines, 7 to 13 sums rows 7, 8 and 9; a
  // range wholly past the end gives 0.
  const int to = std::min(last < 0 ? lines.recordCount() - 1 : last, lines.recordCount() - 1);
  for (int i = std::max(0, first); i <= to; ++i) sum += lines.valueAt(i, je).toDouble();
  return sum;
}

bool QueueCounterReceipt(const CounterPrintFormat& format, SalesDocument& doc, Database& db,
                         const QString& memberCard) {
  if (!format.isReceipt() || !doc.header.isOpen()) return false;
  const ReceiptData data = CounterReceiptData(doc, db, memberCard);
  IniFile file(format.file);
  return QueueReceiptFile(data, file, format.copies);
}

bool PrintCounterReport(const CounterPrintFormat& format, SalesDocument& doc, const QString& title,
                        int rowsPerPage, int copies, const CounterReportValue& own,
                        QWidget* owner) {
  if (!format.isReport() || !doc.isOpen()) return false;
  Report report;
  if (!report.loadFromFile(format.file)) return false;
  ReportBinding b;
  b.header = &doc.header;
  b.detail = &doc.lines;
  b.title = title;
  b.amount = doc.header.asDouble(QStringLiteral("YJS"));
  b.own = own;
  BindReportValues(report, b);
  report.setRowsPerPage(rowsPerPage);
  // The preview returns here, so copies counts only for direct printing.
  if (format.preview) return report.showPreview(owner);
  return report.print(QString(), copies);
}

}  // namespace jxc
