// The stock reports on a small fixture of goods and stock rows in a warehouse (01), its
// sub-warehouse (0101) and another (02): the type box, totals, deletion of empty rows
// limited to the user's warehouses, the stock and shelf-life alarms with their refusals,
// the opening rules of the movement reports and the start-up alarm.
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include "core/app/Startup.h"
#include "core/base/LoginState.h"
#include "core/db/SqlDialect.h"
#include "core/print/Report.h"
#include "core/print/ReportData.h"
#include "reports/ReportForm.h"
#include "reports/StockReports.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

// Base of the stock and movement tests. It starts from empty goods and stock tables, so each
// expected list names only what the test itself has put in.
class StockRepTest : public test::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Stock rows refer to goods by SPBM, so they are removed before the goods.
    db().exec("delete from KC_KCDTB");
    db().exec("delete from BM_SP");
    // 09 is the warehouse outside 01 and its sub-warehouse 0101; tests use it to see what a
    // warehouse key or a missing right leaves out.
    db().exec("insert into BM_CK (BM,MC,CC,QY_FLAG) values ('09','九号仓',0,'T')");
  }

  void goods(const QString& bm, const QString& method = "M", double minKc = 0, double maxKc = 0,
             int bzqx = 0, const QString& qy = "T", double lsj = 0, double hyj = 0) {
    db().exec(
        "insert into BM_SP (BM,MC,LB,CB_FLAG,MIN_KC,MAX_KC,BZQX,QY_FLAG,LSJ,HYJ,JLDW) "
        "values (?,?,'01',?,?,?,?,?,?,?,'个')",
        {bm, "商品" + bm, method, minKc, maxKc, bzqx, qy, lsj, hyj});
  }
  void stock(const QString& ck, const QString& sp, const QString& ph, double sl, double je,
             const QVariant& bzqz = {}) {
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,BZQZ) values (?,?,?,?,?,?)",
              {ck, sp, ph, sl, je, bzqz});
  }
  // Reads the column by name, so the order of the selected fields does not matter. For a name that
  // is not found, value() gives empty texts instead of an index error, and the comparison then
  // fails.
  QStringList codes(const QString& sql, const SqlArgs& args = {}, const QString& col = "BM") {
    const QueryResult r = db().query(sql, args);
    QStringList out;
    const int c = r.columnIndex(col);
    for (const QVariantList& row : r.rows) out << row.value(c).toString();
    return out;
  }
  void logInClerk(const QString& warehouses) {
    LogInAs(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("lisi"));
    // The rights are a ready list of quoted codes, such as '01','0101'. They are set after the
    // login so that the login cannot replace them.
    Pub_QX_CK = warehouses;
  }
  // Row values of a movement result by goods code.
  double cell(DataSet& ds, const QString& goods, const QString& field) {
    for (int i = 0; i < ds.recordCount(); ++i)
      if (ds.rowAt(i).asString("SPBM") == goods) return ds.rowAt(i).asDouble(field);
    // The recorded failure is what reports a missing row. The -1 alone could pass for a real
    // figure, as the stock difference of A further down is -1.
    ADD_FAILURE() << "no row " << goods.toStdString();
    return -1;
  }
  // For checks that a row is absent: unlike cell(), it records no failure.
  bool hasRow(DataSet& ds, const QString& goods) {
    for (int i = 0; i < ds.recordCount(); ++i)
      if (ds.rowAt(i).asString("SPBM") == goods) return true;
    return false;
  }
};

