// DataSet against plain Qt SQL on the same SQLite file: opening 100,000 goods-like rows
// (goal: within 2x of a QSqlQuery loop) and writing 10,000 edited rows in one transaction
// (goal: within 1.5x of hand-written prepared updates); and a report's result rows built
// in memory: appending 100,000 rows of the same 20 fields (goal: within 1.5x of opening
// them from the query). The ratios print at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"

using namespace jxc;

namespace {

// Compares DataSet with hand-written Qt SQL on one shared table of 100,000 rows: reading it whole,
// building the same rows in memory, and writing back 10,000 edits. main creates and fills the
// table, publishes the connection through g_db and then runs the benchmarks, which all depend on
// that pointer. The two update benchmarks change the same rows of the same table and share a round
// counter for the values they write. The reporter collects the times, from which main prints three
// ratios against their goals.
constexpr int kRows = 100000;
constexpr int kEdits = 10000;
Database* g_db = nullptr;

void CreateGoods(Database& db) {
  db.exec(
      "create table BM_SP(BM varchar(20) COLLATE NOCASE primary key, MC varchar(60) COLLATE NOCASE,"
      " JP varchar(20), LB varchar(20), GG varchar(40), DW varchar(10), TM varchar(30),"
      " CD varchar(40), PP varchar(20), GHS varchar(20), JJ numeric(18,4), LSJ numeric(18,4),"
      " HYJ numeric(18,4), PFJ numeric(18,4), ZDJ numeric(18,4), BZQX integer, CB varchar(1),"
      " QY_FLAG varchar(1), RQ datetime, BZ varchar(250))");
  // One transaction around all the inserts; otherwise SQLite would commit each of the 100,000 rows
  // by itself.
  Transaction tx(db);
  QSqlQuery q = db.prepare("insert into BM_SP values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  for (int i = 0; i < kRows; ++i) {
    // Padded to eight digits, so 42 becomes 00000042 and text order equals numeric order. The
    // range condition in BM_DataSetApplyUpdates relies on this.
    const QString bm = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
    db.execPrepared(q, {bm,
                        QStringLiteral("商品名称%1").arg(i),
                        QStringLiteral("SPMC%1").arg(i),
                        QStringLiteral("01%1").arg(i % 50),
                        QStringLiteral("500ml"),
                        QStringLiteral("瓶"),
                        QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                        QStringLiteral("产地"),
                        QStringLiteral("品牌"),
                        QStringLiteral("10001"),
                        1.25 + i % 100,
                        2.5 + i % 100,
                        2.3 + i % 100,
                        2.1 + i % 100,
                        1.5,
                        i % 365,
                        QStringLiteral("N"),
                        QStringLiteral("T"),
                        QStringLiteral("2024-01-05 10:00:00"),
                        QVariant()});
  }
  tx.commit();
}

void BM_QSqlQueryLoop(benchmark::State& state) {
  for (auto _ : state) {
    QSqlQuery q(g_db->qtDatabase());
    // Forward-only spares Qt from caching rows for moving backwards, which keeps this floor as low
    // as plain Qt SQL allows.
    q.setForwardOnly(true);
    q.exec("select * from BM_SP");
    const int n = q.record().count();
    std::vector<QVariant> keep;
    // Room for 100,000 x 20 = 2,000,000 values up front, so that growing the vector does not count
    // against the floor.
    keep.reserve(size_t(kRows) * size_t(n));
    while (q.next())
      for (int i = 0; i < n; ++i) keep.push_back(q.value(i));
    benchmark::DoNotOptimize(keep.data());
  }
}
BENCHMARK(BM_QSqlQueryLoop)->Unit(benchmark::kMillisecond);

void BM_DataSetOpen(benchmark::State& state) {
  for (auto _ : state) {
    DataSet ds(g_db);
    ds.open("select * from BM_SP");
    benchmark::DoNotOptimize(ds.recordCount());
  }
}
BENCHMARK(BM_DataSetOpen)->Unit(benchmark::kMillisecond);

// The 20 fields of BM_SP declared in memory; every value set through setValue and posted.
void BM_InMemoryAppend(benchmark::State& state) {
  std::vector<Field> fields;
  {
    DataSet shape(g_db);
    // The condition is false for each row, so the query yields the field definitions of BM_SP
    // without any data. The block closes this dataset before the timing starts.
    shape.open("select * from BM_SP where 1=0");
    for (int i = 0; i < shape.fieldCount(); ++i) {
      const Field& f = shape.field(i);
      fields.push_back(DeclaredField(f.name, f.kind, f.size, f.scale));
    }
  }
  const QDateTime rq(QDate(2024, 1, 5), QTime(10, 0));
  for (auto _ : state) {
    DataSet ds;
    ds.createInMemory(fields);
    for (int i = 0; i < kRows; ++i) {
      // One append and one post per row, with the fields addressed by index in the column order of
      // BM_SP. Field 19, BZ, is not set, matching the null that CreateGoods stores there.
      ds.append();
      ds.setValue(0, QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
      ds.setValue(1, QStringLiteral("商品名称%1").arg(i));
      ds.setValue(2, QStringLiteral("SPMC%1").arg(i));
      ds.setValue(3, QStringLiteral("01%1").arg(i % 50));
      ds.setValue(4, QStringLiteral("500ml"));
      ds.setValue(5, QStringLiteral("瓶"));
      ds.setValue(6, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
      ds.setValue(7, QStringLiteral("产地"));
      ds.setValue(8, QStringLiteral("品牌"));
      ds.setValue(9, QStringLiteral("10001"));
      ds.setValue(10, 1.25 + i % 100);
      ds.setValue(11, 2.5 + i % 100);
      ds.setValue(12, 2.3 + i % 100);
      ds.setValue(13, 2.1 + i % 100);
      ds.setValue(14, 1.5);
      ds.setValue(15, i % 365);
      ds.setValue(16, QStringLiteral("N"));
      ds.setValue(17, QStringLiteral("T"));
      ds.setValue(18, rq);
      ds.post();
    }
    benchmark::DoNotOptimize(ds.sum("LSJ"));
  }
}
BENCHMARK(BM_InMemoryAppend)->Unit(benchmark::kMillisecond);

// Raised once per round by both update benchmarks, so each round writes values that differ from
// the round before: round 1 writes LSJ 4.5 and BZ 改1, round 2 writes 5.5 and 改2.
int g_round = 0;

// Each round of the two updates starts with an empty WAL, so that neither pays a checkpoint
// of the other's pages.
void EmptyWal() { g_db->exec("pragma wal_checkpoint(TRUNCATE)"); }

void BM_HandPreparedUpdates(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    EmptyWal();
    state.ResumeTiming();
    ++g_round;
    // The timed part covers preparing the statement, the 10,000 updates and the commit. The
    // DataSet benchmark likewise times its transaction from beginning to commit.
    Transaction tx(*g_db);
    QSqlQuery q = g_db->prepare("update BM_SP set LSJ=?, BZ=? where BM=?");
    for (int i = 0; i < kEdits; ++i)
      g_db->execPrepared(q, {3.5 + g_round, QStringLiteral("改%1").arg(g_round),
                             QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))});
    tx.commit();
  }
}
BENCHMARK(BM_HandPreparedUpdates)->Unit(benchmark::kMillisecond);

