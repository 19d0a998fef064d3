// The purchase and sales reports on the demonstration set with audited and unaudited
// documents: bare purchase dates against whole sales days, return-only rows, the groupings'
// texts on both database kinds, the customer join, member levels and stock of a limited
// user, the slow movers' test, the flow of one goods, the hours of a day and the receipts
// per person with a method that has no column of its own.
#include <QCoreApplication>
#include <QFileInfo>

#include "core/base/LoginState.h"
#include "core/db/SqlDialect.h"
#include "core/print/Report.h"
#include "core/print/ReportData.h"
#include "reports/PurchaseSalesReports.h"
#include "reports/ReportForm.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

// Checks the report calculations without any window. The fixture's helpers write documents,
// payments and stock straight into the tables, a request carries the period and filters, and the
// Run functions fill a result whose columns a matching Create function must have set up first. The
// slow movers and the sales flow differ: they only build a statement with its arguments, which the
// test opens itself. Rows are then found by code or name, and the figures are compared with sums
// worked out from the documents. Missing figures are expected as null, not as zero.
struct Line {
  QString goods;
  double qty;
  double amount;
  double cost = 0;  // sales kinds: XSCB (the margin is amount − cost)
};

// GoogleTest builds a new object for each test, so result and error start out empty every time.
// Only the calls within one test share them.
class SalesRepTest : public test::ReportsTest {
 protected:
  // A document with its customer or supplier, handler, maker and auditor.
  void doc(const QString& kind, const QString& id, const QString& rq, const QString& ck,
           const QString& dw, const QList<Line>& lines, const QString& sh = "T",
           const QString& jbr = "张三", const QString& zdr = "甲", const QString& shr = "乙") {
    // Only the two sales kinds have the cost and margin columns in their line tables. Returns are
    // stored with positive figures as well; the reports subtract them according to the kind of
    // document.
    const bool sales = kind == "XSD" || kind == "XTD";
    int xh = 0;
    for (const Line& l : lines) {
      // The price is worked out as amount / quantity, so a line must not have a quantity of 0.
      // Line numbers start at 1.
      if (sales)
        db().exec(
            "insert into " + kind + "_MX (ID,XH,SPBM,SL,DJ,JE,XSCB,XSML) values (?,?,?,?,?,?,?,?)",
            {id, ++xh, l.goods, l.qty, l.amount / l.qty, l.amount, l.cost, l.amount - l.cost});
      else
        db().exec("insert into " + kind + "_MX (ID,XH,SPBM,SL,DJ,JE) values (?,?,?,?,?,?)",
                  {id, ++xh, l.goods, l.qty, l.amount / l.qty, l.amount});
    }
    // Names are derived from the codes (仓01, 单位10001), so a test can tell a name stored in the
    // document from one read from the master tables. Any handler other than 张三 gets the code 002.
    db().exec(
        "insert into " + kind +
            "_ZB (ID,RQ,CKBM,CKMC,DWBM,DWMC,JBRBM,JBRMC,ZDR,SHR,SH) values "
            "(?,?,?,?,?,?,?,?,?,?,?)",
        {id, rq, ck, "仓" + ck, dw, "单位" + dw, jbr == "张三" ? "001" : "002", jbr, zdr, shr, sh});
  }
  void pay(const QString& kind, const QString& id, int xh, const QString& method, double je) {
    // Payments hang on the document's ID and are independent of its lines: nothing here checks
    // that they add up to the line amounts.
    db().exec("insert into " + kind + "_JS (ID,XH,BM,JSJE) values (?,?,?,?)", {id, xh, method, je});
  }
  // The batch is left empty and the cost price is 0; quantity and amount are what a caller
  // chooses.
  void stock(const QString& ck, const QString& goods, double qty, double amount) {
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values (?,?,'',?,?,0)",
              {ck, goods, qty, amount});
  }
  // Filters not named here keep the request's own defaults; tests set categoryKey, brandKey or
  // levelKey afterwards.
  SalesReportRequest req(const QDate& from, const QDate& to, const QString& grouping = {}) {
    SalesReportRequest r;
    r.from = from;
    r.to = to;
    r.grouping = grouping;
    return r;
  }
  // locate() also moves the current row, and the reads that follow depend on it. Hence the ASSERT
  // around most calls: going on after a miss would compare figures of another row.
  bool at(const QString& field, const QString& code) { return result.locate(field, code); }

  DataSet result;
  QString error;
};

