// The goods ledger on audited documents: balances with rows before the start date, the
// kind order at one time, batch versus 全部, stocktaking signs, the total row; the stock
// rebuild's refusals and its re-reading through the present; the cost re-apportion's
// effects and refusals, and failures that leave stock, header and lines unchanged.
#include "core/base/LoginState.h"
#include "reports/GoodsLedger.h"
#include "reports/StockReports.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

const QString kChips = QStringLiteral("01010001");  // method M
const QString kMilk = QStringLiteral("01020002");   // method A (batches)

class LedgerTest : public test::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    addDoc("QCKCD", "QC1", "2024-01-05 00:00:00", "01", {{kChips, "", 10, 3, 30}});
    addDoc("RKD", "RK1", "2024-03-02 08:00:00", "01", {{kChips, "", 5, 4, 20}});
    addDoc("XSD", "XS1", "2024-03-02 08:00:00", "01", {{kChips, "", 3, 3.33, 10}});  // same time
    addDoc("PDD", "PD1", "2024-03-04 00:00:00", "0101", {{kChips, "", -2, 3, -6}});
    addDoc("PDD", "PD2", "2024-03-04 00:00:00", "01", {{kChips, "", 0, 3, 0}});
    addDoc("BSD", "BS9", "2024-03-04 00:00:00", "01", {{kChips, "", 1, 3, 3}}, "F");  // not audited
    addDoc("RKD", "RK2", "2024-03-01 00:00:00", "01",
           {{kMilk, "B1", 4, 2, 8}, {kMilk, "B2", 6, 3, 18}});
  }

  bool run(const QString& warehouse, const QString& goods, const QString& batch = "全部",
           QDate from = {2024, 3, 1}, QDate to = {2024, 3, 6}) {
    ledger.priceDecimals = 2;
    steps.clear();
    return ledger.run(
        db(), warehouse, goods, batch, from, to, [this](int s) { steps << s; }, &error);
  }
  QStringList shown() {
    QStringList s;
    for (int i = 0; i < ledger.rows.recordCount(); ++i) s << ledger.rows.rowAt(i).asString("ID");
    return s;
  }

  GoodsLedger ledger;
  QList<int> steps;
  QString error;
};

TEST_F(LedgerTest, BalancesIncludeRowsBeforeTheStartAndFollowTheKindOrder) {
  ASSERT_TRUE(run("%", kChips));
  EXPECT_EQ(steps.size(), 13);
  // QC1 is before the start: hidden, yet in the balances. Purchase before sales at one time.
  EXPECT_EQ(shown(), (QStringList{"RK1", "XS1", "PD1", "PD2", ""}));
  DataSet& r = ledger.rows;
  r.first();
  EXPECT_EQ(r.asString("LX"), "采购入库单");
  EXPECT_EQ(r.asDouble("JCSL"), 15);
  EXPECT_EQ(r.asDouble("JCJE"), 50);
  EXPECT_EQ(r.asDouble("CBJJ"), 3.33);  // 50 / 15 truncating-rounded
  EXPECT_EQ(r.asString("ZY"), "摘要-单位RK1");
  r.next();
  EXPECT_EQ(r.asDouble("CKSL"), 3);  // sales at cost
  EXPECT_EQ(r.asDouble("CKDJ"), 3.33);
  EXPECT_EQ(r.asDouble("CKJE"), 10);
  r.next();  // a negative count is a decrease of its size
  EXPECT_EQ(r.asString("ID"), "PD1");
  EXPECT_EQ(r.asDouble("CKSL"), 2);
  EXPECT_EQ(r.asDouble("CKJE"), 6);
  r.next();  // a count of 0 is a decrease of 0 at its price
  EXPECT_EQ(r.asDouble("CKSL"), 0);
  EXPECT_FALSE(r.isNull("CKSL"));
  EXPECT_EQ(r.asDouble("CKDJ"), 3);
  r.last();
  EXPECT_EQ(r.asString("LX"), "合  计");
  EXPECT_EQ(r.asDouble("RKSL"), 15);  // the whole history, QC1 included
  EXPECT_EQ(r.asDouble("CKSL"), 5);
  EXPECT_EQ(r.asDouble("JCSL"), 10);
  EXPECT_EQ(r.asDouble("JCJE"), 34);
  EXPECT_EQ(ledger.state.BalanceQty, 10);
  EXPECT_EQ(ledger.state.DateFromText, "1899-01-01 00:00:00");
  EXPECT_EQ(ledger.state.DateToText, "2024-03-06 23:59:59");
}

