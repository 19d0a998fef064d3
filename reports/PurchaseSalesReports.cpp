/*
 * Describes the purchase and sales reports as queries and fills their results. The summary, detail
 * and daily runs each set up a SummarySpec, pairing a document kind with its returns, and leave
 * the querying and totals to RunSummary(). The matching Create function has to build the result
 * first, since the runs write to columns by name. Slow movers and the sales flow only give SQL
 * text and arguments, with a labelling function for the opened result. Sales receipts are turned
 * into one column per payment method by their own loop. A run that meets a database error returns
 * false.
 */
#include "reports/PurchaseSalesReports.h"

#include <QHash>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/db/DbError.h"
#include "core/db/SqlDialect.h"
#include "core/text/MoneyRules.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

// The date, month and hour expressions are built on this column, so a query using them must name
// its header table Z.
const QString kHeadDate = QStringLiteral("Z.RQ");

// A pair "code,name" split at its top-level comma (the dialect's expressions hold commas
// of their own inside brackets and quotes).
QPair<QString, QString> SplitPair(const QString& fields) {
  int depth = 0;
  QChar quote;
  // For f(Z.RQ,10),f(Z.RQ,10) the comma inside the first brackets is met at depth 1 and passed
  // over; the one at index 10 is at depth 0 and splits the text into two equal halves.
  for (int i = 0; i < fields.size(); ++i) {
    const QChar c = fields[i];
    // Inside quotes only the same quote character counts, so brackets and commas in a literal
    // change nothing. A doubled quote closes and reopens the literal, which leaves the state as it
    // was.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      --depth;
    } else if (c == QLatin1Char(',') && depth == 0) {
      return {fields.left(i), fields.mid(i + 1)};
    }
  }
  // Without a top-level comma the whole text serves as both code and name; an empty text gives two
  // empty halves.
  return {fields, fields};
}

// The item must match a text of SummaryGroupings() exactly, and the partner item has to be passed
// under the same name the grouping box uses. An unknown item gives an empty string.
QString GroupingFields(const QString& item, const QString& partnerItem, const SqlDialect& d) {
  for (const auto& [text, fields] : SummaryGroupings(d, partnerItem))
    if (text == item) return fields;
  return {};
}

// The joins a grouping item needs beside the customer join.
void AddGroupingJoins(const QString& item, SummaryQuery& q) {
  if (item == QStringLiteral("类别")) {
    // The pieces begin with a comma and with "and" because they continue a list already begun.
    // Sales by 类别 end up with ",BM_WLDW W,BM_SPLB L" and " and Z.DWBM=W.BM and S.LB=L.BM". The
    // other items read header columns and need no table of their own.
    q.joinFrom += QStringLiteral(",BM_SPLB L");
    q.joinWhere += QStringLiteral(" and S.LB=L.BM");
  } else if (item == QStringLiteral("品牌")) {
    q.joinFrom += QStringLiteral(",BM_PP P");
    q.joinWhere += QStringLiteral(" and S.PPBM=P.BM");
  }
}

// A summary's grouping: its expressions, the total row's column, the joins of both kinds
// (set before) and the result's titles.
void ApplyGrouping(SummarySpec& s, DataSet& result, const QString& item, const QString& partner,
                   const SqlDialect& d) {
  const auto [code, name] = SplitPair(GroupingFields(item, partner, d));
  s.codeExpr = code;
  s.nameExpr = name;
  s.nameVisible = !GroupingHidesName(item);
  // The joins are appended to main and returns, so both must be assigned before this call; a later
  // assignment from Kind() would replace the whole query and lose them. Both kinds need the join
  // because they share one code expression.
  AddGroupingJoins(item, s.main);
  AddGroupingJoins(item, s.returns);
  ApplyGroupingTitles(result, item);
}

// Writes the texts back into the request, where the window picks them up for its print header.
// Purchases ask for dates alone and pass them through BareDateBound(); sales ask for times and use
// the texts as bounds directly.
void FillDateTexts(SalesReportRequest& r, bool withTimes) {
  ReportDateTexts(r.from, r.to, withTimes, r.DateFromText, r.DateToText);
}

QString BoxConditions(const SalesReportRequest& r, bool goodsBoxes, bool level) {
  QStringList boxes{ReportWarehouseCondition(r.warehouseKey)};
  if (goodsBoxes)
    boxes << ReportCategoryCondition(r.categoryKey) << ReportBrandCondition(r.brandKey);
  // W is the alias of BM_WLDW from kCustomerJoin, so level may be true only for a query that has
  // this join. An empty key and "%" both mean every level.
  if (level && !r.levelKey.isEmpty() && r.levelKey != QLatin1String("%"))
    boxes << QStringLiteral(" and W.HYJB   =") + QuotedStr(r.levelKey);
  return ReportExtraConditions(r.conditionText, boxes);
}