// ---- purchase summary and detail ----

TEST_F(SalesRepTest, PurchaseSummaryBySupplierOnBareDates) {
  // Purchases end at midnight of the last day: RK2 at 00:00 on 5 March counts, RK3 at ten o'clock
  // the same day does not. TH2 gives a supplier that has returns but no receipt.
  CreatePurchaseSummaryResult(result);
  doc("RKD", "RK1", "2024-03-02 09:00:00", "01", "10001", {{"01010001", 5, 20}});
  doc("RKD", "RK2", "2024-03-05 00:00:00", "01", "10001", {{"01010002", 2, 10}});
  doc("RKD", "RK3", "2024-03-05 10:00:00", "01", "10001", {{"01010002", 9, 90}});  // after midnight
  doc("RKD", "RK4", "2024-03-03 09:00:00", "01", "10001", {{"01010002", 9, 99}}, "F");
  doc("THD", "TH1", "2024-03-03 09:00:00", "01", "10001", {{"01010001", 1, 4}});
  doc("THD", "TH2", "2024-03-04 09:00:00", "02", "10002", {{"01020001", 3, 6}});  // returns only
  SalesReportRequest r = req({2024, 3, 1}, {2024, 3, 5}, "供货商");
  ASSERT_TRUE(RunPurchaseSummary(db(), result, r, &error)) << error.toStdString();
  // The run writes the date texts it used back into the request. For purchases this is a bare
  // date; sales get 23:59:59 added.
  EXPECT_EQ(r.DateToText, "2024-03-05");
  EXPECT_EQ(result.field("BM").label, "供货商编码");
  EXPECT_TRUE(result.field("MC").visible);
  // Two suppliers and the total row.
  ASSERT_EQ(result.recordCount(), 3);
  ASSERT_TRUE(at("BM", "10001"));
  EXPECT_EQ(result.asDouble("RKJE"), 30);  // RK3 is outside the bare range, RK4 unaudited
  // Receipts 20 + 10 less the return of 4.
  EXPECT_EQ(result.asDouble("SRJE"), 26);
  ASSERT_TRUE(at("BM", "10002"));
  EXPECT_EQ(result.asString("MC"), "单位10002");
  // Without a receipt the amount stays null, yet the net figure must still be worked out as -6 and
  // not become null with it.
  EXPECT_TRUE(result.isNull("RKJE"));
  EXPECT_EQ(result.asDouble("THJE"), 6);
  EXPECT_EQ(result.asDouble("SRJE"), -6);
  ASSERT_TRUE(at("MC", "合计"));
  EXPECT_EQ(result.asDouble("THJE"), 10);
  // 26 - 6, which equals receipts of 30 less returns of 10.
  EXPECT_EQ(result.asDouble("SRJE"), 20);

  // By category: the join on the goods' category.
  r.grouping = "类别";
  // The same result is filled again, so a run has to replace the earlier rows. Both goods of
  // supplier 10001 lie in category 0101, while TH2's goods belongs to another one.
  ASSERT_TRUE(RunPurchaseSummary(db(), result, r, &error)) << error.toStdString();
  ASSERT_TRUE(at("BM", "0101"));
  EXPECT_EQ(result.asString("MC"), "休闲食品");
  EXPECT_EQ(result.asDouble("SRJE"), 26);
}

