// Reports over 1,000,000 sales lines (1,000 goods, 100,000 documents) on one SQLite file:
// a sales summary through the report frame (sales and returns merged by code, total row)
// against one hand-written aggregate query (goal < 2x); one goods' ledger (twelve kinds)
// against one indexed aggregate of its lines and against one hand-written statement giving
// its rows with the running balance (goal < 2x); and the grid footer of a
// 1,000,000-row result read after the load and after a scroll against one "select sum"
// (the footer is kept by the dataset, not recomputed per repaint). Ratios print at the end.
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"
#include "reports/GoodsLedger.h"
#include "reports/ReportRunner.h"

using namespace jxc;

namespace {

// One million lines over 100,000 documents makes 10 lines each, and over 1,000 goods it makes
// 1,000 sales lines per goods.
constexpr int kLines = 1000000;
constexpr int kDocs = 100000;
constexpr int kGoods = 1000;
Database* g_db = nullptr;

// Builds the schema and then fills it in one transaction. Ten document kinds get the same pair of
// tables, but only sales (XSD) and returns (XTD) receive rows; the others stay empty and exist so
// that statements naming them can run.
void CreateTables(Database& db) {
  db.exec(
      "create table BM_SP(BM varchar(30) COLLATE NOCASE primary key, MC varchar(50), LB "
      "varchar(10),"
      " PPBM varchar(5), CB_FLAG varchar(1))");
  const char* heads[] = {"XSD", "XTD", "RKD", "THD", "QCKCD", "CLD", "ASS", "BYD", "BSD", "PDD"};
  for (const char* k : heads) {
    const QString K = QString::fromLatin1(k);
    db.exec("create table " + K +
            "_ZB(ID varchar(16) COLLATE NOCASE primary key, RQ datetime, CKBM varchar(10), CKMC "
            "varchar(50),"
            " DWMC varchar(50), JBRMC varchar(10), ZY varchar(50), SH varchar(1), SPBM "
            "varchar(30), PH varchar(10),"
            " SL numeric, DJ numeric, JE numeric)");
    db.exec(
        "create table " + K +
        "_MX(ID varchar(16) COLLATE NOCASE, XH int, SPBM varchar(30) COLLATE NOCASE, PH "
        "varchar(10), SL numeric,"
        " DJ numeric, JE numeric, CBJJ numeric, XSCB numeric, XSML numeric, primary key(ID,XH))");
    // The index on SH and RQ serves a search for audited documents in a period. The one on SPBM
    // and ID below serves the other direction: from a goods to its lines, and on to their headers.
    db.exec("create index INDEX_" + K + "_ZB_SH_RQ on " + K + "_ZB(SH,RQ)");
    db.exec("create index INDEX_" + K + "_MX_SPBM_ID on " + K + "_MX(SPBM,ID)");
  }
  Transaction tx(db);
  QSqlQuery g = db.prepare("insert into BM_SP values(?,?,?,?,?)");
  for (int i = 0; i < kGoods; ++i)
    db.execPrepared(
        g, {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i),
            QStringLiteral("01"), QString(), QStringLiteral("M")});
  QSqlQuery z =
      db.prepare("insert into XSD_ZB (ID,RQ,CKBM,CKMC,DWMC,ZY,SH) values(?,?,?,?,?,?,'T')");
  QSqlQuery m = db.prepare("insert into XSD_MX values(?,?,?,'',?,?,?,?,?,?)");
  QSqlQuery tz =
      db.prepare("insert into XTD_ZB (ID,RQ,CKBM,CKMC,DWMC,ZY,SH) values(?,?,?,?,?,?,'T')");
  QSqlQuery tm = db.prepare("insert into XTD_MX values(?,?,?,'',?,?,?,?,?,?)");
  const int perDoc = kLines / kDocs;
  for (int d = 0; d < kDocs; ++d) {
    const QString id = QStringLiteral("XS%1").arg(d, 8, 10, QLatin1Char('0'));
    // The day offset runs from 0 to 359, so dates go from 2024-01-01 to 2024-12-25 and stay inside
    // the period the summary asks for. Written as yyyy-MM-dd with a time, they sort as text in
    // date order.
    const QString rq =
        QDate(2024, 1, 1).addDays(d % 360).toString("yyyy-MM-dd") + QStringLiteral(" 10:00:00");
    db.execPrepared(z, {id, rq, QStringLiteral("01"), QStringLiteral("总仓"),
                        QStringLiteral("客户"), QString()});
    for (int l = 0; l < perDoc; ++l) {
      // Documents take the goods in turn, ten at a time: document 12, line index 3 gives (12 * 10
      // + 3) % 1000 = 123, code 00000123. After 100 documents the cycle starts again.
      const QString sp =
          QStringLiteral("%1").arg((d * perDoc + l) % kGoods, 8, 10, QLatin1Char('0'));
      // The figures agree with each other: 2 units at 5 make 10, the cost is 2 * 3 = 6, and the
      // margin is 10 - 6 = 4.
      db.execPrepared(m, {id, l + 1, sp, 2.0, 5.0, 10.0, 3.0, 6.0, 4.0});
    }
    // Every hundredth document gets a one-line return, 1,000 in total. As d is a multiple of 100,
    // d % kGoods takes only the values 0, 100, up to 900, so ten goods have returns and 00000123,
    // the ledger's goods, has none.
    if (d % 100 == 0) {
      const QString tid = QStringLiteral("XT%1").arg(d, 8, 10, QLatin1Char('0'));
      db.execPrepared(tz, {tid, rq, QStringLiteral("01"), QStringLiteral("总仓"),
                           QStringLiteral("客户"), QString()});
      db.execPrepared(tm, {tid, 1, QStringLiteral("%1").arg(d % kGoods, 8, 10, QLatin1Char('0')),
                           1.0, 5.0, 5.0, 3.0, 3.0, 2.0});
    }
  }
  tx.commit();
  // No "analyze": an account set has no table statistics either, so the statements are
  // planned as they are in a shop.
}

