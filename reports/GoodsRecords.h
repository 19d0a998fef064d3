#pragma once
// The purchase and sales records of one goods and the purchase price analysis, without
// widgets: their statements, the total row kept only in the window's rows, and the
// partner filter.
#include <QDate>
#include <QString>

#include "core/db/DataSet.h"

namespace jxc {

enum class RecordsKind { Purchase, Sales };

QString GoodsRecordsSql(RecordsKind kind);
// Lists the audited receipt (or sales-out) lines of Goods in the warehouses matching
// Pattern ("%" all, a code that warehouse only) from From to To (whole days), newest
// first, then the row "合  计" with the sums of SL and JE. Throws DbError.
void RunGoodsRecords(DataSet& rows, RecordsKind kind, const QString& pattern, const QString& goods,
                     const QDate& from, const QDate& to);
// "DWMC like '%text%'" on the loaded rows; empty text shows all (the total row too).
void FilterGoodsRecords(DataSet& rows, const QString& text);

QString PriceAnalysisSql();
// Audited receipt lines of Goods in the user's warehouses, lowest price first. Throws DbError.
void RunPriceAnalysis(DataSet& rows, const QString& goods, const QDate& from, const QDate& to);

}  // namespace jxc