// Documents of one day at different hours must fall into one row, so grouping has to use the date
// text and not the stored time. February's receipt makes a second day and a second month.
TEST_F(SalesRepTest, DateAndMonthGroupingsGiveTexts) {
  CreatePurchaseSummaryResult(result);
  doc("RKD", "RK1", "2024-03-02 09:00:00", "01", "10001", {{"01010001", 5, 20}});
  doc("RKD", "RK2", "2024-03-02 17:30:00", "01", "10001", {{"01010001", 1, 4}});
  doc("RKD", "RK3", "2024-02-28 08:00:00", "01", "10001", {{"01010001", 1, 4}});
  SalesReportRequest r = req({2024, 2, 1}, {2024, 3, 5}, "日期");
  ASSERT_TRUE(RunPurchaseSummary(db(), result, r, &error)) << error.toStdString();
  EXPECT_EQ(result.field("BM").label, "日期");
  EXPECT_FALSE(result.field("MC").visible);
  ASSERT_EQ(result.recordCount(), 3);  // two days and the total
  ASSERT_TRUE(at("BM", "2024-03-02"));
  // RK1 with 20 and RK2 with 4 share the day.
  EXPECT_EQ(result.asDouble("RKJE"), 24);
  ASSERT_TRUE(at("BM", "合计"));  // the name is hidden: the total goes into the code
  r.grouping = "年月";
  ASSERT_TRUE(RunPurchaseSummary(db(), result, r, &error)) << error.toStdString();
  ASSERT_TRUE(at("BM", "2024-03"));
  EXPECT_EQ(result.asDouble("RKJE"), 24);
  EXPECT_TRUE(at("BM", "2024-02"));

  // Both database kinds give the same texts; the expressions hold commas of their own.
  const auto lite = SummaryGroupings(SqlDialect::For(DbKind::Sqlite), "供货商");
  const auto server = SummaryGroupings(SqlDialect::For(DbKind::SqlServer), "客户");
  // Each grouping pairs its caption with the code and name expressions in one string. A date has
  // no name, so the same expression stands twice.
  EXPECT_EQ(lite[1].second, "format(Z.RQ,\"yyyy-mm-dd\"),format(Z.RQ,\"yyyy-mm-dd\")");
  EXPECT_EQ(server[1].second, "convert(char(10),Z.RQ,120),convert(char(10),Z.RQ,120)");
  // Style 120 writes yyyy-mm-dd first, so the length alone decides the grouping: 10 characters
  // keep the day, 7 cut 2024-03-02 down to 2024-03.
  EXPECT_EQ(server[2].second, "convert(char(7),Z.RQ,120),convert(char(7),Z.RQ,120)");
  // The caption passed in names the partner entry, so purchases and sales can share one list.
  EXPECT_EQ(server[5].first, "客户");
}

TEST_F(SalesRepTest, PurchaseDetailPerGoodsWithCategoryAndBrand) {
  CreatePurchaseDetailResult(result);
  // The goods is given a brand for the second run, which filters by it.
  db().exec("update BM_SP set PPBM='01' where BM='01010001'");
  doc("RKD", "RK1", "2024-03-02 09:00:00", "01", "10001",
      {{"01010001", 5, 20}, {"01020001", 2, 6}, {"02010001", 1, 15}});
  doc("THD", "TH1", "2024-03-03 09:00:00", "01", "10001", {{"01010001", 1, 4}});
  SalesReportRequest r = req({2024, 3, 1}, {2024, 3, 5});
  r.categoryKey = "01";  // the parent category includes its children
  ASSERT_TRUE(RunPurchaseDetail(db(), result, r, &error)) << error.toStdString();
  // 01010001, 01020001 and the total row; 02010001 lies outside category 01.
  ASSERT_EQ(result.recordCount(), 3);
  ASSERT_TRUE(at("SPBM", "01010001"));
  EXPECT_EQ(result.asString("SPMC"), "原味薯片");
  EXPECT_EQ(result.asString("XHGG"), "100克");
  EXPECT_EQ(result.asString("JLDW"), "包");
  // 5 received less 1 returned, and 20 - 4 for the amount.
  EXPECT_EQ(result.asDouble("SRSL"), 4);
  EXPECT_EQ(result.asDouble("SRJE"), 16);
  // The detail reports write the total's name with two spaces between the characters, unlike the
  // summaries, so a search for 合计 would miss it.
  ASSERT_TRUE(at("SPMC", "合  计"));
  EXPECT_EQ(result.asDouble("RKSL"), 7);
  r.brandKey = "01";
  ASSERT_TRUE(RunPurchaseDetail(db(), result, r, &error));
  // Category and brand apply together, which leaves one goods and the total row.
  EXPECT_EQ(result.recordCount(), 2);
  EXPECT_TRUE(at("SPBM", "01010001"));
}

// ---- sales summary and detail ----