// The conditions apply to single stock rows. A has batches of 5 and -5, so it shows under types 1
// and 3 although its sum is 0; filtering after the sum would lose it. F shows that goods without
// stock rows are in no list.
TEST_F(StockRepTest, TypeBoxSelectsStockRowsBeforeTheyAreSummed) {
  for (const char* g : {"A", "B", "C", "D", "E", "F"}) goods(g);
  stock("01", "A", "1", 5, 10);  // batches summing to 0
  stock("01", "A", "2", -5, -10);
  stock("01", "B", "", 0, 3);    // zero quantity, amount left
  stock("0101", "C", "", 2, 0);  // sub-warehouse, no amount
  stock("01", "D", "", -1, -2);  // negative
  stock("09", "E", "", 4, 8);    // another warehouse
  // F has no stock rows at all.
  struct Case {
    // Type 0 takes every row, 1 those with a quantity, 3 negative ones, 4 those with an amount but
    // no quantity, and 5 those with a quantity but no amount. A warehouse key takes its
    // sub-warehouses along: 01 also finds C in 0101.
    int type;
    QString warehouse;
    QStringList shown;
  } cases[] = {
      {0, "%", {"A", "B", "C", "D", "E"}},
      {1, "%", {"A", "C", "D", "E"}},
      {2, "%", {"B"}},
      {3, "%", {"A", "D"}},
      {4, "%", {"B"}},
      {5, "%", {"C"}},
      {0, "01", {"A", "B", "C", "D"}},
      {1, "09", {"E"}},
  };
  for (const Case& c : cases) {
    StockListRequest r;
    r.detail = false;
    r.typeIndex = c.type;
    r.warehouseKey = c.warehouse;
    QStringList got = codes(StockListSql(r));
    EXPECT_EQ(got, c.shown) << "type " << c.type << " warehouse " << c.warehouse.toStdString();
  }
  // The detail keeps one row per warehouse; the sub-warehouse is its own row.
  StockListRequest r;
  r.typeIndex = 0;
  // A's two batches make one row, so 01 appears three times, for A, B and D.
  EXPECT_EQ(codes(StockListSql(r), {}, "CKBM"), (QStringList{"01", "01", "01", "0101", "09"}));
  // A quantity of 0 made of two non-zero batches still shows under the default type.
  r.detail = false;
  r.typeIndex = 1;
  const QueryResult q = db().query(StockListSql(r));
  EXPECT_EQ(q.rows[0].value(q.columnIndex("KCSL")).toDouble(), 0);
}

TEST_F(StockRepTest, TotalsRoundPerRowAndCountEveryRow) {
  goods("A", "M", 0, 0, 0, "T", 2.25, 0.5);
  goods("B", "M", 0, 0, 0, "T", 2.25, 0.5);
  // The quantities are opposite on purpose: rounding only the final sum would give exactly 0, so
  // the 0.01 below can come only from rounding each row.
  stock("01", "A", "", 1.5, 6);
  stock("01", "B", "", -1.5, 4.5);
  DataSet ds(&db());
  StockListRequest r;
  r.detail = false;
  ds.open(StockListSql(r));
  const StockTotals t = ComputeStockTotals(ds, 2);
  EXPECT_EQ(t.rows, 2);
  EXPECT_DOUBLE_EQ(t.qty, 0);
  EXPECT_DOUBLE_EQ(t.amount, 10.5);
  // Each row is rounded on its own, a half upward: 3.375 -> 3.38 and -3.375 -> -3.37.
  EXPECT_NEAR(t.retail, 0.01, 1e-9);
  EXPECT_NEAR(t.member, 0.01, 1e-9);  // 0.75 and -0.74
}

TEST_F(StockRepTest, AverageCostIsBlankWithoutPositiveStock) {
  EXPECT_EQ(StockAverageCost(3, 10, 2).toDouble(), 3.33);
  EXPECT_FALSE(StockAverageCost(0, 10, 2).isValid());
  // -4 / -2 would give a plausible 2, but the quantity decides: at zero or below there is no
  // average, and the invalid value shows as blank.
  EXPECT_FALSE(StockAverageCost(-2, -4, 2).isValid());
}