// Derives both tables from the kind: "XSD" gives XSD_ZB for the headers and XSD_MX for the lines.
// sums and fields belong together by position, so the two lists must keep the same length and
// order.
SummaryQuery Kind(const QString& kind, const QString& join, const QString& joinWhere,
                  const QStringList& sums, const QStringList& fields) {
  return {
      kind + QStringLiteral("_ZB"), kind + QStringLiteral("_MX"), join, joinWhere, sums, fields};
}

const QStringList kGoodsCarried{QStringLiteral("XHGG"), QStringLiteral("SCCJ"),
                                QStringLiteral("JLDW")};

// Makes one row per product instead of one per grouping item. The field names set here have to
// stay the same as those of GoodsColumns(), and each carried column goes from S.XHGG to XHGG and
// so on.
void CarryGoodsColumns(SummarySpec& s) {
  s.codeExpr = QStringLiteral("S.BM");
  s.nameExpr = QStringLiteral("S.MC");
  s.codeField = QStringLiteral("SPBM");
  s.nameField = QStringLiteral("SPMC");
  s.totalText = QStringLiteral("合  计");
  for (const QString& f : kGoodsCarried) s.carried << qMakePair(QStringLiteral("S.") + f, f);
}

std::vector<Field> GoodsColumns() {
  return {ReportTextField(QStringLiteral("SPBM"), QStringLiteral("商品编码"), 30, 15),
          ReportTextField(QStringLiteral("SPMC"), QStringLiteral("商品名称"), 30, 20),
          ReportTextField(QStringLiteral("XHGG"), QStringLiteral("型号规格"), 30, 15),
          ReportTextField(QStringLiteral("SCCJ"), QStringLiteral("厂家产地"), 30, 15),
          ReportTextField(QStringLiteral("JLDW"), QStringLiteral("单位"), 4, 6)};
}

void AddSalesColumns(std::vector<Field>& f) {
  f.push_back(ReportAmountField(QStringLiteral("XSSL"), QStringLiteral("销售|数量")));
  f.push_back(ReportAmountField(QStringLiteral("XSJE"), QStringLiteral("销售|金额")));
  f.push_back(ReportAmountField(QStringLiteral("THSL"), QStringLiteral("退货|数量")));
  f.push_back(ReportAmountField(QStringLiteral("THJE"), QStringLiteral("退货|金额")));
  f.push_back(ReportAmountField(QStringLiteral("SXSL"), QStringLiteral("实际销售|数量")));
  f.push_back(ReportAmountField(QStringLiteral("SXJE"), QStringLiteral("实际销售|金额")));
  f.push_back(ReportAmountField(QStringLiteral("XSCB"), QStringLiteral("实际销售|成本")));
  f.push_back(ReportAmountField(QStringLiteral("XSML"), QStringLiteral("实际销售|毛利")));
  // The margin rate stands in none of the sums, nets or amount lists of the specs here: a
  // percentage cannot be added up over sales and returns.
  f.push_back(ReportAmountField(QStringLiteral("XSMLL"), QStringLiteral("实际销售|毛利率(%)")));
}

void AddRankColumns(std::vector<Field>& f) {
  f.push_back(ReportIntegerField(QStringLiteral("IsMC"), QStringLiteral("名次"), 6));
  // Tells ordinary rows from the total row: RankedRowsOnly() and RunDailySales() both look for the
  // value 1. It has no title, as it is not meant for the reader.
  f.push_back(ReportIntegerField(QStringLiteral("Sort"), QString(), 2, false));
}

// Sales and returns by quantity and amount with cost and margin netted by the returns.
void SalesQuantityKinds(SummarySpec& s, const QString& join, const QString& joinWhere) {
  const QStringList sums{QStringLiteral("sum(M.SL)"), QStringLiteral("sum(M.JE)"),
                         QStringLiteral("sum(M.XSCB)"), QStringLiteral("sum(M.XSML)")};
  s.main = Kind(QStringLiteral("XSD"), join, joinWhere, sums,
                {QStringLiteral("XSSL"), QStringLiteral("XSJE"), QStringLiteral("XSCB"),
                 QStringLiteral("XSML")});
  // Returned quantity and amount get columns of their own, while the minus sign takes returned
  // cost and margin off the sales' columns. With a cost of 100 sold and 30 returned, XSCB ends at
  // 70.
  s.returns = Kind(QStringLiteral("XTD"), join, joinWhere, sums,
                   {QStringLiteral("THSL"), QStringLiteral("THJE"), QStringLiteral("-XSCB"),
                    QStringLiteral("-XSML")});
  // Each entry names the result, then the column to take from, then the column taken off: 10 sold
  // and 3 returned give an SXSL of 7.
  s.nets = {{QStringLiteral("SXSL"), QStringLiteral("XSSL"), QStringLiteral("THSL")},
            {QStringLiteral("SXJE"), QStringLiteral("XSJE"), QStringLiteral("THJE")}};
  s.amountFields = {QStringLiteral("XSSL"), QStringLiteral("XSJE"), QStringLiteral("THSL"),
                    QStringLiteral("THJE"), QStringLiteral("SXSL"), QStringLiteral("SXJE"),
                    QStringLiteral("XSCB"), QStringLiteral("XSML")};
  s.ranked = true;
}

