#pragma once
// The widget-free part of the purchase and sales reports: the purchase summary and detail,
// the sales summary and detail, the slow movers and the sales flow, the daily sales by hour
// and the sales receipts per person and payment method. Each run reads audited documents
// only, nets the return kind against its kind and leaves an empty result on a failure.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "reports/ReportRunner.h"

namespace jxc {

class SqlDialect;

// What the criteria boxes of a run hold ("%" = 全部) and the texts the run used.
struct SalesReportRequest {
  QDate from, to;
  QString conditionText;  // from the condition dialog
  QString warehouseKey = QStringLiteral("%");
  QString categoryKey = QStringLiteral("%");
  QString brandKey = QStringLiteral("%");
  QString levelKey = QStringLiteral("%");  // the customer's member level
  QString grouping;                        // the summaries' grouping item text
  // Filled by the run.
  QString DateFromText, DateToText;
};

// ---- groupings of the summaries ----
// 仓库, 日期, 年月, 类别, 品牌, the partner item (供货商 / 客户), 经办人, each with its pair
// "code expression,name expression"; days and months come from the dialect as texts
// "yyyy-mm-dd" and "yyyy-mm".
QList<QPair<QString, QString>> SummaryGroupings(const SqlDialect& dialect,
                                                const QString& partnerItem);
// 日期 and 年月 show the code column alone, titled with the item.
bool GroupingHidesName(const QString& item);
// The code and name titles and the name's visibility for a grouping item.
void ApplyGroupingTitles(DataSet& result, const QString& item);

// ---- purchase summary and detail ----
void CreatePurchaseSummaryResult(DataSet& result);
void CreatePurchaseDetailResult(DataSet& result);
// Receipts then returns over bare dates; SRJE (and SRSL) := receipts − returns.
bool RunPurchaseSummary(Database& db, DataSet& result, SalesReportRequest& r, QString* error);
bool RunPurchaseDetail(Database& db, DataSet& result, SalesReportRequest& r, QString* error);

// ---- sales summary and detail ----
void CreateSalesSummaryResult(DataSet& result);
void CreateSalesDetailResult(DataSet& result);
// Whole days; documents of customers missing from BM_WLDW never count.
bool RunSalesSummary(Database& db, DataSet& result, SalesReportRequest& r, QString* error);
// Also the member level and KCSL: the summed stock of the chosen (or permitted) warehouses.
bool RunSalesDetail(Database& db, DataSet& result, SalesReportRequest& r, QString* error);

// The ranking items of the ranked reports (caption, key); the last names the code column.
QList<QPair<QString, QString>> SalesSummaryRankings();
QList<QPair<QString, QString>> GoodsRankings(const QString& codeField);

// ---- slow movers ----
enum class SalesTest { Equal, Less, LessOrEqual };
struct SlowMoversRequest {
  QDate from, to;
  QString warehouseKey = QStringLiteral("%");
  QString categoryKey = QStringLiteral("%");
  QString brandKey = QStringLiteral("%");
  SalesTest test = SalesTest::LessOrEqual;
  QString quantityText = QStringLiteral("0");  // the 销量 box; no number reads as "0"
};
// The sold-quantity box as run: a text that is no number becomes "0".
QString SlowMoversQuantityText(const QString& text);
// In-use goods with positive stock in the warehouses whose audited sales-out quantity of
// the period passes the test; the dates and the quantity are bound.
QString SlowMoversSql(const SlowMoversRequest& r, SqlArgs* args);
// Titles and the quantity format ("0." + as many zeros as the quantity decimals).
void LabelSlowMovers(DataSet& ds, int quantityDecimals);

// ---- sales flow ----
// Every audited sales-out line of one goods in whole days, newest first, in the user's
// warehouses, with the customer's address and telephones.
QString SalesFlowSql(const QDate& from, const QDate& to, const QString& goods, SqlArgs* args);
void LabelSalesFlow(DataSet& ds);

// ---- daily sales ----
void CreateDailySalesResult(DataSet& result);
// One day, grouped by the hour of the document time; no customer join.
bool RunDailySales(Database& db, DataSet& result, SalesReportRequest& r, QString* error);
// "9 点", "13点": the hour's first two characters padded with two blanks, then 点.
QString HourText(int hour);
QList<QPair<QString, QString>> DailySalesRankings();

// ---- sales receipts ----
enum class ReceiptPerson { Handler, Maker, Auditor };
// MC, HJ and one column "J" + code per in-use payment method with LX < 9, then 其它 for
// settlement lines of a method without a column. Throws DbError.
void CreateSalesReceiptsResult(Database& db, DataSet& result);
inline const QString kOtherMethodField = QStringLiteral("JQT");
// The person column's title for the choice and its "person,method" expressions.
QString ReceiptPersonTitle(ReceiptPerson p);
QString ReceiptPersonFields(ReceiptPerson p);
// Settlements of sales-out documents minus those of sales returns per person and method;
// HJ is the row's sum, rows end ordered by HJ.
bool RunSalesReceipts(Database& db, DataSet& result, ReceiptPerson p, const QDate& from,
                      const QDate& to, QString* fromText, QString* toText, QString* error);

}  // namespace jxc
