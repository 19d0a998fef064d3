// The report frame's summary on a small sales-by-goods report: returns netted and merged by
// code (a return-only code gets its own row), blank zeros and the total row, sub-warehouses
// by prefix, a limited user's 全部, the ranking re-applied on the rows of a run, and a
// failed run leaving no partial result.
#include "core/base/LoginState.h"
#include "reports/ReportRunner.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

class FrameTest : public test::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    CreateReportResult(
        result, {ReportTextField("BM", "编码", 15, 10), ReportTextField("MC", "名称", 50, 20),
                 ReportAmountField("XSSL", "销售|数量"), ReportAmountField("XSJE", "销售|金额"),
                 ReportAmountField("XSCB", "销售|成本"), ReportAmountField("XSML", "销售|毛利"),
                 ReportAmountField("THSL", "退货|数量"), ReportAmountField("THJE", "退货|金额"),
                 ReportAmountField("THCB", "退货|成本"), ReportAmountField("THML", "退货|毛利"),
                 ReportAmountField("SXJE", "实际销售|金额"), ReportAmountField("XSMLL", "毛利率"),
                 ReportIntegerField("IsMC", "名次", 6), ReportIntegerField("Sort", "", 2, false)});
    spec.codeExpr = "S.BM";
    spec.nameExpr = "S.MC";
    spec.main = {"XSD_ZB",
                 "XSD_MX",
                 "",
                 "",
                 {"sum(M.SL)", "sum(M.JE)", "sum(M.XSCB)", "sum(M.XSML)"},
                 {"XSSL", "XSJE", "XSCB", "XSML"}};
    spec.returns = {"XTD_ZB",
                    "XTD_MX",
                    "",
                    "",
                    {"sum(M.SL)", "sum(M.JE)", "sum(M.XSCB)", "sum(M.XSML)"},
                    {"THSL", "THJE", "THCB", "THML"}};
    spec.subtractReturns = {{"XSCB", "THCB"}, {"XSML", "THML"}};
    spec.nets = {{"SXJE", "XSJE", "THJE"}};
    spec.amountFields = {"XSSL", "XSJE", "XSCB", "XSML", "THSL", "THJE", "SXJE"};
    spec.ranked = true;

    // 薯片 sold 5 in 01, 2 in sub-warehouse 0101 and 1 returned; 饼干 sold 1 in 02;
    // 香蕉 only returned.
    addDoc("XSD", "XS1", "2024-03-02 10:00:00", "01", {{"01010001", "", 5, 4, 20}});
    addDoc("XSD", "XS2", "2024-03-03 09:00:00", "0101", {{"01010001", "", 2, 4, 8}});
    addDoc("XSD", "XS3", "2024-03-03 09:00:00", "02", {{"01010002", "", 1, 6, 6}});
    addDoc("XSD", "XS4", "2024-03-03 09:00:00", "02", {{"01010002", "", 9, 6, 54}}, "F");
    addDoc("XTD", "XT1", "2024-03-04 11:00:00", "01", {{"01010001", "", 1, 4, 4}});
    addDoc("XTD", "XT2", "2024-03-05 23:30:00", "01", {{"01020001", "", 3, 2, 6}});
  }

  bool run(const QDate& from, const QDate& to, const QString& extra = {}) {
    QString a, b;
    ReportDateTexts(from, to, true, a, b);
    return RunSummary(db(), result, spec, a, b, extra, &error);
  }
  bool row(const QString& code) { return result.locate("BM", code); }

  DataSet result;
  SummarySpec spec;
  QString error;
};