// Begins with a comma, and its condition with "and", because both are appended to an existing from
// list and where clause. Reports that filter by customer level need it for the alias W.
const QString kCustomerJoin = QStringLiteral(",BM_WLDW W");
const QString kCustomerWhere = QStringLiteral(" and Z.DWBM=W.BM");

}  // namespace

// ---- groupings ----

QList<QPair<QString, QString>> SummaryGroupings(const SqlDialect& d, const QString& partnerItem) {
  const QString day = d.dayText(kHeadDate);
  const QString month = d.monthText(kHeadDate);
  // Each item maps to its code and name expressions. For 日期 and 年月 the two are the same
  // expression, which is why GroupingHidesName() drops the name column for them. L and P exist
  // only after AddGroupingJoins() has added their tables.
  return {{QStringLiteral("仓库"), QStringLiteral("Z.CKBM,Z.CKMC")},
          {QStringLiteral("日期"), day + QLatin1Char(',') + day},
          {QStringLiteral("年月"), month + QLatin1Char(',') + month},
          {QStringLiteral("类别"), QStringLiteral("L.BM,L.MC")},
          {QStringLiteral("品牌"), QStringLiteral("P.BM,P.MC")},
          {partnerItem, QStringLiteral("Z.DWBM,Z.DWMC")},
          {QStringLiteral("经办人"), QStringLiteral("Z.JBRBM,Z.JBRMC")}};
}

bool GroupingHidesName(const QString& item) {
  return item == QStringLiteral("日期") || item == QStringLiteral("年月");
}

void ApplyGroupingTitles(DataSet& result, const QString& item) {
  // Both fields must exist in the result; ComboBox1Change() checks for MC before it calls this. 仓库
  // gives the titles 仓库编码 and 仓库名称, while 日期 gives just 日期 with MC hidden.
  Field& bm = result.field(QStringLiteral("BM"));
  Field& mc = result.field(QStringLiteral("MC"));
  const bool hide = GroupingHidesName(item);
  bm.label = hide ? item : item + QStringLiteral("编码");
  mc.label = item + QStringLiteral("名称");
  mc.visible = !hide;
}

// ---- purchase summary and detail ----

void CreatePurchaseSummaryResult(DataSet& result) {
  // The warehouse titles are only the starting state; ApplyGroupingTitles() replaces them for the
  // chosen item.
  CreateReportResult(result,
                     {ReportTextField(QStringLiteral("BM"), QStringLiteral("仓库编码"), 15, 10),
                      ReportTextField(QStringLiteral("MC"), QStringLiteral("仓库名称"), 50, 20),
                      ReportAmountField(QStringLiteral("RKJE"), QStringLiteral("入库金额")),
                      ReportAmountField(QStringLiteral("THJE"), QStringLiteral("退货金额")),
                      ReportAmountField(QStringLiteral("SRJE"), QStringLiteral("实入金额"))});
}

void CreatePurchaseDetailResult(DataSet& result) {
  std::vector<Field> f = GoodsColumns();
  f.push_back(ReportAmountField(QStringLiteral("RKSL"), QStringLiteral("入库|数量")));
  f.push_back(ReportAmountField(QStringLiteral("RKJE"), QStringLiteral("入库|金额")));
  f.push_back(ReportAmountField(QStringLiteral("THSL"), QStringLiteral("退货|数量")));
  f.push_back(ReportAmountField(QStringLiteral("THJE"), QStringLiteral("退货|金额")));
  f.push_back(ReportAmountField(QStringLiteral("SRSL"), QStringLiteral("实际入库|数量")));
  f.push_back(ReportAmountField(QStringLiteral("SRJE"), QStringLiteral("实际入库|金额")));
  CreateReportResult(result, std::move(f));
}

bool RunPurchaseSummary(Database& db, DataSet& result, SalesReportRequest& r, QString* error) {
  FillDateTexts(r, false);
  SummarySpec s;
  s.main =
      Kind(QStringLiteral("RKD"), {}, {}, {QStringLiteral("sum(M.JE)")}, {QStringLiteral("RKJE")});
  s.returns =
      Kind(QStringLiteral("THD"), {}, {}, {QStringLiteral("sum(M.JE)")}, {QStringLiteral("THJE")});
  // No partner join is needed even when grouping by 供货商, since the partner's code and name are
  // read from the document header.
  ApplyGrouping(s, result, r.grouping, QStringLiteral("供货商"), db.dialect());
  s.nets = {{QStringLiteral("SRJE"), QStringLiteral("RKJE"), QStringLiteral("THJE")}};
  s.amountFields = {QStringLiteral("RKJE"), QStringLiteral("THJE"), QStringLiteral("SRJE")};
  // The goods boxes are left out here: a summary is narrowed by the warehouse box and the
  // condition text, the detail also by category and brand.
  return RunSummary(db, result, s, BareDateBound(r.DateFromText), BareDateBound(r.DateToText),
                    BoxConditions(r, false, false), error);
}

