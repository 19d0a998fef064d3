#pragma once
// The list of hung sales (saved, unaudited sales-out documents) the counter recalls: the
// query over a date range, limited to the operator and the default store when asked, and
// the quick filter, a predicate on the rows already fetched.
#include <QDate>
#include <QString>
#include <QVariantList>

#include "core/db/DataSet.h"

namespace jxc {

struct HungSalesQuery {
  QString sql;
  QVariantList params;
};

// "select * from XSD_ZB where RQ between ? and ?" with the operator's and the store's
// lines when asked, and "and <not audited> order by RQ,ID desc" (SH 'F', NULL or empty);
// the day bounds are bound.
HungSalesQuery BuildHungSalesQuery(const QDate& from, const QDate& to, bool onlyOperator,
                                   bool onlyStore);

// The quick filter: Field is one of "全部", "单号", "客户", "经办人", "总数量", "总金额"; an
// empty text, or a number field with a text that is no number, filters nothing (null).
RowPredicate HungSalesFilter(const QString& field, const QString& text);

}  // namespace jxc
