#pragma once
// The widget-free part every report window shares: the conditions of the criteria boxes,
// the date texts of a run, the in-memory result fields, the summary of one document kind
// netted against its return kind (merged by code), the total row, the margin rate and the
// ranking. A run that fails on the database leaves an empty result, never a partial one.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/DataSet.h"

namespace jxc {

class Database;
class DbError;

// ---- conditions of the criteria boxes ("%" = 全部) ----
// The warehouse and its sub-warehouses by code prefix; "%" limits to the user's warehouses.
QString ReportWarehouseCondition(const QString& key,
                                 const QString& field = QStringLiteral("Z.CKBM"));
// The category and its sub-categories by prefix.
QString ReportCategoryCondition(const QString& key, const QString& field = QStringLiteral("S.LB"));
// That brand only.
QString ReportBrandCondition(const QString& key, const QString& field = QStringLiteral("S.PPBM"));
// The condition dialog's text first (" and " + text), then the box conditions.
QString ReportExtraConditions(const QString& conditionText, const QStringList& boxConditions);

// The date texts of a run: "yyyy-mm-dd", with " 00:00:00"/" 23:59:59" when withTimes.
void ReportDateTexts(const QDate& from, const QDate& to, bool withTimes, QString& fromText,
                     QString& toText);
// A bare date ("yyyy-mm-dd") bound against a stored date-time means that day's midnight:
// documents of the end date stamped 00:00:00 count, later times of that day do not. Bound
// as it stands, the bare text sorts below "yyyy-mm-dd 00:00:00" and drops the whole day.
QString BareDateBound(const QString& date);
QString BareDateBound(const QDate& date);

// ---- result fields ----
// Title "A|B" shows as a two-level header. Amount fields: 16 digits, 4 decimals, shown 10 wide.
Field ReportTextField(const QString& name, const QString& title, int size, int width);
Field ReportAmountField(const QString& name, const QString& title);
Field ReportIntegerField(const QString& name, const QString& title, int width, bool visible = true);
// Creates the in-memory result with the fields, read-only.
void CreateReportResult(DataSet& result, std::vector<Field> fields);

// Rounds to two decimals, a half away from zero (the margin rate).
double RoundRate(double value);
// The ledger and stock reports' rounding: × 10^n, + 0.5, cut toward zero, ÷ 10^n.
double TruncRound(double value, int decimals);

// ---- summaries ----
// One grouped query of one document kind: "select CODE,NAME,SUMS from HEADER Z,LINES M,
// BM_SP S[ + joins] where Z.ID=M.ID and M.SPBM=S.BM[ + joins] and Z.SH='T' and Z.RQ between
// :rq1 and :rq2" + the extra conditions + " group by CODE,NAME".
struct SummaryQuery {
  QString headerTable;  // "XSD_ZB"
  QString lineTable;    // "XSD_MX"
  QString joinFrom;     // ",BM_CK C" (may be empty)
  QString joinWhere;    // " and Z.CKBM=C.BM" (may be empty)
  QStringList sums;     // select expressions, one per field of `fields`
  QStringList fields;   // result fields that receive the sums; "-XSCB" subtracts from XSCB
};

struct SummarySpec {
  QString codeExpr;  // the grouping pair, e.g. "S.BM" and "S.MC"
  QString nameExpr;
  QString codeField = QStringLiteral("BM");
  QString nameField = QStringLiteral("MC");
  bool nameVisible = true;  // else the total text goes into the code column
  QString totalText = QStringLiteral("合计");
  // Text columns selected and grouped with the code and name: (expression, field).
  QList<QPair<QString, QString>> carried;
  SummaryQuery main;
  SummaryQuery returns;  // empty headerTable: no return kind
  // Return sums subtracted from main columns (cost and margin), as (target, return field).
  QList<QPair<QString, QString>> subtractReturns;
  // Net columns: (net, main, return) with net := main − return.
  QList<QStringList> nets;
  QStringList amountFields;  // totalled and blanked when zero
  bool ranked = false;       // margin rate and Sort, IsMC
  QString marginField = QStringLiteral("XSML");
  QString salesField = QStringLiteral("SXJE");
  QString rateField = QStringLiteral("XSMLL");
};

// The SQL text of one kind's query (without the binding).
QString SummarySql(const SummarySpec& spec, const SummaryQuery& q, const QString& extra);

// Runs the summary into Result (emptied first). On a database error Result ends empty
// and Error holds the reason; false.
bool RunSummary(Database& db, DataSet& result, const SummarySpec& spec, const QString& fromText,
                const QString& toText, const QString& extra, QString* error);

// The ranking: index "Sort;" + key; unless key is the code field, places 1, 2, ... from
// the largest key value and the index "IsMC" (the total row first).
void ApplyRanking(DataSet& result, const QString& keyField, const QString& codeField);

// Empties the in-memory result (rows from the last to the first), keeping its fields.
void ClearReportResult(DataSet& result);
// A run that failed on the database: a pending row dropped, the result emptied, the reason
// in Error; false.
bool ReportRunFailed(DataSet& result, const DbError& e, QString* error);

}  // namespace jxc