// Describes the summary as two aggregates with the same shape, sales and returns, whose result
// fields have different names so that both fit in one row per code. In the expressions S stands
// for the goods and M for the lines.
SummarySpec SalesSpec() {
  SummarySpec s;
  s.codeExpr = "S.BM";
  s.nameExpr = "S.MC";
  s.main = {"XSD_ZB",
            "XSD_MX",
            "",
            "",
            {"sum(M.SL)", "sum(M.JE)", "sum(M.XSCB)", "sum(M.XSML)"},
            {"XSSL", "XSJE", "XSCB", "XSML"}};
  s.returns = {"XTD_ZB",
               "XTD_MX",
               "",
               "",
               {"sum(M.SL)", "sum(M.JE)", "sum(M.XSCB)", "sum(M.XSML)"},
               {"THSL", "THJE", "THCB", "THML"}};
  s.subtractReturns = {{"XSCB", "THCB"}, {"XSML", "THML"}};
  s.nets = {{"SXJE", "XSJE", "THJE"}};
  s.amountFields = {"XSSL", "XSJE", "XSCB", "XSML", "THSL", "THJE", "SXJE"};
  s.ranked = true;
  return s;
}

// The field names here have to match those SalesSpec() fills, because the spec refers to the
// result columns by name.
void SalesResult(DataSet& r) {
  CreateReportResult(
      r, {ReportTextField("BM", "编码", 15, 10), ReportTextField("MC", "名称", 50, 20),
          ReportAmountField("XSSL", "销售|数量"), ReportAmountField("XSJE", "销售|金额"),
          ReportAmountField("XSCB", "销售|成本"), ReportAmountField("XSML", "销售|毛利"),
          ReportAmountField("THSL", "退货|数量"), ReportAmountField("THJE", "退货|金额"),
          ReportAmountField("THCB", "退货|成本"), ReportAmountField("THML", "退货|毛利"),
          ReportAmountField("SXJE", "实际|金额"), ReportAmountField("XSMLL", "毛利率"),
          ReportIntegerField("IsMC", "名次", 6), ReportIntegerField("Sort", "", 2, false)});
}