// An account set has no table statistics: each kind's lines are still found through the
// lines' goods index and their headers by key, not by walking the audited headers by date.
TEST_F(LedgerTest, EachKindReadsTheGoodsLinesByTheirIndex) {
  for (const LedgerKind& k : LedgerKinds()) {
    if (k.headerOnly) continue;
    const QString sql =
        GoodsLedger::KindSql(k, QString(), kChips, QString())
            .replace(QStringLiteral(":rq1"), QStringLiteral("'1899-01-01 00:00:00'"))
            .replace(QStringLiteral(":rq2"), QStringLiteral("'2024-12-31 23:59:59'"));
    const QueryResult plan = db().query(QStringLiteral("explain query plan ") + sql);
    ASSERT_GE(plan.rows.size(), 2) << sql.toStdString();
    const QString first = plan.rows.first().last().toString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("SEARCH M USING INDEX")) &&
                first.contains(QStringLiteral("SPBM=?")))
        << k.name.toStdString() << ": " << first.toStdString();
  }
}

TEST_F(LedgerTest, WarehouseAndPeriodLimits) {
  ASSERT_TRUE(run("0101", kChips));
  EXPECT_EQ(shown(), (QStringList{"PD1", ""}));
  ledger.rows.first();
  EXPECT_TRUE(ledger.rows.isNull("CBJJ"));  // a balance of −2 has no average cost
  EXPECT_EQ(ledger.rows.asDouble("JCSL"), -2);
  // An empty period shows only the total row, whose balance is the stock at the end date.
  ASSERT_TRUE(run("01", kChips, "全部", {2024, 2, 1}, {2024, 2, 28}));
  EXPECT_EQ(shown(), (QStringList{""}));
  ledger.rows.first();
  EXPECT_EQ(ledger.rows.asDouble("JCSL"), 10);
  EXPECT_TRUE(ledger.rows.isNull("CKSL"));  // sums of 0 stay blank
}

TEST_F(LedgerTest, BatchAgainstAll) {
  ASSERT_TRUE(run("01", kMilk, "B2"));
  EXPECT_EQ(ledger.state.LedgerBatch, "B2");
  ledger.rows.last();
  EXPECT_EQ(ledger.rows.asDouble("JCSL"), 6);
  ASSERT_TRUE(run("01", kMilk, "全部"));
  EXPECT_TRUE(ledger.state.LedgerBatch.isEmpty());
  ledger.rows.last();
  EXPECT_EQ(ledger.rows.asDouble("JCSL"), 10);
  EXPECT_EQ(shown().size(), 3);  // both lines of RK2 and the total
  EXPECT_TRUE(LedgerBatchListSql(kChips, "M").contains("where 1=2"));
  EXPECT_TRUE(LedgerBatchListSql(kMilk, "A")
                  .startsWith("    select PH from QCKCD_MX where SPBM='01020002'"));
}

TEST_F(LedgerTest, FailedSummaryLeavesNoRowsAndRefusesTheRebuild) {
  ASSERT_TRUE(run("01", kChips));
  db().exec("drop table BSD_MX");  // the tenth query fails
  EXPECT_FALSE(run("01", kChips));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ledger.rows.recordCount(), 0);
  EXPECT_EQ(CheckStockRebuild(ledger.state, "M"), StockRebuildCheck::NoSummary);
}

TEST_F(LedgerTest, RebuildRefusals) {
  LedgerState s;
  s.complete = true;
  s.LedgerWarehouse = "%";
  EXPECT_EQ(StockRebuildMessage(CheckStockRebuild(s, "M")), "请先选择具体的[仓库]作为条件汇总！");
  s.LedgerWarehouse = "01";
  EXPECT_EQ(StockRebuildMessage(CheckStockRebuild(s, "A")), "请先选择具体的[批号]作为条件汇总！");
  EXPECT_EQ(CheckStockRebuild(s, "N"), StockRebuildCheck::NoStockRows);
  EXPECT_EQ(CheckStockRebuild(s, "M"), StockRebuildCheck::Ok);
  s.LedgerBatch = "B1";
  EXPECT_EQ(CheckStockRebuild(s, "A"), StockRebuildCheck::Ok);
}