TEST_F(SalesRepTest, SalesSummaryWholeDaysCustomersAndRanking) {
  // Sales cover the whole last day, so XS2 at 23:59:59 still counts. XS3 names a customer missing
  // from the customer table, and XT2 gives a customer with nothing but a return.
  CreateSalesSummaryResult(result);
  doc("XSD", "XS1", "2024-03-02 10:00:00", "01", "30001", {{"01010001", 5, 50, 20}});
  doc("XSD", "XS2", "2024-03-05 23:59:59", "02", "30002", {{"01010002", 2, 30, 10}});  // inside
  doc("XSD", "XS3", "2024-03-03 10:00:00", "01", "99999", {{"01010001", 9, 90, 9}});  // no customer
  doc("XSD", "XS4", "2024-03-03 10:00:00", "01", "30001", {{"01010001", 9, 90, 9}}, "F");
  doc("XTD", "XT1", "2024-03-04 10:00:00", "01", "30001", {{"01010001", 1, 10, 4}});
  doc("XTD", "XT2", "2024-03-04 10:00:00", "01", "20001", {{"01020001", 1, 8, 3}});  // return only
  SalesReportRequest r = req({2024, 3, 1}, {2024, 3, 5}, "客户");
  ASSERT_TRUE(RunSalesSummary(db(), result, r, &error)) << error.toStdString();
  EXPECT_EQ(r.DateToText, "2024-03-05 23:59:59");
  // Customers 30001, 30002 and 20001 with the total row.
  ASSERT_EQ(result.recordCount(), 4);
  ASSERT_TRUE(at("BM", "30001"));
  EXPECT_EQ(result.asDouble("XSJE"), 50);
  EXPECT_EQ(result.asDouble("SXJE"), 40);
  EXPECT_EQ(result.asDouble("XSCB"), 16);   // 20 − 4
  EXPECT_EQ(result.asDouble("XSML"), 24);   // 30 − 6
  EXPECT_EQ(result.asDouble("XSMLL"), 60);  // 24 / 40
  ASSERT_TRUE(at("BM", "20001"));           // return only
  EXPECT_TRUE(result.isNull("XSJE"));
  EXPECT_EQ(result.asDouble("SXJE"), -8);
  // Cost and margin of a return are taken off too: 0 - 3, and 0 - (8 - 3) = -5. The rate stays
  // null here, although -5 / -8 could be worked out.
  EXPECT_EQ(result.asDouble("XSCB"), -3);
  EXPECT_EQ(result.asDouble("XSML"), -5);
  EXPECT_TRUE(result.isNull("XSMLL"));
  ASSERT_TRUE(at("MC", "合计"));
  EXPECT_EQ(result.asDouble("SXJE"), 62);  // 50 + 30 − 10 − 8: XS3 has no customer row
  EXPECT_EQ(result.asInteger("Sort"), 0);

  // Places from the largest net sales; the total row first without a place.
  ApplyRanking(result, "SXJE", "BM");
  const QStringList order{"合计", "单位30001", "单位30002", "单位20001"};
  // Record numbers start at 1 and the total row takes the first, so i is at once the position in
  // the list and the expected place. Net sales are 40, 30 and -8.
  for (int i = 0; i < order.size(); ++i) {
    result.setRecNo(i + 1);
    EXPECT_EQ(result.asString("MC"), order[i]);
    EXPECT_EQ(result.asInteger("IsMC"), i) << i;  // the total row keeps 0 (no place)
  }
  // Ranking by the code itself must still leave the total row on top.
  ApplyRanking(result, "BM", "BM");
  result.first();
  EXPECT_EQ(result.asString("MC"), "合计");
}