bool RunPurchaseDetail(Database& db, DataSet& result, SalesReportRequest& r, QString* error) {
  FillDateTexts(r, false);
  SummarySpec s;
  CarryGoodsColumns(s);
  const QStringList sums{QStringLiteral("sum(M.SL)"), QStringLiteral("sum(M.JE)")};
  s.main =
      Kind(QStringLiteral("RKD"), {}, {}, sums, {QStringLiteral("RKSL"), QStringLiteral("RKJE")});
  s.returns =
      Kind(QStringLiteral("THD"), {}, {}, sums, {QStringLiteral("THSL"), QStringLiteral("THJE")});
  s.nets = {{QStringLiteral("SRSL"), QStringLiteral("RKSL"), QStringLiteral("THSL")},
            {QStringLiteral("SRJE"), QStringLiteral("RKJE"), QStringLiteral("THJE")}};
  s.amountFields = {QStringLiteral("RKSL"), QStringLiteral("RKJE"), QStringLiteral("THSL"),
                    QStringLiteral("THJE"), QStringLiteral("SRSL"), QStringLiteral("SRJE")};
  return RunSummary(db, result, s, BareDateBound(r.DateFromText), BareDateBound(r.DateToText),
                    BoxConditions(r, true, false), error);
}

// ---- sales summary and detail ----

void CreateSalesSummaryResult(DataSet& result) {
  std::vector<Field> f{ReportTextField(QStringLiteral("BM"), QStringLiteral("仓库编码"), 15, 10),
                       ReportTextField(QStringLiteral("MC"), QStringLiteral("仓库名称"), 50, 20),
                       ReportAmountField(QStringLiteral("XSJE"), QStringLiteral("销售金额")),
                       ReportAmountField(QStringLiteral("THJE"), QStringLiteral("退货金额")),
                       ReportAmountField(QStringLiteral("SXJE"), QStringLiteral("实销金额")),
                       ReportAmountField(QStringLiteral("XSCB"), QStringLiteral("销售成本")),
                       ReportAmountField(QStringLiteral("XSML"), QStringLiteral("销售毛利")),
                       ReportAmountField(QStringLiteral("XSMLL"), QStringLiteral("销售毛利率(%)"))};
  // Has to come before AddRankColumns(), after which back() would be the Sort column and no longer
  // the margin rate.
  f.back().displayWidth = 16;
  AddRankColumns(f);
  CreateReportResult(result, std::move(f));
}

void CreateSalesDetailResult(DataSet& result) {
  std::vector<Field> f = GoodsColumns();
  AddSalesColumns(f);
  // Stock does not come from the sales documents; RunSalesDetail() fills this column in a second
  // step.
  f.push_back(ReportAmountField(QStringLiteral("KCSL"), QStringLiteral("库存数量")));
  AddRankColumns(f);
  CreateReportResult(result, std::move(f));
}

bool RunSalesSummary(Database& db, DataSet& result, SalesReportRequest& r, QString* error) {
  FillDateTexts(r, true);
  SummarySpec s;
  const QStringList sums{QStringLiteral("sum(M.JE)"), QStringLiteral("sum(M.XSCB)"),
                         QStringLiteral("sum(M.XSML)")};
  s.main = Kind(QStringLiteral("XSD"), kCustomerJoin, kCustomerWhere, sums,
                {QStringLiteral("XSJE"), QStringLiteral("XSCB"), QStringLiteral("XSML")});
  s.returns = Kind(QStringLiteral("XTD"), kCustomerJoin, kCustomerWhere, sums,
                   {QStringLiteral("THJE"), QStringLiteral("-XSCB"), QStringLiteral("-XSML")});
  // Called after both kinds are set, so that a category or brand join is added behind the customer
  // join.
  ApplyGrouping(s, result, r.grouping, QStringLiteral("客户"), db.dialect());
  s.nets = {{QStringLiteral("SXJE"), QStringLiteral("XSJE"), QStringLiteral("THJE")}};
  s.amountFields = {QStringLiteral("XSJE"), QStringLiteral("THJE"), QStringLiteral("SXJE"),
                    QStringLiteral("XSCB"), QStringLiteral("XSML")};
  s.ranked = true;
  return RunSummary(db, result, s, r.DateFromText, r.DateToText, BoxConditions(r, false, false),
                    error);
}

