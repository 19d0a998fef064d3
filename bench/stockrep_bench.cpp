// Stock reports on one SQLite file: the stock analysis over 1,000,000 document lines
// (receipts and sales) of 100,000 goods against one hand-written aggregate of the same
// figures (goal < 2x), and the stock summary over 100,000 goods with stock in 5
// warehouses against one grouped query (goal < 2x). Ratios print at the end.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "reports/StockReports.h"

using namespace jxc;

namespace {

// Each of the two filled kinds takes half of the lines: 1,000,000 / 2 / 10 gives 50,000 documents
// with 500,000 lines.
constexpr int kLines = 1000000;
constexpr int kGoods = 100000;
constexpr int kPerDoc = 10;
constexpr int kWarehouses = 5;
// Points to the scratch database owned by main, which sets it before the benchmarks run; they have
// no other way to reach it.
Database* g_db = nullptr;

// Pads with zeros to eight digits, 42 giving 00000042. Goods, stock rows and document lines all
// take their codes from here, so the joins match.
QString Code(int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); }

void CreateTables(Database& db) {
  db.exec(
      "create table BM_SP(BM varchar(30) COLLATE NOCASE primary key, MC varchar(50), XHGG "
      "varchar(50), SCCJ varchar(50), FJTX varchar(50), PPMC varchar(20), JLDW varchar(10), LSJ "
      "numeric, HYJ numeric, HWBH varchar(10), TM varchar(50), JP varchar(30), CB_FLAG "
      "varchar(1), LB varchar(10), PPBM varchar(5))");
  db.exec(
      "create table KC_KCDTB(CKBM varchar(10), SPBM varchar(30) COLLATE NOCASE, PH varchar(10), "
      "SCRQ datetime, BZQZ datetime, KCSL numeric, KCJE numeric, CBJJ numeric, primary "
      "key(CKBM,SPBM,PH))");
  db.exec("create index INDEX_KC_KCDTB_SPBM on KC_KCDTB(SPBM)");
  // Every kind gets the same tables and indexes, but only RKD and XSD receive rows below; the
  // others stay empty.
  const char* kinds[] = {"XSD", "XTD", "RKD", "THD", "QCKCD", "CLD", "ASS", "BYD", "BSD", "PDD"};
  for (const char* k : kinds) {
    const QString K = QString::fromLatin1(k);
    db.exec("create table " + K +
            "_ZB(ID varchar(16) COLLATE NOCASE primary key, RQ datetime, CKBM varchar(10), SH "
            "varchar(1), SPBM varchar(30), SL numeric, JE numeric)");
    db.exec("create table " + K +
            "_MX(ID varchar(16) COLLATE NOCASE, XH int, SPBM varchar(30) COLLATE NOCASE, SL "
            "numeric, JE numeric, XSCB numeric, primary key(ID,XH))");
    db.exec("create index INDEX_" + K + "_ZB_SH_RQ on " + K + "_ZB(SH,RQ)");
    db.exec("create index INDEX_" + K + "_MX_SPBM_ID on " + K + "_MX(SPBM,ID)");
  }
  // One transaction holds all 1.7 million inserts. Without it SQLite would commit after each
  // insert and the set-up would take far longer.
  Transaction tx(db);
  QSqlQuery g = db.prepare(
      "insert into BM_SP (BM,MC,JLDW,LSJ,HYJ,CB_FLAG,LB) values(?,?,'个',5,4.5,'M','01')");
  QSqlQuery k = db.prepare("insert into KC_KCDTB values(?,?,'',null,null,?,?,2)");
  for (int i = 0; i < kGoods; ++i) {
    db.execPrepared(g, {Code(i), QStringLiteral("商品%1").arg(i)});
    // Warehouse w gets quantity 1+w and amount 2+2w, which is the quantity times the price 2. Over
    // the five warehouses each goods sums to quantity 15 and amount 30.
    for (int w = 0; w < kWarehouses; ++w)
      db.execPrepared(k, {QStringLiteral("0%1").arg(w + 1), Code(i), 1.0 + w, 2.0 + 2 * w});
  }
  for (const char* kind : {"RKD", "XSD"}) {
    const QString K = QString::fromLatin1(kind);
    QSqlQuery z = db.prepare("insert into " + K + "_ZB (ID,RQ,CKBM,SH) values(?,?,'01','T')");
    QSqlQuery m = db.prepare("insert into " + K + "_MX values(?,?,?,?,?,?)");
    const int docs = kLines / 2 / kPerDoc;
    // Dates cycle through 360 days, from 2024-01-01 to 2024-12-25. The goods index wraps after
    // 10,000 documents, so each goods stands on five lines per kind; goods 0 is in documents 0,
    // 10000, 20000, 30000 and 40000.
    for (int d = 0; d < docs; ++d) {
      const QString id = K + Code(d);
      db.execPrepared(z, {id, QDate(2024, 1, 1).addDays(d % 360).toString("yyyy-MM-dd") +
                                  QStringLiteral(" 10:00:00")});
      for (int l = 0; l < kPerDoc; ++l)
        db.execPrepared(m, {id, l + 1, Code((d * kPerDoc + l) % kGoods), 2.0, 6.0, 5.0});
    }
  }
  tx.commit();
  // Comes after the load, so that the planner statistics describe the full tables.
  db.exec("analyze");
}