TEST_F(SalesRepTest, SalesDetailMemberLevelAndStockOfALimitedUser) {
  // First a member level filters the customers, then a warehouse right limits the user. The same
  // goods is sold in both warehouses, so a figure taken from the wrong one shows up.
  CreateSalesDetailResult(result);
  // 李明 (20001) is a 普通会员 (level 1); 零散客户 (30001) has no level.
  doc("XSD", "XS1", "2024-03-02 10:00:00", "01", "20001", {{"01010001", 5, 50, 20}});
  doc("XSD", "XS2", "2024-03-02 11:00:00", "02", "30001",
      {{"01010001", 1, 10, 4}, {"01010002", 2, 20, 8}});
  doc("XTD", "XT1", "2024-03-03 10:00:00", "02", "30001", {{"01010002", 2, 20, 8}});  // all back
  stock("01", "01010001", 7, 21);
  stock("02", "01010001", 3, 9);
  stock("02", "01010002", 0, 0);
  SalesReportRequest r = req({2024, 3, 1}, {2024, 3, 5});
  r.levelKey = "1";
  ASSERT_TRUE(RunSalesDetail(db(), result, r, &error)) << error.toStdString();
  ASSERT_EQ(result.recordCount(), 2);
  ASSERT_TRUE(at("SPBM", "01010001"));
  EXPECT_EQ(result.asDouble("SXSL"), 5);
  // 7 + 3: the level restricts the sales, not the stock, so warehouse 02 counts although the
  // member bought only in 01.
  EXPECT_EQ(result.asDouble("KCSL"), 10);  // admin: every warehouse

  // A user limited to 02: both the figures and the stock of 全部 are 02's.
  LogInAs("002", "李四", "lisi");
  // The right is a list of quoted codes, here with a single warehouse.
  Pub_QX_CK = "'02'";
  // The wildcard drops the level filter and lets in customers without a level, such as 30001.
  r.levelKey = "%";
  ASSERT_TRUE(RunSalesDetail(db(), result, r, &error)) << error.toStdString();
  ASSERT_TRUE(at("SPBM", "01010001"));
  EXPECT_EQ(result.asDouble("XSSL"), 1);
  EXPECT_EQ(result.asDouble("KCSL"), 3);
  ASSERT_TRUE(at("SPBM", "01010002"));  // sold and fully returned
  // A net of zero (2 - 2 pieces, 20 - 20) appears as null, while the row itself stays because
  // there was a sale.
  EXPECT_TRUE(result.isNull("SXSL"));
  EXPECT_TRUE(result.isNull("SXJE"));
  EXPECT_TRUE(result.isNull("XSMLL"));
  EXPECT_TRUE(result.isNull("KCSL"));  // no stock
  ASSERT_TRUE(at("SPMC", "合  计"));
  EXPECT_TRUE(result.isNull("KCSL"));  // stock is not totalled
  // 1 + 2 sold; the return does not lessen the gross quantity.
  EXPECT_EQ(result.asDouble("XSSL"), 3);
}

// ---- slow movers and flow ----

TEST_F(SalesRepTest, SlowMoversTests) {
  // Each goods has its own sold quantity within 1 to 5 March, so every comparison picks a
  // different set. XS4 is unaudited and must leave 01010002 counted as unsold.
  stock("01", "01010001", 10, 30);  // sold 5
  stock("01", "01010002", 4, 16);   // never sold
  stock("01", "01020001", 2, 6);    // sold 2, and 3 more outside the period
  stock("02", "02010001", 6, 90);   // sold 5 in 02
  stock("01", "01020002", 0, 0);    // no stock: never listed
  doc("XSD", "XS1", "2024-03-02 10:00:00", "01", "30001",
      {{"01010001", 5, 50, 20}, {"01020001", 2, 10, 4}});
  doc("XSD", "XS2", "2024-02-02 10:00:00", "01", "30001", {{"01020001", 3, 15, 6}});
  doc("XSD", "XS3", "2024-03-03 10:00:00", "02", "30001", {{"02010001", 5, 125, 75}});
  doc("XSD", "XS4", "2024-03-03 10:00:00", "01", "30001", {{"01010002", 5, 40, 20}}, "F");
  // Runs the statement for one comparison, quantity text and warehouse, and returns the goods
  // codes in the order of the rows. The checks compare that order as well.
  auto codes = [&](SalesTest t, const QString& n, const QString& ck = "%") {
    SlowMoversRequest r;
    r.from = {2024, 3, 1};
    r.to = {2024, 3, 5};
    r.test = t;
    r.quantityText = n;
    r.warehouseKey = ck;
    SqlArgs args;
    DataSet ds(&db());
    ds.open(SlowMoversSql(r, &args), args);
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i) out << ds.rowAt(i).asString("BM");
    return out;
  };
  // Goods without a sale have to count as 0 sold here, or 01010002 would drop out of the
  // comparison.
  EXPECT_EQ(codes(SalesTest::LessOrEqual, "0"), QStringList{"01010002"});
  EXPECT_EQ(codes(SalesTest::Equal, "5"), (QStringList{"01010001", "02010001"}));
  EXPECT_EQ(codes(SalesTest::Equal, "5", "01"), QStringList{"01010001"});
  EXPECT_EQ(codes(SalesTest::Equal, "0"), QStringList{"01010002"});
  // 01020001 is here with 2 sold. If the 3 of February were counted it would reach 5, leave this
  // list and appear under Equal 5.
  EXPECT_EQ(codes(SalesTest::Less, "5"), (QStringList{"01010002", "01020001"}));
  EXPECT_EQ(codes(SalesTest::LessOrEqual, "abc"), QStringList{"01010002"});  // reads as 0
  EXPECT_EQ(SlowMoversQuantityText("abc"), "0");
  EXPECT_EQ(SlowMoversQuantityText("2.5"), "2.5");
  // A typed value is bound, never part of the statement.
  SlowMoversRequest r;
  // Only the statement's text is examined here; it is never run.
  r.test = SalesTest::Less;
  r.quantityText = "1 or 1=1";
  SqlArgs args;
  EXPECT_FALSE(SlowMoversSql(r, &args).contains("1=1"));

  // Under 全部 a limited user's warehouses only: 02 has none of 01's stock.
  LogInAs("002", "李四", "lisi");
  Pub_QX_CK = "'02'";
  // Up to 10 sold would fit each stocked goods, so the one row left is due to the warehouse right
  // alone.
  EXPECT_EQ(codes(SalesTest::LessOrEqual, "10"), QStringList{"02010001"});
}