bool RunSalesDetail(Database& db, DataSet& result, SalesReportRequest& r, QString* error) {
  FillDateTexts(r, true);
  SummarySpec s;
  CarryGoodsColumns(s);
  SalesQuantityKinds(s, kCustomerJoin, kCustomerWhere);
  // The stock step needs the finished rows, so a failed summary ends the run here.
  if (!RunSummary(db, result, s, r.DateFromText, r.DateToText, BoxConditions(r, true, true), error))
    return false;
  // The stock of the chosen warehouse (and its sub-warehouses) or of the permitted ones.
  const QString limit =
      r.warehouseKey.isEmpty() || r.warehouseKey == QLatin1String("%")
          ? WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("where"))
          : QStringLiteral(" where CKBM like ") + QuotedStr(r.warehouseKey + QLatin1Char('%'));
  try {
    const QueryResult stock =
        db.query(QStringLiteral("select SPBM,sum(KCSL) from KC_KCDTB") + limit +
                 QStringLiteral(" group by SPBM having ") +
                 db.dialect().notZeroAt(QStringLiteral("sum(KCSL)"), kStoredScale));
    // Maps each product code to its row position, in upper case so that codes differing only in
    // case still meet. Positions stay right only while the order of the result does not change;
    // KCSL, the one field written below, is not a field of GoodsRankings().
    QHash<QString, int> rows;
    for (int i = 0; i < result.recordCount(); ++i)
      rows.insert(result.valueAt(i, result.fieldIndex(QStringLiteral("SPBM"))).toString().toUpper(),
                  i);
    DataSet::DisableControls off(result);
    for (const QVariantList& row : stock.rows) {
      const auto it = rows.constFind(row.value(0).toString().toUpper());
      // Stock of products without a sale in the period has no row here and is passed over. The
      // test for an empty code keeps stock without a code from being written to a result row whose
      // code is empty.
      if (it == rows.constEnd() || row.value(0).toString().isEmpty()) continue;
      result.setCurrentRow(*it);
      result.edit();
      result.setValue(QStringLiteral("KCSL"), row.value(1).toDouble());
      result.post();
    }
    result.first();
    return true;
  } catch (const DbError& e) {
    // A failing stock query fails the whole run, even though the sales figures were already in the
    // result.
    return ReportRunFailed(result, e, error);
  }
}

// Pairs the text of each ranking choice with the field to order by; the last choice goes back to
// plain code order.
QList<QPair<QString, QString>> SalesSummaryRankings() {
  return {{QStringLiteral("销售金额排行榜"), QStringLiteral("SXJE")},
          {QStringLiteral("销售毛利排行榜"), QStringLiteral("XSML")},
          {QStringLiteral("销售毛利率排行榜"), QStringLiteral("XSMLL")},
          {QStringLiteral("不使用排行榜功能"), QStringLiteral("BM")}};
}

// The code column differs by report: the hourly one passes SDBM, so the last choice puts its rows
// in order of the hour.
QList<QPair<QString, QString>> GoodsRankings(const QString& codeField) {
  return {{QStringLiteral("销售数量排行榜"), QStringLiteral("SXSL")},
          {QStringLiteral("销售金额排行榜"), QStringLiteral("SXJE")},
          {QStringLiteral("销售毛利排行榜"), QStringLiteral("XSML")},
          {QStringLiteral("销售毛利率排行榜"), QStringLiteral("XSMLL")},
          {QStringLiteral("不使用排行榜功能"), codeField}};
}

// ---- slow movers ----

QString SlowMoversQuantityText(const QString& text) {
  // " 5 " gives "5", while an empty box or "abc" gives "0", so the later conversion to a number
  // always has valid text.
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok ? text.trimmed() : QStringLiteral("0");
}

QString SlowMoversSql(const SlowMoversRequest& r, SqlArgs* args) {
  // CKBM is left without a table name because the same text goes into two subqueries, one over the
  // stock and one over the sales headers.
  const QString w =
      r.warehouseKey.isEmpty() || r.warehouseKey == QLatin1String("%")
          ? WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("and"))
          : QStringLiteral(" and CKBM like ") + QuotedStr(r.warehouseKey + QLatin1Char('%'));
  const double n = SlowMoversQuantityText(r.quantityText).toDouble();
  // The summed quantity against the typed one at the stored decimals (a NULL sum is 0).
  const SqlDialect& d = DM().MainConnection.dialect();
  const QString sold = QStringLiteral("X.XS_SL"), typed = QStringLiteral(":xl");
  QString test;
  switch (r.test) {
    case SalesTest::Equal:
      // A typed quantity other than zero is compared through :xl, and products without sales do
      // not match it. For zero the test holds no placeholder, which matters when the arguments are
      // bound below.
      test = !IsZeroAt(kStoredScale, n) ? d.sameAt(sold, typed, kStoredScale)
                                        : d.isZeroAt(sold, kStoredScale);
      break;
    // With 5 typed, a product that sold 3 gives -2 and one that sold nothing gives -5, so both are
    // listed. One that sold exactly 5 gives 0 and is listed only by the next case. Without
    // coalesce the unsold product would give NULL and drop out.
    case SalesTest::Less:
      test = d.belowZeroAt(QStringLiteral("coalesce(X.XS_SL,0)-:xl"), kStoredScale);
      break;
    case SalesTest::LessOrEqual:
      test = d.notAboveZeroAt(QStringLiteral("coalesce(X.XS_SL,0)-:xl"), kStoredScale);
      break;
  }
  QString sql =
      QStringLiteral("select L.BM,L.MC,L.XHGG,L.SCCJ,L.FJTX,L.JLDW,X.XS_SL,L.KC_SL,L.KC_JE from (");
  // LB is selected here so that the outer query can order by L.LB; it is not among the columns
  // returned.
  sql += QStringLiteral(
      "select S.BM,S.MC,S.XHGG,S.SCCJ,S.FJTX,S.JLDW,S.LB,K.KC_SL,K.KC_JE from BM_SP as S");
  // The inner join limits the report to products in stock. Rows at or below zero are left out
  // before summing, so 5 in one warehouse and -2 in another count as 5 and not 3.
  sql += QStringLiteral(
             " inner join (select SPBM,sum(KCSL) as KC_SL,sum(KCJE) as KC_JE from KC_KCDTB "
             "where ") +
         d.aboveZeroAt(QStringLiteral("KCSL"), kStoredScale) + w +
         QStringLiteral(" group by SPBM having ") +
         d.aboveZeroAt(QStringLiteral("sum(KCSL)"), kStoredScale) + QStringLiteral(") as K");
  sql += QStringLiteral(" on S.BM=K.SPBM where S.QY_FLAG=") + QuotedStr(QStringLiteral("T"));
  sql += ReportCategoryCondition(r.categoryKey) + ReportBrandCondition(r.brandKey);
  sql += QStringLiteral(") as L");
  // The left join keeps products without any sale in the period, with XS_SL as NULL; an inner join
  // would lose exactly those. The dates belong inside this subquery for the same reason: as a
  // condition on the outer query they would remove the unsold rows.
  sql += QStringLiteral(
             " left join (select SPBM,sum(SL) as XS_SL from XSD_ZB Z,XSD_MX M where Z.ID=M.ID "
             "and Z.RQ between :rq1 and :rq2") +
         w + QStringLiteral(" and SH=") + QuotedStr(QStringLiteral("T")) +
         QStringLiteral(" group by SPBM) as X on L.BM=X.SPBM where ");
  sql += test + QStringLiteral(" order by L.LB,L.BM");
  QString a, b;
  ReportDateTexts(r.from, r.to, true, a, b);
  QVariantMap m{{QStringLiteral("rq1"), a}, {QStringLiteral("rq2"), b}};
  // xl is bound only if the test uses it, so the arguments match the placeholders in the text.
  if (test.contains(QLatin1String(":xl"))) m.insert(QStringLiteral("xl"), n);
  if (args) *args = SqlArgs(m);
  return sql;
}