// Both 01 and 09 hold a row with neither quantity nor amount. The clerk's run may remove only the
// one in 01; the second run, as administrator, finds the one left in 09.
TEST_F(StockRepTest, DeletingEmptyRowsKeepsOtherUsersWarehouses) {
  goods("A");
  stock("01", "A", "1", 0, 0);
  stock("09", "A", "1", 0, 0);
  stock("01", "A", "2", 0, 1);  // amount left: kept
  logInClerk("'01'");
  EXPECT_EQ(DeleteEmptyStockRows(db()), 1);
  // The 01 left here is batch 2, kept for its amount of 1.
  EXPECT_EQ(codes("select CKBM from KC_KCDTB order by CKBM,PH", {}, "CKBM"),
            (QStringList{"01", "09"}));
  LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
  EXPECT_EQ(DeleteEmptyStockRows(db()), 1);  // the administrator sees every warehouse
}

// 0101 belongs to 01 for the warehouse key, but in the rights each warehouse is named on its own,
// which is why the clerk's list has both.
TEST_F(StockRepTest, BatchDetailAndDistributionFollowTheWarehouseRights) {
  goods("A", "A");
  stock("01", "A", "P2", 1, 2);
  stock("0101", "A", "P1", 2, 4);
  stock("09", "A", "P3", 3, 6);
  EXPECT_EQ(codes(BatchDetailSql("01", "A"), {}, "PH"), (QStringList{"P1", "P2"}));
  logInClerk("'01','0101'");
  // % asks for every warehouse, yet the rights still narrow it, so P3 in 09 stays out.
  EXPECT_EQ(codes(BatchDetailSql("%", "A"), {}, "PH"), (QStringList{"P1", "P2"}));
  EXPECT_EQ(codes(DistributionSql("A", false) + " order by C.BM"), (QStringList{"01", "0101"}));
  // With true the distribution leaves the rights aside and shows 09 to the clerk as well.
  EXPECT_EQ(codes(DistributionSql("A", true) + " order by C.BM"),
            (QStringList{"01", "0101", "09"}));
}

TEST_F(StockRepTest, DistributionLookupTypedFindsBarcodeAndPinyinProgramOnlyTheCode) {
  goods("A");
  db().exec("update BM_SP set TM='6901',JP='NNNN' where BM='A'");
  EXPECT_EQ(codes(DistributionLookupSql("6901", true)), QStringList{"A"});
  // Part of the JP text is enough for typed input: NN finds NNNN.
  EXPECT_EQ(codes(DistributionLookupSql("NN", true)), QStringList{"A"});
  // With false only the goods code counts, so a program passing a code cannot land on other goods
  // that happen to carry it as a barcode.
  EXPECT_TRUE(codes(DistributionLookupSql("6901", false)).isEmpty());
  EXPECT_EQ(codes(DistributionLookupSql("A", false)), QStringList{"A"});
}

TEST_F(StockRepTest, StockAlarmLowerAndUpper) {
  goods("A", "M", 10);             // no stock rows: missing 10
  goods("B", "M", 0, 5);           // no minimum: never in the lower alarm
  goods("C", "M", 10, 0, 0, "F");  // disabled
  goods("D", "M", 4, 6);
  goods("E", "M", 0, 5);  // upper without stock rows: never
  stock("01", "B", "", 8, 0);
  stock("01", "C", "", 1, 0);
  stock("01", "D", "", 3, 0);
  stock("09", "D", "", 5, 0);
  // Over all warehouses D has 3 + 5 = 8, above its minimum of 4. A has no stock rows and still
  // counts, as a quantity of 0 against 10.
  EXPECT_EQ(codes(StockAlarmSql("%", "%", AlarmKind::Lower)), (QStringList{"A"}));
  // B has 8 against 5 and D 8 against 6. E has a maximum but no stock rows, so there is nothing
  // that could exceed it.
  EXPECT_EQ(codes(StockAlarmSql("%", "%", AlarmKind::Upper)), (QStringList{"B", "D"}));
  // In 01 alone D has only 3 of the 4 it needs, so the same goods can be in one alarm for a single
  // warehouse and in the other for all.
  EXPECT_EQ(codes(StockAlarmSql("01", "%", AlarmKind::Lower)), (QStringList{"A", "D"}));
  EXPECT_EQ(AlarmDifference(AlarmKind::Lower, 10, 0, 0), 10);
  // The arguments after the kind are minimum, maximum and quantity: 8 - 6 = 2 too many. The lower
  // case above gives 10 - 0 = 10 missing.
  EXPECT_EQ(AlarmDifference(AlarmKind::Upper, 4, 6, 8), 2);
}