void BM_StockAnalysis(benchmark::State& state) {
  DataSet result;
  CreateStockAnalysisResult(result);
  for (auto _ : state) {
    // A fresh run object for each pass carries no movements over from the pass before; the result
    // dataset is laid out once, outside the timing.
    MovementRun run;
    run.from = QDate(2024, 6, 1);
    run.to = QDate(2024, 12, 31);
    QString err;
    RunMovements(*g_db, run, nullptr, &err);
    FillStockAnalysis(*g_db, run, result, false, 2, 2, &err);
    benchmark::DoNotOptimize(result.recordCount());
  }
}
BENCHMARK(BM_StockAnalysis)->Unit(benchmark::kMillisecond);

// The same figures by hand: opening (movements before the start) and the period's
// increases and decreases per goods, in one query over both kinds.
void BM_HandMovementAggregate(benchmark::State& state) {
  for (auto _ : state) {
    // Sales enter negated, so the sign of S tells them from receipts. Goods 0 has documents on day
    // offsets 0, 280, 200, 120 and 40, and June 1 is offset 152: three lie before it, so the
    // opening is 6-6=0, and two inside, so increases and decreases are 4 each. RQ is compared as
    // text, which works because the date parts have a fixed width.
    const QueryResult q = g_db->query(
        "select SPBM,sum(case when RQ<:a then S else 0 end),sum(case when RQ>=:a and S>0 then S "
        "else 0 end),sum(case when RQ>=:a and S<0 then -S else 0 end) from ("
        "select M.SPBM,Z.RQ,M.SL as S from RKD_ZB Z,RKD_MX M where Z.ID=M.ID and Z.SH='T' and "
        "Z.RQ<=:b union all select M.SPBM,Z.RQ,-M.SL from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and "
        "Z.SH='T' and Z.RQ<=:b) group by SPBM",
        QVariantMap{{"a", QStringLiteral("2024-06-01 00:00:00")},
                    {"b", QStringLiteral("2024-12-31 23:59:59")}});
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandMovementAggregate)->Unit(benchmark::kMillisecond);

void BM_StockSummary(benchmark::State& state) {
  DataSet ds(g_db);
  StockListRequest r;
  r.detail = false;
  for (auto _ : state) {
    ds.open(StockListSql(r));
    const StockTotals t = ComputeStockTotals(ds, 2);
    benchmark::DoNotOptimize(t.amount);
  }
}
BENCHMARK(BM_StockSummary)->Unit(benchmark::kMillisecond);

void BM_GroupedStockQuery(benchmark::State& state) {
  for (auto _ : state) {
    // Folds 500,000 stock rows into 100,000 groups; the KCSL test drops none here, since the
    // quantities start at 1.
    const QueryResult q = g_db->query(
        "select S.BM,S.MC,sum(K.KCSL),sum(K.KCJE) from KC_KCDTB K,BM_SP S where K.SPBM=S.BM and "
        "K.KCSL<>0 group by S.BM,S.MC");
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_GroupedStockQuery)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  Pub_DLMC = QStringLiteral("admin");
  bench::ScratchDatabase scratch("stockrep.db");
  CreateTables(scratch.db);
  g_db = &scratch.db;
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  rep.printRatio("BM_StockAnalysis", "BM_HandMovementAggregate", 2.0);
  rep.printRatio("BM_StockSummary", "BM_GroupedStockQuery", 2.0);
  return 0;
}
