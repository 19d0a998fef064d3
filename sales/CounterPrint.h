#pragma once
// How a counter document (sale or return) prints: the resolved format of its kind (a
// report template or a receipt format file), the receipt's data from the document, and
// the receipt queued on the device output queue so the printer never holds up the next
// customer.
#include <QString>
#include <QVariant>
#include <functional>

#include "core/devices/Receipt.h"
#include "core/print/ReportValues.h"

class QWidget;

namespace jxc {

class Database;
class DataSet;
class SalesDocument;

struct CounterPrintFormat {
  QString file;  // empty: the sale has no format and does not print
  bool preview = false;
  int rows = 7;    // rows per page, 7 when the format says 0
  int copies = 1;  // 1 when the format says 0

  bool isReport() const;   // ".frf" or ".rmf" (any case)
  bool isReceipt() const;  // any other file
};

// GetPrintFormat: resolves the counter kind ("XSD_POS", "XTD_POS") for this computer and
// operator.
CounterPrintFormat GetCounterPrintFormat(const QString& kind = QStringLiteral("XSD_POS"));

// The receipt's data of the open sale. The member card remembered for the sale prints as
// hykh; without one the account set's first card of the customer does.
ReceiptData CounterReceiptData(SalesDocument& doc, Database& db, const QString& memberCard);

// The page subtotal of the rows first..last (inclusive, clipped to the lines) of JE.
double CounterPageSubtotal(const DataSet& lines, int first, int last);

// PrintSale for a receipt format: every copy queued; false (with the message shown) when
// the receipt cannot be built or the printer port not opened.
bool QueueCounterReceipt(const CounterPrintFormat& format, SalesDocument& doc, Database& db,
                         const QString& memberCard);

// A report-template format printed for the open document: the variables Own answers
// (an invalid answer: none), every other one through GetReportValue with Title and the
// amount due YJS; RowsPerPage rows a page; the preview when the format says so, else
// Copies printed at once.
using CounterReportValue =
    std::function<QVariant(const QString& name, const ReportValueContext& ctx)>;
bool PrintCounterReport(const CounterPrintFormat& format, SalesDocument& doc, const QString& title,
                        int rowsPerPage, int copies, const CounterReportValue& own, QWidget* owner);

}  // namespace jxc