TEST_F(SalesRepTest, SalesFlowOfOneGoods) {
  // XS2 was sold at ten o'clock on the period's last day and must be found, so the flow covers
  // whole days like the other sales reports.
  doc("XSD", "XS1", "2024-03-02 10:00:00", "01", "30002", {{"01010001", 5, 50, 20}});
  doc("XSD", "XS2", "2024-03-04 10:00:00", "02", "30001", {{"01010001", 1, 10, 4}});
  doc("XSD", "XS3", "2024-03-03 10:00:00", "01", "99999", {{"01010001", 1, 10, 4}});
  doc("XTD", "XT1", "2024-03-03 10:00:00", "01", "30002", {{"01010001", 1, 10, 4}});
  SqlArgs args;
  DataSet ds(&db());
  ds.open(SalesFlowSql({2024, 1, 1}, {2024, 3, 4}, "01010001", &args), args);
  LabelSalesFlow(ds);
  ASSERT_EQ(ds.recordCount(), 2);                // no returns, no unknown customers
  EXPECT_EQ(ds.rowAt(0).asString("ID"), "XS2");  // newest first
  // Row 1 is XS1. The document stores only the customer's code and name, so address and telephone
  // must come from the customer table.
  EXPECT_EQ(ds.rowAt(1).asString("DZ"), "街口1号");
  EXPECT_EQ(ds.rowAt(1).asString("DH"), "0571-88880002");
  EXPECT_EQ(ds.field("DZ").label, "地址");
  ds.open(SalesFlowSql({2024, 1, 1}, {2024, 3, 4}, QString(), &args), args);
  EXPECT_EQ(ds.recordCount(), 0);  // an empty goods list finds nothing
}

// ---- daily sales ----