namespace {

// Title, shown width (characters) and format of a field of a query's result.
void Label(DataSet& ds, const char* name, const char* title, int width,
           const QString& format = {}) {
  const int i = ds.fieldIndex(QString::fromLatin1(name));
  // A column the query did not return is passed over, so a label list may name more fields than
  // are present.
  if (i < 0) return;
  Field& f = ds.field(i);
  f.label = QString::fromUtf8(title);
  f.displayWidth = width;
  // Without a format the field keeps the one it already has.
  if (!format.isEmpty()) f.displayFormat = format;
  f.readOnly = true;
}

}  // namespace

void LabelSlowMovers(DataSet& ds, int quantityDecimals) {
  // Three decimals give "0.000"; zero decimals give "0.", a format with no digits after the point.
  const QString q = quantityDecimals > 0
                        ? QStringLiteral("0.") + QString(quantityDecimals, QLatin1Char('0'))
                        : QStringLiteral("0.");
  Label(ds, "BM", "商品编码", 15);
  Label(ds, "MC", "商品名称", 20);
  Label(ds, "XHGG", "型号规格", 15);
  Label(ds, "SCCJ", "厂家产地", 15);
  Label(ds, "FJTX", "附加特性", 10);
  Label(ds, "JLDW", "单位", 6);
  Label(ds, "XS_SL", "销售数量", 10, q);
  Label(ds, "KC_SL", "库存数量", 10, q);
  Label(ds, "KC_JE", "库存金额", 10, QStringLiteral("0.00"));
}

// ---- sales flow ----

QString SalesFlowSql(const QDate& from, const QDate& to, const QString& goods, SqlArgs* args) {
  QString a, b;
  ReportDateTexts(from, to, true, a, b);
  if (args)
    *args = SqlArgs(QVariantMap{
        {QStringLiteral("rq1"), a}, {QStringLiteral("rq2"), b}, {QStringLiteral("spbm"), goods}});
  // Z.ID is given the plain name ID, which LabelSalesFlow() looks up. Only sales documents are
  // read, not returns. The newest comes first, and documents of the same time are ordered by their
  // number. The customer join supplies address and phones, which are not taken from the document.
  return QStringLiteral(
             "select Z.ID as ID,Z.RQ,Z.DWBM,Z.DWMC,W.DZ,W.DH,W.SJ,M.SL,M.DJ,M.JE,M.XSCB,M.XSML,"
             "Z.CKMC from XSD_ZB Z,XSD_MX M,BM_WLDW W where Z.ID=M.ID and Z.DWBM=W.BM and Z.SH=") +
         QuotedStr(QStringLiteral("T")) +
         QStringLiteral(" and Z.RQ between :rq1 and :rq2 and M.SPBM=:spbm ") +
         WarehouseFilter(QStringLiteral("Z.CKBM"), QStringLiteral("and")) +
         QStringLiteral(" order by Z.RQ desc,Z.ID desc");
}