TEST_F(StockRepTest, ShelfLifeWindowCountsCalendarDays) {
  goods("A", "A", 0, 0, 90);
  goods("Z", "A", 0, 0, 0);  // no shelf life
  // The request has no field for today's date, so the expiry dates are laid out around the real
  // one.
  const QDate today = QDate::currentDate();
  auto day = [&](int d) { return today.addDays(d).toString("yyyy-MM-dd") + " 00:00:00"; };
  stock("01", "A", "D0", 1, 1, day(0));
  stock("01", "A", "D30", 1, 1, day(30));
  stock("01", "A", "D31", 1, 1, day(31));
  stock("01", "A", "X1", 1, 1, day(-1));
  stock("01", "A", "N0", 0, 0, day(3));  // no stock
  stock("01", "Z", "Z1", 1, 1, day(3));
  const SqlDialect& d = db().dialect();
  // Takes the request by value and builds the SQL and its arguments together, since the day limit
  // travels in the arguments and not in the text.
  auto run = [&](ShelfLifeRequest r) {
    QString sql, title, error;
    SqlArgs args;
    EXPECT_TRUE(ShelfLifeSql(d, r, &sql, &args, &title, &error)) << error.toStdString();
    return codes(sql, args, "PH");
  };
  ShelfLifeRequest r;
  r.dayLimitText = "30";
  // Both ends count: goods expiring today are not yet expired, and day 30 is inside a limit of 30.
  // N0 has no quantity and Z no shelf life, so neither appears although their dates fit.
  EXPECT_EQ(run(r), (QStringList{"D0", "D30"}));
  r.limited = false;
  EXPECT_EQ(run(r), (QStringList{"D0", "D30", "D31"}));
  r.notExpired = false;
  // Only the batch that ran out yesterday is listed; the two kinds of list do not overlap.
  EXPECT_EQ(run(r), (QStringList{"X1"}));
}

TEST_F(StockRepTest, ShelfLifeDayLimitMustBeAWholeNumber) {
  ShelfLifeRequest r;
  r.warehouseKey = "01";
  r.warehouseText = "  总仓 ";
  QString sql, title, error;
  SqlArgs args;
  // An empty text is refused too; it does not mean no limit, for which there is the separate
  // limited flag. The message repeats the text as it was typed.
  for (const QString& bad : {QString(), QString("30 or 1=1"), QString("3.5"), QString("abc")}) {
    r.dayLimitText = bad;
    EXPECT_FALSE(ShelfLifeSql(db().dialect(), r, &sql, &args, &title, &error));
    EXPECT_EQ(error, "[离过期天数]的值[" + bad + "]不是合法的整数！");
  }
  r.dayLimitText = " 7 ";
  ASSERT_TRUE(ShelfLifeSql(db().dialect(), r, &sql, &args, &title, &error));
  // The warehouse name is trimmed before it goes into the title, just as the blanks around the 7
  // are accepted and dropped.
  EXPECT_EQ(title, "总仓商品保质期报警表(未过期商品)");
  EXPECT_FALSE(sql.contains(" 7"));  // bound, not spliced
  EXPECT_EQ(args.positional(), QVariantList{7});
}

// ---- movements ----