TEST_F(SalesRepTest, DailySalesByHour) {
  // The report covers one day, taken from the start date. The request ends on 9 March, yet XS3 of
  // 3 March must stay out and the end text becomes the end of 2 March.
  CreateDailySalesResult(result);
  doc("XSD", "XS1", "2024-03-02 09:15:00", "01", "99999",
      {{"01010001", 5, 50, 20}});  // any customer
  doc("XSD", "XS2", "2024-03-02 13:00:00", "01", "30001", {{"01010001", 1, 10, 4}});
  doc("XSD", "XS3", "2024-03-03 09:00:00", "01", "30001", {{"01010001", 1, 10, 4}});  // next day
  doc("XTD", "XT1", "2024-03-02 20:10:00", "01", "30001", {{"01010001", 1, 10, 4}});
  SalesReportRequest r = req({2024, 3, 2}, {2024, 3, 9});
  ASSERT_TRUE(RunDailySales(db(), result, r, &error)) << error.toStdString();
  EXPECT_EQ(r.DateFromText, "2024-03-02 00:00:00");
  EXPECT_EQ(r.DateToText, "2024-03-02 23:59:59");
  // The hours 9, 13 and 20 and the total row; hours without documents get no row.
  ASSERT_EQ(result.recordCount(), 4);
  // The hour is stored as a number beside its text, so 9 and 13 can be told apart without the
  // padding of 9 点.
  ASSERT_TRUE(result.locate("SDBM", 9));
  EXPECT_EQ(result.asString("YYSD"), "9 点");
  EXPECT_EQ(result.asDouble("XSML"), 30);
  ASSERT_TRUE(result.locate("SDBM", 13));
  EXPECT_EQ(result.asString("YYSD"), "13点");
  ASSERT_TRUE(result.locate("SDBM", 20));  // a return at an hour without sales
  EXPECT_TRUE(result.isNull("XSSL"));
  EXPECT_EQ(result.asDouble("SXSL"), -1);
  EXPECT_EQ(result.asDouble("SXJE"), -10);
  EXPECT_EQ(result.asDouble("XSCB"), -4);
  ASSERT_TRUE(at("YYSD", "合计"));
  // 50 + 10 - 10, the return at 20 o'clock included.
  EXPECT_EQ(result.asDouble("SXJE"), 50);
  EXPECT_EQ(result.asInteger("Sort"), 0);
  // A day without documents: the total row alone.
  r = req({2024, 3, 10}, {2024, 3, 10});
  ASSERT_TRUE(RunDailySales(db(), result, r, &error));
  ASSERT_EQ(result.recordCount(), 1);
  EXPECT_EQ(result.asString("YYSD"), "合计");
  EXPECT_EQ(SqlDialect::For(DbKind::SqlServer).hourOf("Z.RQ"), "datepart(hh,Z.RQ)");
}

// ---- sales receipts ----

TEST_F(SalesRepTest, ReceiptsPerPersonAndMethod) {
  // The columns depend on the payment methods in the database, which is why this Create function
  // needs the connection. It has to run after the methods exist.
  CreateSalesReceiptsResult(db(), result);
  // In-use methods 1-3 get columns; 4 (储值卡, kind 9) goes into 其它.
  EXPECT_EQ(result.field("J1").label, "现金");
  EXPECT_EQ(result.fieldIndex("J4"), -1);
  EXPECT_EQ(result.field(kOtherMethodField).label, "其它");
  doc("XSD", "XS1", "2024-03-02 10:00:00", "01", "30001", {{"01010001", 5, 50}}, "T", "张三", "甲",
      "乙");
  // The 50 of XS1 is split between a method with its own column and one without, to show that the
  // second part is neither lost nor counted twice.
  pay("XSD", "XS1", 1, "1", 30);
  pay("XSD", "XS1", 2, "4", 20);
  doc("XSD", "XS2", "2024-03-03 10:00:00", "01", "30001", {{"01010001", 1, 10}}, "T", "李四", "丙",
      "乙");
  pay("XSD", "XS2", 1, "2", 10);
  doc("XTD", "XT1", "2024-03-03 11:00:00", "01", "30001", {{"01010001", 1, 10}}, "T", "李四", "丙",
      "丁");
  pay("XTD", "XT1", 1, "2", 10);  // refunds cancel 李四
  doc("XSD", "XS3", "2024-03-03 10:00:00", "01", "30001", {{"01010001", 1, 99}}, "F");
  pay("XSD", "XS3", 1, "1", 99);
  QString a, b;
  ASSERT_TRUE(RunSalesReceipts(db(), result, ReceiptPerson::Handler, {2024, 3, 1}, {2024, 3, 5}, &a,
                               &b, &error))
      << error.toStdString();
  EXPECT_EQ(result.field("MC").label, "经办人");
  // 张三, 李四 and the total row. 李四 stays listed although 10 received and 10 refunded cancel out.
  ASSERT_EQ(result.recordCount(), 3);
  result.first();  // ordered by HJ: the cancelled person (no total) first
  EXPECT_EQ(result.asString("MC"), "李四");
  EXPECT_TRUE(result.isNull("HJ"));
  EXPECT_TRUE(result.isNull("J2"));
  ASSERT_TRUE(at("MC", "张三"));
  EXPECT_EQ(result.asDouble("J1"), 30);
  EXPECT_EQ(result.asDouble(kOtherMethodField), 20);
  EXPECT_EQ(result.asDouble("HJ"), 50);  // the whole amount
  ASSERT_TRUE(at("MC", "合  计"));
  EXPECT_EQ(result.asDouble("HJ"), 50);
  // The total of a column that cancels out is null too, as in the person's own row.
  EXPECT_TRUE(result.isNull("J2"));

  // By maker and by auditor: the stored names.
  ASSERT_TRUE(RunSalesReceipts(db(), result, ReceiptPerson::Maker, {2024, 3, 1}, {2024, 3, 5}, &a,
                               &b, &error));
  EXPECT_EQ(result.field("MC").label, "制单人");
  EXPECT_TRUE(at("MC", "甲"));
  // 丙 made both XS2 and its refund, so this row also nets to nothing and is still listed.
  EXPECT_TRUE(at("MC", "丙"));
  ASSERT_TRUE(RunSalesReceipts(db(), result, ReceiptPerson::Auditor, {2024, 3, 1}, {2024, 3, 5}, &a,
                               &b, &error));
  ASSERT_TRUE(at("MC", "乙"));
  // XS1 with 50 and XS2 with 10. The refund has another auditor, so it stands as -10 under 丁 and
  // does not lessen this figure.
  EXPECT_EQ(result.asDouble("HJ"), 60);
  ASSERT_TRUE(at("MC", "丁"));
  EXPECT_EQ(result.asDouble("HJ"), -10);
}

