// The sales summary and the sales detail over 1,000,000 sales lines (100,000 documents of
// 10 lines, 1,000 goods, 100 customers, a return per 100 documents) on the demonstration
// account set, each against one hand-written aggregate of the same joins (goal < 2x): the
// summary by customer, the detail by goods with the stock column. The data is written in
// one transaction through prepared statements. Ratios print at the end.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "reports/PurchaseSalesReports.h"

using namespace jxc;

namespace {

constexpr int kLines = 1000000;
constexpr int kDocs = 100000;
constexpr int kGoods = 1000;
constexpr int kCustomers = 100;

// Pads the number to six digits, so Code("G", 7) gives G000007 and codes with one prefix sort as
// text in number order.
QString Code(const char* prefix, int i) {
  return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

void FillSales(Database& db) {
  Transaction tx(db);
  QSqlQuery g = db.prepare(
      "insert into BM_SP (BM,MC,XHGG,SCCJ,JLDW,LB,CB_FLAG,QY_FLAG) "
      "values(?,?,'','','个','0101','M','T')");
  // The stock row agrees with itself: 300 over 100 units is the 3 in CBJJ. It lies in '02', the
  // same CKBM the document headers carry.
  QSqlQuery k =
      db.prepare("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values('02',?,'',100,300,3)");
  for (int i = 0; i < kGoods; ++i) {
    db.execPrepared(g, {Code("G", i), QStringLiteral("商品%1").arg(i)});
    db.execPrepared(k, {Code("G", i)});
  }
  QSqlQuery c = db.prepare("insert into BM_WLDW (BM,MC,DWLX,QY_FLAG) values(?,?,3,'T')");
  for (int i = 0; i < kCustomers; ++i)
    db.execPrepared(c, {Code("C", i), QStringLiteral("客户%1").arg(i)});
  const char* head =
      "_ZB (ID,RQ,CKBM,CKMC,DWBM,DWMC,JBRBM,JBRMC,SH) values(?,?,'02','门店',?,?,'001','张三','T')";
  const char* line = "_MX (ID,XH,SPBM,SL,DJ,JE,XSCB,XSML) values(?,?,?,2,5,10,6,4)";
  QSqlQuery z = db.prepare(QStringLiteral("insert into XSD") + QString::fromLatin1(head));
  QSqlQuery m = db.prepare(QStringLiteral("insert into XSD") + QString::fromLatin1(line));
  QSqlQuery tz = db.prepare(QStringLiteral("insert into XTD") + QString::fromLatin1(head));
  QSqlQuery tm = db.prepare(QStringLiteral("insert into XTD") + QString::fromLatin1(line));
  const int perDoc = kLines / kDocs;
  for (int d = 0; d < kDocs; ++d) {
    const QString id = Code("XS", d);
    // The remainder keeps the dates between 2024-01-01 and 2024-12-25, so each document falls
    // inside the period that the reports and the hand-written queries ask for.
    const QString rq =
        QDate(2024, 1, 1).addDays(d % 360).toString("yyyy-MM-dd") + QStringLiteral(" 10:00:00");
    const QString dw = Code("C", d % kCustomers);
    db.execPrepared(z, {id, rq, dw, QStringLiteral("客户")});
    // The goods run on from document to document: document 0 takes G000000 to G000009, document 99
    // ends at G000999 and document 100 starts over. Each goods thus gets 1,000 sales lines.
    for (int l = 0; l < perDoc; ++l)
      db.execPrepared(m, {id, l + 1, Code("G", (d * perDoc + l) % kGoods)});
    // With 100 customers, a multiple of 100 gives customer 0, so the 1,000 returns belong to
    // C000000. Their goods are the ten codes G000000, G000100 and so on to G000900.
    if (d % 100 == 0) {
      const QString tid = Code("XT", d);
      db.execPrepared(tz, {tid, rq, dw, QStringLiteral("客户")});
      db.execPrepared(tm, {tid, 1, Code("G", d % kGoods)});
    }
  }
  tx.commit();
  // Gathers statistics only once the rows are in, so the query planner knows the filled tables
  // when the reports and the hand-written queries run.
  db.exec("analyze");
}

// The period must match kRange below, or the report and its hand-written counterpart would sum
// different rows.
SalesReportRequest Year(const QString& grouping) {
  SalesReportRequest r;
  r.from = QDate(2024, 1, 1);
  r.to = QDate(2024, 12, 31);
  r.grouping = grouping;
  return r;
}

// RQ holds text in this same layout, so comparing strings compares dates. The end carries 23:59:59
// to take in the whole last day.
const QVariantList kRange{QStringLiteral("2024-01-01 00:00:00"),
                          QStringLiteral("2024-12-31 23:59:59")};

// The result set is created once, outside the timing, and filled again by each run. The request is
// built anew each time, so nothing a run may change in it reaches the next.
void BM_SalesSummaryByCustomer(benchmark::State& state) {
  DataSet result;
  CreateSalesSummaryResult(result);
  for (auto _ : state) {
    SalesReportRequest r = Year(QStringLiteral("客户"));
    QString err;
    RunSalesSummary(DM().MainConnection, result, r, &err);
    benchmark::DoNotOptimize(result.recordCount());
  }
}
BENCHMARK(BM_SalesSummaryByCustomer)->Unit(benchmark::kMillisecond);

// W and S supply no output column; they are joined so that the query bears the cost of the same
// joins as the report. Each filled customer sums 1,000 documents of 10 lines at 10, so JE comes to
// 100,000. Returns are not read.
void BM_HandCustomerAggregate(benchmark::State& state) {
  for (auto _ : state) {
    const QueryResult q = DM().MainConnection.query(
        "select Z.DWBM,Z.DWMC,sum(M.JE),sum(M.XSCB),sum(M.XSML) from XSD_ZB Z,XSD_MX M,BM_WLDW "
        "W,BM_SP S where Z.ID=M.ID and Z.DWBM=W.BM and M.SPBM=S.BM and Z.SH='T' and Z.RQ between "
        "? and ? group by Z.DWBM,Z.DWMC",
        SqlArgs(kRange));
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandCustomerAggregate)->Unit(benchmark::kMillisecond);

// Passes an empty grouping.
void BM_SalesDetailByGoods(benchmark::State& state) {
  DataSet result;
  CreateSalesDetailResult(result);
  for (auto _ : state) {
    SalesReportRequest r = Year(QString());
    QString err;
    RunSalesDetail(DM().MainConnection, result, r, &err);
    benchmark::DoNotOptimize(result.recordCount());
  }
}
BENCHMARK(BM_SalesDetailByGoods)->Unit(benchmark::kMillisecond);

// Groups by the goods columns that are shown, which gives one row per filled goods: 1,000 lines of
// 2 make a SL of 2,000. Neither stock nor returns are read here, so any such work in the report
// counts against its ratio.
void BM_HandGoodsAggregate(benchmark::State& state) {
  for (auto _ : state) {
    const QueryResult q = DM().MainConnection.query(
        "select S.BM,S.MC,S.XHGG,S.SCCJ,S.JLDW,sum(M.SL),sum(M.JE),sum(M.XSCB),sum(M.XSML) from "
        "XSD_ZB Z,XSD_MX M,BM_WLDW W,BM_SP S where Z.ID=M.ID and Z.DWBM=W.BM and M.SPBM=S.BM and "
        "Z.SH='T' and Z.RQ between ? and ? group by S.BM,S.MC,S.XHGG,S.SCCJ,S.JLDW",
        SqlArgs(kRange));
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandGoodsAggregate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet demo;
  if (!demo.open()) {
    std::fprintf(stderr, "the demonstration account set could not be made\n");
    return 1;
  }
  Pub_DLMC = QStringLiteral("admin");
  // Must come after open(), which provides the account set, and before the benchmarks, which only
  // read the data.
  FillSales(DM().MainConnection);
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  // The last argument is the goal the ratio is held against.
  rep.printRatio("BM_SalesSummaryByCustomer", "BM_HandCustomerAggregate", 2.0);
  rep.printRatio("BM_SalesDetailByGoods", "BM_HandGoodsAggregate", 2.0);
  return 0;
}