void LabelSalesFlow(DataSet& ds) {
  const QString money = QStringLiteral("0.00");
  Label(ds, "ID", "单据号码", 16);
  Label(ds, "RQ", "单据日期", 10, QStringLiteral("yyyy/mm/dd"));
  Label(ds, "DWBM", "客户编码", 10);
  Label(ds, "DWMC", "客户名称", 20);
  Label(ds, "DZ", "地址", 20);
  Label(ds, "DH", "电话", 12);
  Label(ds, "SJ", "手机", 12);
  Label(ds, "SL", "数量", 10, money);
  Label(ds, "DJ", "单价", 10, money);
  Label(ds, "JE", "金额", 10, money);
  Label(ds, "XSCB", "销售成本", 10, money);
  Label(ds, "XSML", "销售毛利", 10, money);
  Label(ds, "CKMC", "仓库", 12);
}

// ---- daily sales ----

void CreateDailySalesResult(DataSet& result) {
  // SDBM holds the hour as a number and serves for ordering; YYSD holds the text shown to the
  // reader.
  std::vector<Field> f{ReportIntegerField(QStringLiteral("SDBM"), QString(), 2, false),
                       ReportTextField(QStringLiteral("YYSD"), QStringLiteral("营业时段"), 10, 10)};
  AddSalesColumns(f);
  AddRankColumns(f);
  CreateReportResult(result, std::move(f));
}

// Pads to two characters so that the hours line up: 9 becomes "9 点" and 14 becomes "14点".
QString HourText(int hour) {
  return (QString::number(hour) + QStringLiteral("  ")).left(2) + QStringLiteral("点");
}

bool RunDailySales(Database& db, DataSet& result, SalesReportRequest& r, QString* error) {
  // The report covers a single day. The end date is overwritten in the caller's request too, so
  // the date texts and the kept request agree with what was read.
  r.to = r.from;
  FillDateTexts(r, true);
  SummarySpec s;
  // The hour serves as both code and name at first; the loop below replaces the name with readable
  // text.
  s.codeExpr = s.nameExpr = db.dialect().hourOf(kHeadDate);
  s.codeField = QStringLiteral("SDBM");
  s.nameField = QStringLiteral("YYSD");
  SalesQuantityKinds(s, {}, {});
  QStringList boxes{ReportWarehouseCondition(r.warehouseKey),
                    ReportCategoryCondition(r.categoryKey)};
  if (!RunSummary(db, result, s, r.DateFromText, r.DateToText, ReportExtraConditions({}, boxes),
                  error))
    return false;
  DataSet::DisableControls off(result);
  for (int i = 0; i < result.recordCount(); ++i) {
    result.setCurrentRow(i);
    // The total row has another Sort value and is skipped, or its caption would be overwritten
    // with an hour.
    if (result.asInteger(QStringLiteral("Sort")) != 1) continue;
    result.edit();
    result.setValue(QStringLiteral("YYSD"),
                    HourText(int(result.asInteger(QStringLiteral("SDBM")))));
    result.post();
  }
  result.first();
  return true;
}

QList<QPair<QString, QString>> DailySalesRankings() {
  return GoodsRankings(QStringLiteral("SDBM"));
}

// ---- sales receipts ----

void CreateSalesReceiptsResult(Database& db, DataSet& result) {
  std::vector<Field> f{ReportTextField(QStringLiteral("MC"), QStringLiteral("制单人"), 10, 10),
                       ReportAmountField(QStringLiteral("HJ"), QStringLiteral("合计"))};
  f.back().displayWidth = 12;
  // The columns depend on the methods enabled at this moment, so the result has to be created
  // again to show a change in them. A database error is not caught here and reaches the caller as
  // DbError.
  const QueryResult methods =
      db.query(QStringLiteral("select BM,MC from BM_JSFS where LX<9 and QY_FLAG=") +
               QuotedStr(QStringLiteral("T")) + QStringLiteral(" order by BM"));
  for (const QVariantList& m : methods.rows) {
    f.push_back(
        ReportAmountField(QStringLiteral("J") + m.value(0).toString(), m.value(1).toString()));
    f.back().displayWidth = 12;
  }
  // Lines of a method without a column (kind 9, or no longer in use) keep HJ whole here.
  f.push_back(ReportAmountField(kOtherMethodField, QStringLiteral("其它")));
  f.back().displayWidth = 12;
  CreateReportResult(result, std::move(f));
}

QString ReceiptPersonTitle(ReceiptPerson p) {
  switch (p) {
    case ReceiptPerson::Handler:
      return QStringLiteral("经办人");
    case ReceiptPerson::Maker:
      return QStringLiteral("制单人");
    case ReceiptPerson::Auditor:
      break;
  }
  return QStringLiteral("审核人");
}