TEST_F(LedgerTest, RebuildReadsThroughThePresentForTheExactWarehouse) {
  // Audited after the summary's end date: still counted. Sub-warehouse 0101's count is not.
  addDoc("RKD", "RK3", "2024-05-01 00:00:00", "01", {{kChips, "", 1, 6, 6}});
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',99,99,1)",
            {kChips});
  const StockRebuildResult r = RebuildStockRow(db(), "01", kChips, "", 2);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_FALSE(r.created);
  EXPECT_EQ(value("select KCSL from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}), 13);
  EXPECT_EQ(value("select KCJE from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}), 46);
  EXPECT_EQ(value("select CBJJ from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}),
            3.54);  // 46 / 13
  // A missing row is created; a batch only counts its own lines.
  const StockRebuildResult b = RebuildStockRow(db(), "01", kMilk, "B1", 2);
  ASSERT_TRUE(b.ok);
  EXPECT_TRUE(b.created);
  EXPECT_EQ(value("select KCSL from KC_KCDTB where CKBM='01' and SPBM=? and PH='B1'", {kMilk}), 4);
  // A balance of 0.0001 or less keeps the stored average cost.
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('02',?,'',5,5,7)",
            {kChips});
  ASSERT_TRUE(RebuildStockRow(db(), "02", kChips, "", 2).ok);
  EXPECT_EQ(value("select KCSL from KC_KCDTB where CKBM='02' and SPBM=?", {kChips}), 0);
  EXPECT_EQ(value("select CBJJ from KC_KCDTB where CKBM='02' and SPBM=?", {kChips}), 7);
}

TEST_F(LedgerTest, RebuiltRowIsStoredAtItsDecimalsSoAnEmptyRowIsEmpty) {
  // 0.1 + 0.2 in, 0.3 out: summed as doubles that is 2.8e-17, which would count as stock
  // and escape the cleanup of empty rows.
  addDoc("RKD", "RZ1", "2024-03-01 00:00:00", "01", {{kMilk, "Z9", 0.1, 1, 0.1}});
  addDoc("RKD", "RZ2", "2024-03-01 00:00:00", "01", {{kMilk, "Z9", 0.2, 1, 0.2}});
  addDoc("XSD", "XZ1", "2024-03-01 00:00:00", "01", {{kMilk, "Z9", 0.3, 1, 0.3}});
  const StockRebuildResult r = RebuildStockRow(db(), "01", kMilk, "Z9", 2);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const QString row = "from KC_KCDTB where CKBM='01' and SPBM=? and PH='Z9'";
  EXPECT_EQ(value("select KCSL " + row, {kMilk}), 0);
  EXPECT_EQ(value("select KCJE " + row, {kMilk}), 0);
  DeleteEmptyStockRows(db());
  EXPECT_EQ(value("select count(*) " + row, {kMilk}), 0);
}

TEST_F(LedgerTest, RebuildFailureWritesNothing) {
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',99,99,1)",
            {kChips});
  db().exec(
      "create trigger no_stock before update of KCJE on KC_KCDTB begin select "
      "raise(abort,'refused'); end");
  const StockRebuildResult r = RebuildStockRow(db(), "01", kChips, "", 2);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("refused"));
  EXPECT_EQ(value("select KCSL from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}), 99);
  EXPECT_FALSE(db().inTransaction());
}

TEST_F(LedgerTest, ReapportionSalesOutMovesLinesHeaderAndStock) {
  addDoc("XSD", "XS2", "2024-03-05 00:00:00", "01", {{kChips, "", 2, 4, 8}, {kChips, "", 1, 4, 4}});
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',10,30,3)",
            {kChips});
  const ReapportionResult r = ReapportionCost(db(), "销售出库单", "XS2", kChips, "", 3, 2);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.sigma, 3);  // (8 − 6) + (4 − 3)
  EXPECT_EQ(value("select XSCB from XSD_MX where ID='XS2' and XH=1"), 6);
  EXPECT_EQ(value("select XSML from XSD_MX where ID='XS2' and XH=1"), 14);
  EXPECT_EQ(value("select CBJJ from XSD_MX where ID='XS2' and XH=2"), 3);
  EXPECT_EQ(value("select ZCB from XSD_ZB where ID='XS2'"), 9);
  EXPECT_EQ(value("select ZML from XSD_ZB where ID='XS2'"), 21);
  EXPECT_EQ(value("select KCJE from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}), 33);
  EXPECT_DOUBLE_EQ(value("select CBJJ from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}), 3.3);
}

TEST_F(LedgerTest, ReapportionOtherKindsAndBatches) {
  // A sales return brings stock in: the stock amount falls by Σ.
  addDoc("XTD", "XT1", "2024-03-05 00:00:00", "01", {{kChips, "", 2, 4, 8}});
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',0,30,3)",
            {kChips});
  ASSERT_TRUE(ReapportionCost(db(), "销售退货单", "XT1", kChips, "", 3, 2).ok);
  EXPECT_EQ(value("select KCJE from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}), 28);
  EXPECT_EQ(value("select CBJJ from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}),
            3);  // quantity 0
  // An overage with a batch changes only that batch's lines and stock row.
  addDoc("BYD", "BY1", "2024-03-05 00:00:00", "01",
         {{kMilk, "B1", 2, 2, 4}, {kMilk, "B2", 2, 2, 4}});
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'B1',2,4,2)",
            {kMilk});
  ASSERT_TRUE(ReapportionCost(db(), "报溢单", "BY1", kMilk, "B1", 2.5, 2).ok);
  EXPECT_EQ(value("select JE from BYD_MX where ID='BY1' and PH='B1'"), 5);
  EXPECT_EQ(value("select JE from BYD_MX where ID='BY1' and PH='B2'"), 4);
  EXPECT_EQ(value("select ZJE from BYD_ZB where ID='BY1'"), 9);
  EXPECT_EQ(value("select KCJE from KC_KCDTB where SPBM=? and PH='B1'", {kMilk}), 5);
  EXPECT_EQ(value("select CBJJ from KC_KCDTB where SPBM=? and PH='B1'", {kMilk}), 2.5);
}

TEST_F(LedgerTest, ReapportionRefusals) {
  for (const char* lx : {"采购入库单", "采购退货单", "拆零单", "组装单", "合  计"}) {
    const ReapportionResult r =
        ReapportionCost(db(), QString::fromUtf8(lx), "RK1", kChips, "", 1, 2);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              "[重摊成本]仅适用于销售出库单.销售退货单.报损单.报溢单.盘点单及期初库存单！");
  }
  // A document un-audited since the summary is refused.
  db().exec("update XSD_ZB set SH='F' where ID='XS1'");
  EXPECT_FALSE(ReapportionCost(db(), "销售出库单", "XS1", kChips, "", 1, 2).ok);
  EXPECT_EQ(value("select XSCB from XSD_MX where ID='XS1'"), 10);
}

TEST_F(LedgerTest, ReapportionFailureLeavesStockHeaderAndLines) {
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',10,30,3)",
            {kChips});
  struct Case {
    const char* setup;
    double cost;
    const char* reason;
  } cases[] = {
      {"create trigger t1 before update of KCJE on KC_KCDTB begin select raise(abort,'stock "
       "locked'); end",
       1, "stock locked"},
      // The stock's new average cost does not fit its column.
      {"update KC_KCDTB set KCSL=0.000000001 where SPBM='01010001'", 1, "超出允许范围"},
  };
  for (const Case& c : cases) {
    db().exec(c.setup);
    const ReapportionResult r = ReapportionCost(db(), "销售出库单", "XS1", kChips, "", c.cost, 2);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
    EXPECT_EQ(value("select XSCB from XSD_MX where ID='XS1'"), 10);
    EXPECT_EQ(value("select ZCB from XSD_ZB where ID='XS1'"), 10);
    EXPECT_EQ(value("select KCJE from KC_KCDTB where CKBM='01' and SPBM=?", {kChips}), 30);
    db().exec("drop trigger if exists t1");
  }
}

TEST_F(LedgerTest, ProposalIsThePreviousDisplayedAverage) {
  ASSERT_TRUE(run("%", kChips));
  EXPECT_EQ(ReapportionProposal(ledger.rows, 1), "3.33");  // XS1 proposes RK1's average
  EXPECT_EQ(ReapportionProposal(ledger.rows, 0), "3.33");  // the first row its own
}

}  // namespace