void BM_FrameSalesSummary(benchmark::State& state) {
  DataSet r;
  // The result is laid out once outside the loop, so only RunSummary() is measured, refilling the
  // same dataset each time.
  SalesResult(r);
  const SummarySpec spec = SalesSpec();
  for (auto _ : state) {
    QString err;
    // The end carries 23:59:59 because RQ holds a time as well. The period covers the whole year,
    // so all 1,000,000 sales lines take part.
    RunSummary(*g_db, r, spec, "2024-01-01 00:00:00", "2024-12-31 23:59:59", QString(), &err);
    benchmark::DoNotOptimize(r.recordCount());
  }
}
BENCHMARK(BM_FrameSalesSummary)->Unit(benchmark::kMillisecond);

// Sums the same sales over the same period in a single statement. It leaves out returns, ranking
// and the total row, which the frame produces on top.
void BM_HandSalesAggregate(benchmark::State& state) {
  for (auto _ : state) {
    const QueryResult q = g_db->query(
        "select S.BM,S.MC,sum(M.SL),sum(M.JE),sum(M.XSCB),sum(M.XSML) from XSD_ZB Z,XSD_MX M,BM_SP "
        "S"
        " where Z.ID=M.ID and M.SPBM=S.BM and Z.SH='T' and Z.RQ between ? and ? group by S.BM,S.MC",
        {QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("2024-12-31 23:59:59")});
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandSalesAggregate)->Unit(benchmark::kMillisecond);

// Asks for one goods from June to December. The hand-written ledger statement uses the same code
// and the same last day.
void BM_LedgerOneGoods(benchmark::State& state) {
  GoodsLedger ledger;
  ledger.priceDecimals = 2;
  for (auto _ : state) {
    QString err;
    ledger.run(*g_db, "%", "00000123", "全部", QDate(2024, 6, 1), QDate(2024, 12, 31), {}, &err);
    benchmark::DoNotOptimize(ledger.rows.recordCount());
  }
}
BENCHMARK(BM_LedgerOneGoods)->Unit(benchmark::kMillisecond);

void BM_IndexedGoodsAggregate(benchmark::State& state) {
  for (auto _ : state) {
    // Fetches the goods' sales lines with their headers and sums nothing. There are 1,000 rows,
    // found through the index on SPBM and ID.
    const QueryResult q = g_db->query(
        "select Z.ID,Z.RQ,M.SL,M.CBJJ,M.XSCB from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.SH='T'"
        " and M.SPBM=? order by Z.RQ",
        {QStringLiteral("00000123")});
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_IndexedGoodsAggregate)->Unit(benchmark::kMillisecond);

// The ledger's floor: its rows (the goods' sales and returns, in date order) with the
// running balance, in one hand-written statement.
void BM_HandLedgerStatement(benchmark::State& state) {
  for (auto _ : state) {
    // Returns count as positive and sales as negative, and the window sums add them up in the
    // order RQ, SORT, ID, PH: three sales lines of 2 give balances of -2, -4 and -6. There is no
    // lower date limit, so the balance starts at the first document. SQLite keeps the table order
    // of a cross join, so the lines of the goods are found first and each header is then looked up
    // by ID. The four values are goods and end date, once per branch.
    const QueryResult q = g_db->query(
        "select RQ,SORT,ID,PH,SL,DJ,JE,ZY,sum(SL) over (order by RQ,SORT,ID,PH rows unbounded "
        "preceding),sum(JE) over (order by RQ,SORT,ID,PH rows unbounded preceding) from ("
        "select Z.RQ,5 as SORT,Z.ID,M.PH,M.SL,M.CBJJ as DJ,M.XSCB as JE,Z.ZY||'-'||Z.DWMC as ZY "
        "from XTD_MX M cross join XTD_ZB Z where Z.ID=M.ID and Z.SH='T' and M.SPBM=? and Z.RQ<=? "
        "union all "
        "select Z.RQ,7,Z.ID,M.PH,-M.SL,M.CBJJ,-M.XSCB,Z.ZY||'-'||Z.DWMC from XSD_MX M cross join "
        "XSD_ZB Z "
        "where Z.ID=M.ID and Z.SH='T' and M.SPBM=? and Z.RQ<=?) as T order by RQ,SORT,ID,PH",
        {QStringLiteral("00000123"), QStringLiteral("2024-12-31 23:59:59"),
         QStringLiteral("00000123"), QStringLiteral("2024-12-31 23:59:59")});
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandLedgerStatement)->Unit(benchmark::kMillisecond);

// A 1,000,000-row result in a grid with a footer sum.
struct FooterFixture {
  // Declared before the grid, so it is destroyed after it; the grid is given a pointer to this
  // dataset.
  DataSet rows;
  DataGrid grid;
  FooterFixture() {
    Field je = DeclaredField("JE", FieldKind::Number, 16, 2);
    rows.createInMemory({DeclaredField("ID", FieldKind::Text, 16), je});
    rows.open();
    {
      // Controls are disabled only for the block that appends the rows, and are enabled again
      // before the grid is attached.
      DataSet::DisableControls off(rows);
      for (int i = 0; i < kLines; ++i) {
        rows.append();
        rows.setValue(0, QStringLiteral("XS%1").arg(i));
        // With 10.0 in each row the footer total is 10,000,000, the same as sum(JE) over XSD_MX,
        // so both sides of the comparison add up equal data.
        rows.setValue(1, 10.0);
        rows.post();
      }
    }
    // The grid is attached after the load, so it does not have to follow a million appends.
    grid.setDataSet(&rows);
    SetGridFooter(grid, "ID", "JE");
    grid.resize(800, 600);
    grid.show();
  }
};
FooterFixture* g_footer = nullptr;

void BM_FooterAfterLoad(benchmark::State& state) {
  for (auto _ : state) {
    // update() only schedules a repaint, and processEvents() carries it out within the measured
    // time. The footer text is read after that; column 1 is JE.
    g_footer->grid.update();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(g_footer->grid.footerText(1));
  }
}
BENCHMARK(BM_FooterAfterLoad)->Unit(benchmark::kMillisecond);

void BM_FooterAfterScroll(benchmark::State& state) {
  int step = 0;
  for (auto _ : state) {
    QScrollBar* bar = g_footer->grid.view()->verticalScrollBar();
    // Each step moves the bar to another position, wrapping at the maximum: with a maximum of 5000
    // the fifth step gives 4985 and the sixth 5982 % 5000 = 982. qMax keeps the divisor from being
    // zero when there is nothing to scroll.
    bar->setValue((++step * 997) % qMax(1, bar->maximum()));
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(g_footer->grid.footerText(1));
  }
}
BENCHMARK(BM_FooterAfterScroll)->Unit(benchmark::kMillisecond);

// The yardstick for both footer benchmarks: one full sum over the million stored sales lines.
void BM_SelectSum(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(g_db->scalar("select sum(JE) from XSD_MX").toDouble());
}
BENCHMARK(BM_SelectSum)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Windows);
  Pub_DLMC = QStringLiteral("admin");
  bench::ScratchDatabase scratch("reports.db");
  CreateTables(scratch.db);
  g_db = &scratch.db;
  // Needs the application object that program sets up, since it creates and shows a widget. It is
  // filled before the benchmarks start, so the load itself is not part of any timing.
  FooterFixture footer;
  g_footer = &footer;
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  // The last argument is the goal for the ratio. The ledger is held against two floors, the plain
  // row query and the statement with running balances; the footer has to stay below the time of
  // one sum.
  rep.printRatio("BM_FrameSalesSummary", "BM_HandSalesAggregate", 2.0);
  rep.printRatio("BM_LedgerOneGoods", "BM_IndexedGoodsAggregate", 2.0);
  rep.printRatio("BM_LedgerOneGoods", "BM_HandLedgerStatement", 2.0);
  rep.printRatio("BM_FooterAfterLoad", "BM_SelectSum", 1.0);
  rep.printRatio("BM_FooterAfterScroll", "BM_SelectSum", 1.0);
  return 0;
}
