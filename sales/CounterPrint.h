#pragma once
// How a counter sale prints: the resolved format of "XSD_POS" (a report template or a
// receipt format file), the receipt's data from the sale, and the receipt queued on the
// device output queue so the printer never holds up the next customer.
#include <QString>

#include "core/devices/Receipt.h"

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

// GetPrintFormat: resolves "XSD_POS" for this computer and operator.
CounterPrintFormat GetCounterPrintFormat();

// The receipt's data of the open sale. The member card remembered for the sale prints as
// hykh; without one the account set's first card of the customer does.
ReceiptData CounterReceiptData(SalesDocument& doc, Database& db, const QString& memberCard);

// The page subtotal of the rows first..last (inclusive, clipped to the lines) of JE.
double CounterPageSubtotal(const DataSet& lines, int first, int last);

// PrintSale for a receipt format: every copy queued; false (with the message shown) when
// the receipt cannot be built or the printer port not opened.
bool QueueCounterReceipt(const CounterPrintFormat& format, SalesDocument& doc, Database& db,
                         const QString& memberCard);

}  // namespace jxc