TEST_F(FrameTest, ReturnsAreNettedByCodeAndTotalled) {
  ASSERT_TRUE(run({2024, 3, 1}, {2024, 3, 6}));
  ASSERT_EQ(result.recordCount(), 4);  // three codes and the total
  ASSERT_TRUE(row("01010001"));
  EXPECT_EQ(result.asDouble("XSSL"), 7);
  EXPECT_EQ(result.asDouble("THSL"), 1);
  EXPECT_EQ(result.asDouble("SXJE"), 60);   // 70 sold − 10 returned
  EXPECT_EQ(result.asDouble("XSCB"), 24);   // 28 − 4
  EXPECT_EQ(result.asDouble("XSMLL"), 60);  // (42 − 6) / 60
  ASSERT_TRUE(row("01020001"));             // return only: its own row, sales blank
  EXPECT_EQ(result.asString("MC"), "香蕉");
  EXPECT_TRUE(result.isNull("XSSL"));
  EXPECT_EQ(result.asDouble("SXJE"), -30);
  EXPECT_TRUE(result.isNull("XSMLL"));  // no positive net sales
  ASSERT_TRUE(result.locate("MC", "合计"));
  EXPECT_EQ(result.asInteger("Sort"), 0);
  EXPECT_EQ(result.asDouble("XSSL"), 8);  // the unaudited XS4 is left out
  EXPECT_EQ(result.asDouble("SXJE"), 40);
  EXPECT_EQ(result.asDouble("THSL"), 4);
}

TEST_F(FrameTest, EmptyPeriodGivesOnlyABlankTotal) {
  ASSERT_TRUE(run({2024, 1, 1}, {2024, 1, 31}));
  ASSERT_EQ(result.recordCount(), 1);
  EXPECT_EQ(result.asString("MC"), "合计");
  for (const QString& f : spec.amountFields) EXPECT_TRUE(result.isNull(f)) << f.toStdString();
}

TEST_F(FrameTest, WarehouseConditions) {
  // A chosen warehouse includes its sub-warehouses.
  ASSERT_TRUE(run({2024, 3, 1}, {2024, 3, 6}, ReportWarehouseCondition("01")));
  ASSERT_TRUE(row("01010001"));
  EXPECT_EQ(result.asDouble("XSSL"), 7);
  EXPECT_FALSE(row("01010002"));
  // A limited user's 全部 is the user's warehouses only.
  LogInAs("002", "李四", "lisi");
  Pub_QX_CK = "'02'";
  EXPECT_EQ(ReportWarehouseCondition("%"), " and Z.CKBM in ('02','%')");
  ASSERT_TRUE(run({2024, 3, 1}, {2024, 3, 6}, ReportWarehouseCondition("%")));
  EXPECT_EQ(result.recordCount(), 2);
  EXPECT_TRUE(row("01010002"));
  // The condition dialog's text comes first, then the boxes.
  EXPECT_EQ(ReportExtraConditions("Z.DWBM = '1'",
                                  {ReportCategoryCondition("01"), ReportBrandCondition("%")}),
            " and Z.DWBM = '1' and S.LB like '01%'");
}

TEST_F(FrameTest, RankingIsReappliedOnTheRowsOfTheRun) {
  ASSERT_TRUE(run({2024, 3, 1}, {2024, 3, 6}));
  ApplyRanking(result, "SXJE", "BM");
  result.first();
  EXPECT_EQ(result.asString("MC"), "合计");  // the total row has no place and comes first
  result.next();
  EXPECT_EQ(result.asString("BM"), "01010001");
  EXPECT_EQ(result.asInteger("IsMC"), 1);
  result.last();
  EXPECT_EQ(result.asString("BM"), "01020001");
  EXPECT_EQ(result.asInteger("IsMC"), 3);
  ApplyRanking(result, "XSSL", "BM");  // another key, no new run
  result.setRecNo(2);
  EXPECT_EQ(result.asString("BM"), "01010001");
  ApplyRanking(result, "BM", "BM");  // no ranking: by code, the total row first
  result.setRecNo(2);
  EXPECT_EQ(result.asString("BM"), "01010001");
}

TEST_F(FrameTest, FailedRunLeavesNoPartialResult) {
  ASSERT_TRUE(run({2024, 3, 1}, {2024, 3, 6}));
  spec.returns.headerTable = "NO_SUCH_ZB";  // the sales query succeeds, the returns fail
  EXPECT_FALSE(run({2024, 3, 1}, {2024, 3, 6}));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(result.isOpen());
  EXPECT_EQ(result.recordCount(), 0);
}

TEST(ReportRounding, RateHalfUpAndLedgerTruncation) {
  EXPECT_EQ(RoundRate(12.345), 12.35);
  EXPECT_EQ(TruncRound(2.125, 2), 2.13);
  EXPECT_EQ(TruncRound(-2.125, 2), -2.12);  // + 0.5 then cut toward zero
  EXPECT_EQ(TruncRound(-2.126, 2), -2.12);
}

}  // namespace