// Gives the person's column and the method's code, in that order, for both the select list and the
// group by. RunSalesReceipts() reads the rows by position: person, method, sum. J is the alias of
// the settlement table.
QString ReceiptPersonFields(ReceiptPerson p) {
  switch (p) {
    case ReceiptPerson::Handler:
      return QStringLiteral("Z.JBRMC,J.BM");
    case ReceiptPerson::Maker:
      return QStringLiteral("Z.ZDR,J.BM");
    case ReceiptPerson::Auditor:
      break;
  }
  return QStringLiteral("Z.SHR,J.BM");
}

// Reads the receipts grouped by person and method, spreads them over one row per person, then
// walks the rows again for the sums and adds the total row. The date texts are handed out before
// any query, so the caller has them even when the run fails.
bool RunSalesReceipts(Database& db, DataSet& result, ReceiptPerson p, const QDate& from,
                      const QDate& to, QString* fromText, QString* toText, QString* error) {
  QString a, b;
  ReportDateTexts(from, to, true, a, b);
  if (fromText) *fromText = a;
  if (toText) *toText = b;
  result.field(QStringLiteral("MC")).label = ReceiptPersonTitle(p);
  // The index is taken off while rows are written. With an order on HJ still active, posting a new
  // sum could move the row, and the loop by row number would skip some rows and count others
  // twice.
  result.setIndexFieldNames(QString());
  ClearReportResult(result);
  const QString fields = ReceiptPersonFields(p);
  const QString where =
      QStringLiteral(" where Z.ID=J.ID and Z.RQ between :rq1 and :rq2 and Z.SH=") +
      QuotedStr(QStringLiteral("T"));
  const QVariantMap args{{QStringLiteral("rq1"), a}, {QStringLiteral("rq2"), b}};
  QStringList methods;  // the method columns, in their order
  for (int i = 0; i < result.fieldCount(); ++i) {
    const QString n = result.field(i).name;
    // HJ is summed over these columns alone, so each amount column, the one for other methods
    // included, must have a name that begins with J.
    if (n.startsWith(QLatin1Char('J'))) methods << n;
  }
  try {
    DataSet::DisableControls off(result);
    QHash<QString, DataSet::Bookmark> byPerson;
    // Returns are read in the second pass with a negative sign: 100 received and 30 refunded by
    // the same method leave 70.
    for (const auto& [kind, sign] :
         {qMakePair(QStringLiteral("XSD"), 1.0), qMakePair(QStringLiteral("XTD"), -1.0)}) {
      const QueryResult q =
          db.query(QStringLiteral("select ") + fields + QStringLiteral(",sum(J.JSJE) from ") +
                       kind + QStringLiteral("_ZB Z,") + kind + QStringLiteral("_JS J") + where +
                       QStringLiteral(" group by ") + fields,
                   args);
      for (const QVariantList& row : q.rows) {
        const QString person = row.value(0).toString();
        // Names that differ only in case share one row, which keeps the spelling met first.
        const auto it = byPerson.constFind(person.toUpper());
        if (it != byPerson.constEnd() && result.gotoBookmark(*it)) {
          result.edit();
        } else {
          result.append();
          result.setValue(QStringLiteral("MC"), person);
        }
        QString column = QStringLiteral("J") + row.value(1).toString();
        // A method without a column of its own falls into the column for other methods, so its
        // money is not lost.
        if (column == kOtherMethodField || result.fieldIndex(column) < 0)
          column = kOtherMethodField;
        // Adds to the value instead of replacing it, because returns meet the sales already there
        // and several methods can share the column for others.
        result.setValue(column, result.asDouble(column) + sign * row.value(2).toDouble());
        result.post();
        byPerson.insert(person.toUpper(), result.bookmark());
      }
    }
    QHash<QString, long double> totals;
    long double all = 0;
    // The count is taken before the total row is appended, so that row never enters its own sums.
    const int n = result.recordCount();
    for (int r = 0; r < n; ++r) {
      result.setCurrentRow(r);
      result.edit();
      long double sum = 0;
      for (const QString& m : methods) {
        const double v = result.asDouble(m);
        totals[m] += v;
        sum += v;
        // An exact zero is emptied so that the cell stays blank.
        if (v == 0) result.setValue(m, QVariant());
      }
      // Amounts are kept to four decimals: refunds that cancel leave no trace of rounding.
      const double hj = RoundTo(4, static_cast<double>(sum));
      if (hj != 0) {
        result.setValue(QStringLiteral("HJ"), hj);
        // The total adds the rounded sums, so it agrees with the HJ values kept in the rows.
        all += hj;
      } else {
        result.setValue(QStringLiteral("HJ"), QVariant());
      }
      result.post();
    }
    result.append();
    result.setValue(QStringLiteral("MC"), QStringLiteral("合  计"));
    if (all != 0) result.setValue(QStringLiteral("HJ"), static_cast<double>(all));
    for (const QString& m : methods) {
      const double v = static_cast<double>(totals.value(m));
      if (v != 0) result.setValue(m, v);
    }
    result.post();
    // The order is set only now that all rows are written and no loop depends on row numbers any
    // more.
    result.setIndexFieldNames(QStringLiteral("HJ"));
    result.first();
    return true;
  } catch (const DbError& e) {
    return ReportRunFailed(result, e, error);
  }
}

}  // namespace jxc