// ---- templates ----

TEST_F(SalesRepTest, ShippedTemplatesLoadAndPrint) {
  // The templates are looked up beside the test program, so they must have been copied there
  // before the run.
  const QString bin = QCoreApplication::applicationDirPath();
  // Each report code goes with the function that makes its columns. The receipts' Create function
  // also takes a database and would not fit this pointer type.
  const QList<QPair<QString, void (*)(DataSet&)>> reports{{"CG101", CreatePurchaseSummaryResult},
                                                          {"CG102", CreatePurchaseDetailResult},
                                                          {"XS101", CreateSalesSummaryResult},
                                                          {"XS102", CreateSalesDetailResult},
                                                          {"XS108", CreateDailySalesResult}};
  doc("XSD", "XS1", "2024-03-02 10:00:00", "01", "30001", {{"01010001", 5, 50, 20}});
  for (const auto& [code, create] : reports) {
    const QueryResult row =
        db().query("select FullName,FileName from GG_BB where ShortName=?", {code});
    // The table must hold exactly one row per code; its two fields give the folder and the file
    // name below PrintFormatBB.
    ASSERT_EQ(row.rows.size(), 1) << code.toStdString();
    const QString file =
        bin + "/PrintFormatBB/" + row.rows[0][0].toString() + "/" + row.rows[0][1].toString();
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    DataSet ds;
    create(ds);
    SalesReportRequest r = req({2024, 3, 1}, {2024, 3, 5}, "仓库");
    // Only XS101 and XS108 are filled; the others print from an empty set of columns. For XS108
    // the day is 1 March, while the sale is of 2 March, so it gets the total row alone.
    if (code == "XS101") {
      ASSERT_TRUE(RunSalesSummary(db(), ds, r, &error));
    }
    if (code == "XS108") {
      ASSERT_TRUE(RunDailySales(db(), ds, r, &error));
    }
    Report rep;
    ASSERT_TRUE(rep.loadFromFile(file)) << file.toStdString();
    rep.addDataSource(DataSetReportSource("frDBDataSet1", ds));
    // Each variable resolves to its own name, so a template can be prepared without the values a
    // window would supply.
    rep.setVariableResolver([](const QString& n) -> QVariant { return n; });
    // Even a report without rows has to prepare with a result of at least 1.
    EXPECT_GE(rep.prepare(), 1) << code.toStdString();
  }
}

}  // namespace
