#pragma once
// The handover and detail lists without widgets: the handover records of a period and
// store, the operator's audited sales-out documents or sales returns of the shift or of
// today, and the operator's goods list (sold, returned, net, cost, margin and stock).
#include <QDate>
#include <QString>

#include "core/db/DataSet.h"

namespace jxc {

class SqlDialect;

struct ListQuery {
  QString sql;
  QVariantList args;
};

// The handover records dated From..To: store "%" limits them to the user's warehouses,
// another code to that store and the stores below it.
ListQuery HandoverRecordsQuery(const QDate& from, const QDate& to, const QString& store);

// The two summary types of the document and goods lists.
enum class ShiftScope { NotHandedOver, Today };

// Condition of a summary type, with Alias ("Z." or "") before the column names.
QString ShiftScopeCondition(ShiftScope scope, const QString& alias, const SqlDialect& dialect);

// The operator's audited documents: Returns false the sales-out documents (XSD_ZB), true
// the sales returns (XTD_ZB); UnsettledOnly adds "WJS>0".
ListQuery CounterDocumentsQuery(bool returns, bool unsettledOnly, ShiftScope scope,
                                const SqlDialect& dialect);

// The goods list of the operator (TFormXS203's table): one row per goods sold or
// returned in the scope, the net figures, the margin rate, the default store's stock and
// a totals row "合  计" at the end.
class GoodsDetailList {
 public:
  GoodsDetailList();
  GoodsDetailList(const GoodsDetailList&) = delete;
  GoodsDetailList& operator=(const GoodsDetailList&) = delete;

  DataSet table;

  // The empty table (KCSL shown only with POS_SEE_KCSL).
  void create();
  // Fills the table for the scope and the category ("%" or empty: all; else the category
  // and those below it). Throws DbError.
  void build(ShiftScope scope, const QString& category);

  // The margin in percent of the net amount with two decimals, rounded half away from
  // zero; null unless the net amount > 0.
  static QVariant MarginRate(double margin, double netAmount);
};

}  // namespace jxc
