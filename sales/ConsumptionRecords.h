#pragma once
// The consumption records of one customer without widgets: its audited sales-out and
// sales-return documents in one in-memory list ordered "RQ;SORT;ID" (returns negated, the
// totals row first), and the lines of the document under the cursor.
#include <QString>

#include "core/db/DataSet.h"

namespace jxc {

class ConsumptionRecords {
 public:
  ConsumptionRecords();
  ConsumptionRecords(const ConsumptionRecords&) = delete;
  ConsumptionRecords& operator=(const ConsumptionRecords&) = delete;

  DataSet list;   // SORT, RQ, LX, ID, ZSL, YJS, EJS, WJS, BCJF, CKMC, JBRMC, BZ
  DataSet lines;  // the lines of the current list row

  // Builds the list for the customer and goes to its first row (the totals). Every
  // return of the customer is listed: there is no lower date limit. Throws DbError.
  void build(const QString& customer);
  // The lines of the current row ("XTD_MX" for a return, "XSD_MX" otherwise).
  void showLines();
  // A document row (one with a SORT value) whose WJS is not zero: drawn in red.
  static bool IsUnsettled(const DataRow& row);
};

}  // namespace jxc