class MovementTest : public StockRepTest {
 protected:
  void SetUp() override {
    StockRepTest::SetUp();
    goods("A");
    goods("B");
    goods("N", "N");
  }
  // RunMovements must come first: it gathers the movements for the range, and FillStockAnalysis
  // turns them into rows. The callback counts the progress steps, which shows whether a roll-in
  // took place.
  bool analyse(QDate from, QDate to, bool compare = false) {
    MovementRun run;
    run.from = from;
    run.to = to;
    steps = 0;
    if (!RunMovements(
            db(), run, [this](int) { ++steps; }, &error))
      return false;
    CreateStockAnalysisResult(result);
    return FillStockAnalysis(db(), run, result, compare, 2, 2, &error);
  }
  // The same two steps for the movement report, without progress. Mode 1 fills the columns with
  // quantities and mode 2 with amounts.
  bool movement(QDate from, QDate to, int mode) {
    MovementRun run;
    run.from = from;
    run.to = to;
    if (!RunMovements(db(), run, nullptr, &error)) return false;
    CreateStockMovementResult(result);
    return FillStockMovement(db(), run, result, mode, &error);
  }
  // For kinds whose header itself names goods with a quantity and an amount. The document is added
  // without lines and the header is completed afterwards.
  void header(const QString& kind, const QString& id, const QString& rq, const QString& sp,
              double sl, double je) {
    addDoc(kind, id, rq, "01", {});
    db().exec("update " + kind + "_ZB set SPBM=?,SL=?,JE=? where ID=?", {sp, sl, je, id});
  }
  DataSet result;
  QString error;
  int steps = 0;
};

TEST_F(MovementTest, OpeningFromTheEndYearsDocumentAndRollIn) {
  addDoc("QCKCD", "QC1", "2024-01-01 00:00:00", "01", {{"A", "", 10, 2, 20}});
  addDoc("RKD", "RK1", "2024-02-10 00:00:00", "01", {{"A", "", 5, 2, 10}});
  addDoc("XSD", "XS1", "2024-03-02 00:00:00", "01", {{"A", "", 3, 2.5, 7.5}});
  // From January: no roll-in, the opening is the year's document.
  ASSERT_TRUE(analyse({2024, 1, 1}, {2024, 3, 6})) << error.toStdString();
  // 13 steps without a roll-in; the run from March below takes 12 more to carry the earlier
  // movements into the opening.
  EXPECT_EQ(steps, 13);
  EXPECT_EQ(cell(result, "A", "QCSL"), 10);
  EXPECT_EQ(cell(result, "A", "RKSL"), 5);
  EXPECT_EQ(cell(result, "A", "CKSL"), 3);
  EXPECT_EQ(cell(result, "A", "CKJE"), 7.5);
  // 10 + 5 - 3 = 12.
  EXPECT_EQ(cell(result, "A", "JCSL"), 12);
  // From March: February's receipt is rolled into the opening.
  ASSERT_TRUE(analyse({2024, 3, 1}, {2024, 3, 6}));
  EXPECT_EQ(steps, 25);
  EXPECT_EQ(cell(result, "A", "QCSL"), 15);
  // 20 from the opening document plus 10 from February's receipt. The receipt then has to be
  // missing from RKSL, or it would count twice.
  EXPECT_EQ(cell(result, "A", "QCJE"), 30);
  EXPECT_EQ(cell(result, "A", "RKSL"), 0);
  EXPECT_DOUBLE_EQ(cell(result, "A", "CBJJ"), 1.88);  // 22.5 / 12 = 1.875
  EXPECT_FALSE(hasRow(result, "N"));
  // Crossing years is refused while the end year has an opening document.
  EXPECT_FALSE(analyse({2023, 12, 1}, {2024, 3, 6}));
  EXPECT_EQ(error, "日期范围不能跨年度！");
}

