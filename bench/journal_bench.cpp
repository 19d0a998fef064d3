// The sales journal and the document finder over 1,000,000 sales lines (100,000 documents,
// 1,000 goods) of a demo account set: the first block shown, as the windows do it, against
// one page query of the same statement (goal < 10x; neither reads every row); the footer
// totals, which the windows read on a connection of their own after the rows are shown,
// against one hand-written sum over the lines (goal < 2x: the totals also join the goods and
// categories). Ratios print at the end.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/Transaction.h"
#include "reports/DocumentFinder.h"
#include "reports/Journals.h"
#include "reports/ResultTotalsReader.h"

using namespace jxc;

namespace {

constexpr int kDocs = 100000;
constexpr int kPerDoc = 10;
constexpr int kGoods = 1000;
constexpr int kBlock = 200;

void FillSales(Database& db) {
  Transaction tx(db);
  for (int i = 0; i < kGoods; ++i)
    db.exec("insert into BM_SP (BM,MC,LB,JLDW,CB_FLAG,QY_FLAG) values (?,?,'0101','个','M','T')",
            {bench::BenchGoodsCode(i), QStringLiteral("测试商品%1").arg(i)});
  QSqlQuery z = db.prepare(
      "insert into XSD_ZB (ID,RQ,CKBM,CKMC,DWBM,DWMC,SH,ZSL,ZJE,WJS) values "
      "(?,?,'01','总仓','K1','客户','T',?,?,0)");
  QSqlQuery m = db.prepare(
      "insert into XSD_MX (ID,XH,SPBM,SPMC,JLDW,SL,YJ,ZK,DJ,JE,ZKJE,CBJJ,XSCB,XSML) values "
      "(?,?,?,?,'个',2,5,100,5,10,0,3,6,4)");
  for (int d = 0; d < kDocs; ++d) {
    const QString id = QStringLiteral("XS%1").arg(d, 8, 10, QLatin1Char('0'));
    const QString rq =
        QDate(2024, 1, 1).addDays(d % 360).toString("yyyy-MM-dd") + QStringLiteral(" 10:00:00");
    db.execPrepared(z, {id, rq, 2.0 * kPerDoc, 10.0 * kPerDoc});
    for (int l = 0; l < kPerDoc; ++l) {
      const int g = (d * kPerDoc + l) % kGoods;
      db.execPrepared(m,
                      {id, l + 1, bench::BenchGoodsCode(g), QStringLiteral("测试商品%1").arg(g)});
    }
  }
  tx.commit();
  db.exec("analyze");
}

SqlStatement Journal() {
  JournalCriteria c;
  c.kind = JournalKind::Sales;
  c.from = {2024, 1, 1};
  c.to = {2024, 12, 31};
  return JournalSearch(c);
}

SqlStatement Finder() {
  FinderCriteria c;
  c.table = QStringLiteral("XSD_ZB");
  c.from = {2024, 1, 1};
  c.to = {2024, 12, 31};
  c.goods = bench::BenchGoodsCode(7);
  return FinderSearch(c, FinderLayoutFor(c.table));
}

// What the window shows first: the first block of the result.
template <class Statement>
void FirstBlock(benchmark::State& state, const Statement& st) {
  for (auto _ : state) {
    DataSet ds(&DM().MainConnection);
    ds.setFetchBlock(kBlock);
    ds.open(st.sql, st.args);
    benchmark::DoNotOptimize(ds.recordCount());
  }
}

template <class Statement>
void PageQuery(benchmark::State& state, const Statement& st) {
  for (auto _ : state) {
    const QueryResult r =
        DM().MainConnection.query(st.sql + QStringLiteral(" limit %1").arg(kBlock), st.args);
    benchmark::DoNotOptimize(r.rows.size());
  }
}

void BM_JournalFirstBlock(benchmark::State& state) { FirstBlock(state, Journal()); }
BENCHMARK(BM_JournalFirstBlock)->Unit(benchmark::kMillisecond);

void BM_JournalPageQuery(benchmark::State& state) { PageQuery(state, Journal()); }
BENCHMARK(BM_JournalPageQuery)->Unit(benchmark::kMillisecond);

void BM_FinderFirstBlock(benchmark::State& state) { FirstBlock(state, Finder()); }
BENCHMARK(BM_FinderFirstBlock)->Unit(benchmark::kMillisecond);

void BM_FinderPageQuery(benchmark::State& state) { PageQuery(state, Finder()); }
BENCHMARK(BM_FinderPageQuery)->Unit(benchmark::kMillisecond);

void BM_JournalTotals(benchmark::State& state) {
  const SqlStatement st = Journal();
  const QStringList sums = JournalSums(JournalKind::Sales).split(',');
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadResultTotals(DM().MainConnection, st, sums).count);
}
BENCHMARK(BM_JournalTotals)->Unit(benchmark::kMillisecond);

void BM_HandLineSums(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        DM().MainConnection
            .query("select count(*),sum(M.SL),sum(M.JE),sum(M.ZKJE),sum(M.XSCB),sum(M.XSML) from "
                   "XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.SH='T' and Z.RQ between ? and ?",
                   {QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("2024-12-31 23:59:59")})
            .rows.size());
}
BENCHMARK(BM_HandLineSums)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet set;
  if (!set.open()) {
    std::fprintf(stderr, "the demo account set could not be made\n");
    return 1;
  }
  bench::SignInBenchOperator();
  FillSales(DM().MainConnection);
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  rep.printRatio("BM_JournalFirstBlock", "BM_JournalPageQuery", 10.0);
  rep.printRatio("BM_FinderFirstBlock", "BM_FinderPageQuery", 10.0);
  rep.printRatio("BM_JournalTotals", "BM_HandLineSums", 2.0);
  return 0;
}