void BM_DataSetApplyUpdates(benchmark::State& state) {
  DataSet ds(g_db);
  // The bound is 00010000, so the rows are 00000000 to 00009999: the same 10,000 that the
  // hand-written loop updates.
  ds.open("select * from BM_SP where BM<? order by BM",
          {QStringLiteral("%1").arg(kEdits, 8, 10, QLatin1Char('0'))});
  for (auto _ : state) {
    state.PauseTiming();
    ++g_round;
    {
      // Held only while the rows are edited; the inner block ends it before the timed write.
      DataSet::DisableControls quiet(ds);
      // The edits are made and posted with the timer paused, because the goal concerns writing
      // them to the database, not typing them in.
      for (ds.first(); !ds.eof(); ds.next()) {
        ds.setValue("LSJ", 3.5 + g_round);
        ds.setValue("BZ", QStringLiteral("改%1").arg(g_round));
        ds.post();
      }
    }
    EmptyWal();
    state.ResumeTiming();
    Transaction tx(*g_db);
    ds.applyUpdates("BM_SP", "BM");
    tx.commit();
    // Comes after tx.commit, so the dataset is told that its updates are done once the database
    // has them. The next round edits the same open dataset again.
    ds.commitUpdates();
  }
}
BENCHMARK(BM_DataSetApplyUpdates)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::ScratchDatabase scratch("bench.db");
  Database& db = scratch.db;
  CreateGoods(db);
  // Must be set before the run, since the benchmark functions reach the database through it.
  g_db = &db;
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  auto ratio = [&](const char* a, const char* b, double goal) {
    // For example 30 ms against 20 ms gives 1.50x, which passes a goal of 1.5 because the limit
    // itself counts as ok. A ratio of zero or less prints nothing.
    const double r = rep.ratio(a, b);
    if (r <= 0) return;
    std::printf("%-24s / %-24s = %.2fx (goal <= %.1fx) %s\n", a, b, r, goal,
                r <= goal ? "ok" : "OVER");
  };
  std::printf("\n");
  ratio("BM_DataSetOpen", "BM_QSqlQueryLoop", 2.0);
  ratio("BM_DataSetApplyUpdates", "BM_HandPreparedUpdates", 1.5);
  // The in-memory build is held against DataSet's own open, not against the QSqlQuery loop.
  ratio("BM_InMemoryAppend", "BM_DataSetOpen", 1.5);
  return 0;
}