// QCX is not audited, so 2024 has no opening document. That is why this range may cross the year
// end and why the 99 appears nowhere.
TEST_F(MovementTest, WithoutAnOpeningDocumentEverythingBeforeTheStartIsTheOpening) {
  addDoc("QCKCD", "QC0", "2023-12-15 00:00:00", "01", {{"A", "", 4, 1, 4}});
  addDoc("RKD", "RK0", "2022-05-01 00:00:00", "01", {{"A", "", 6, 1, 6}});
  addDoc("XSD", "XS1", "2024-01-02 00:00:00", "01", {{"A", "", 2, 1, 2}});
  addDoc("QCKCD", "QCX", "2024-01-01 00:00:00", "01", {{"A", "", 99, 1, 99}}, "F");  // not audited
  // The range crosses years and holds the opening document: both reports count it once.
  ASSERT_TRUE(analyse({2023, 12, 1}, {2024, 3, 6})) << error.toStdString();
  // 4 from QC0, which lies inside the range, plus 6 from the receipt of 2022. After the sale of 2
  // the closing is 8.
  EXPECT_EQ(cell(result, "A", "QCSL"), 10);
  EXPECT_EQ(cell(result, "A", "JCSL"), 8);
  ASSERT_TRUE(movement({2023, 12, 1}, {2024, 3, 6}, 1)) << error.toStdString();
  EXPECT_EQ(cell(result, "A", "QC"), 10);
  EXPECT_EQ(cell(result, "A", "XS"), 2);
  EXPECT_EQ(cell(result, "A", "QM"), 8);
}

TEST_F(MovementTest, CurrentStockIsComparedOnlyOnTheWorkingDate) {
  addDoc("RKD", "RK1", "2024-03-02 00:00:00", "01", {{"A", "", 5, 2, 10}});
  stock("01", "A", "", 4, 8);
  stock("01", "B", "", 2, 4);  // no documents
  ASSERT_TRUE(analyse({2024, 3, 1}, {2024, 3, 6}, true));
  // Current stock less the closing by documents: 4 - 5 = -1. B has no documents, so its whole
  // stock of 2 is the difference.
  EXPECT_EQ(cell(result, "A", "KCCY"), -1);
  EXPECT_EQ(cell(result, "B", "KCCY"), 2);
  result.first();
  bool found = false;
  for (int i = 0; i < result.recordCount(); ++i)
    if (result.rowAt(i).asString("SPBM") == "B") {
      EXPECT_EQ(result.rowAt(i).asString("BZ"), "该编码在业务单据中不存在！");
      found = true;
    }
  EXPECT_TRUE(found);
  ApplyAnalysisDisplay(result, 2);
  EXPECT_EQ(result.recordCount(), 3);  // A, B and the total row
  ASSERT_TRUE(analyse({2024, 3, 1}, {2024, 3, 5}, false));
  // B came in only through the comparison with current stock; without it, goods that have no
  // documents get no row.
  EXPECT_FALSE(hasRow(result, "B"));
}

TEST_F(MovementTest, KindsLandInTheirColumns) {
  addDoc("XSD", "XS1", "2024-03-02 00:00:00", "01", {{"A", "", 3, 2.5, 7.5}});
  // One stocktaking document feeds two columns: a positive line goes to PY, and a negative one to
  // PK with its sign turned, so -5 shows as 5.
  addDoc("PDD", "PD1", "2024-03-03 00:00:00", "01", {{"A", "", 4, 2, 8}, {"B", "", -5, 1, -5}});
  header("CLD", "CL1", "2024-03-04 00:00:00", "A", 1, 2);  // A split into 10 B
  db().exec("insert into CLD_MX (ID,XH,SPBM,SL,JE) values ('CL1',1,'B',10,2)");
  header("ASS", "AS1", "2024-03-05 00:00:00", "A", 1, 3);  // 2 B made into A
  db().exec("insert into ASS_MX (ID,XH,SPBM,SL,JE) values ('AS1',1,'B',2,3)");
  // The refusal is a separate check giving a message for the user. Filling the report does not ask
  // for the right, as the run in mode 2 below shows, so a caller must check first.
  EXPECT_EQ(MovementModeRefusal(2, true),
            "不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！");
  EXPECT_TRUE(MovementModeRefusal(1, true).isEmpty());
  ASSERT_TRUE(movement({2024, 3, 1}, {2024, 3, 6}, 2)) << error.toStdString();
  EXPECT_EQ(cell(result, "A", "XS"), 7.5);
  EXPECT_EQ(cell(result, "A", "PY"), 8);
  EXPECT_EQ(cell(result, "B", "PK"), 5);
  ASSERT_TRUE(movement({2024, 3, 1}, {2024, 3, 6}, 1));
  EXPECT_EQ(cell(result, "A", "XS"), 3);
  EXPECT_EQ(cell(result, "A", "PY"), 4);
  EXPECT_EQ(cell(result, "B", "PK"), 5);
  // In a split the header goods leave stock (CC) and the line goods enter it (CR). Assembly is the
  // reverse: the header goods enter (ZR) and the line goods leave (ZC).
  EXPECT_EQ(cell(result, "A", "CC"), 1);
  EXPECT_EQ(cell(result, "B", "CR"), 10);
  EXPECT_EQ(cell(result, "A", "ZR"), 1);
  EXPECT_EQ(cell(result, "B", "ZC"), 2);
  // The closing takes every column with its sign: sales, splitting out and assembly use reduce it.
  // A ends at 1 and B at 3.
  EXPECT_EQ(cell(result, "A", "QM"), -3 + 4 - 1 + 1);
  EXPECT_EQ(cell(result, "B", "QM"), -5 + 10 - 2);
}

// ---- templates ----

TEST_F(StockRepTest, ShippedTemplatesLoadAndPrintTheStockList) {
  // One goods item with stock is enough to give each template a row to print.
  goods("A", "M", 0, 0, 0, "T", 2, 1);
  stock("01", "A", "", 3, 6);
  DataSet ds(&db());
  StockListRequest r;
  ds.open(StockListSql(r));
  const QString bin = QCoreApplication::applicationDirPath();
  for (const QString code : {"KC001", "KC002", "KC005", "KC007"}) {
    const QueryResult row =
        db().query("select FullName,FileName from GG_BB where ShortName=?", {code});
    // Stops the test before rows[0] is read if the report table does not have exactly one entry
    // for the code.
    ASSERT_EQ(row.rows.size(), 1) << code.toStdString();
    const QString file =
        bin + "/PrintFormatBB/" + row.rows[0][0].toString() + "/" + row.rows[0][1].toString();
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    Report rep;
    ASSERT_TRUE(rep.loadFromFile(file)) << file.toStdString();
    rep.addDataSource(DataSetReportSource("frDBDataSet1", ds));
    rep.setVariableResolver([](const QString& n) -> QVariant { return n; });
    EXPECT_GE(rep.prepare(), 1) << code.toStdString();
  }
}

// ---- start-up ----

TEST_F(StockRepTest, StartUpOpensTheAlarmOnlyWhenGoodsAreDue) {
  goods("A", "A", 0, 0, 90);
  int opened = 0;
  // A counter stands in for the window, so the test sees whether it would open without showing
  // anything.
  SetShelfLifeAlarmOpener([&] { ++opened; });
  Pub_BJ_AUTO = true;
  // The batch runs out in 20 days, so a limit of 10 finds nothing and a limit of 30 finds it.
  Pub_BJ_DATE = 10;
  stock("01", "A", "L", 1, 1, QDate::currentDate().addDays(20).toString("yyyy-MM-dd"));
  EXPECT_FALSE(RunShelfLifeAlarm());
  EXPECT_EQ(opened, 0);
  Pub_BJ_DATE = 30;
  EXPECT_TRUE(RunShelfLifeAlarm());
  EXPECT_EQ(opened, 1);
  Pub_BJ_AUTO = false;
  // The goods are still due, so this false comes from the switch alone.
  EXPECT_FALSE(RunShelfLifeAlarm());
  EXPECT_EQ(opened, 1);
  // The opener is global and refers to the local counter. It has to be removed before the test
  // ends, or a later alarm would write to a variable that no longer exists.
  SetShelfLifeAlarmOpener(nullptr);
  Pub_BJ_DATE = 0;
}

}  // namespace
