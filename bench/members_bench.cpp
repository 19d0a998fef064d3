// A page of the members window and of the card list on 100,000 members, each with a card,
// against the plain SQL one page needs (its rows and its record count, written by hand):
// goal within 10x for the first and for a deep page; neither loads the whole table.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "sales/MemberCards.h"
#include "sales/MemberList.h"

using namespace jxc;

namespace {

constexpr int kMembers = 100000;
// The hand-written queries spell the same 50 as "top 50", so a change here has to be made there
// too, or the two sides would fetch pages of different size.
constexpr int kPageSize = 50;

// Both inserts are prepared once and run 100,000 times inside one transaction, so SQLite commits
// once instead of once per row. If an insert throws, commit() is not reached.
void Prepare(Database& db) {
  Transaction tx(db);
  QSqlQuery m = db.prepare(
      "insert into BM_WLDW (BM,MC,DWLX,SR,HYJB,SYJG,SYZK,QY_FLAG,JP) values "
      "(?,?,2,'1990-01-01','1','会员价',100,'T','HY')");
  QSqlQuery c = db.prepare(
      "insert into HY_CARD (CARD,KHBM,KHMC,STATE,FKRQ,YXQZ) values "
      "(?,?,?,'在用','2024-01-01 00:00:00','2030-01-01 00:00:00')");
  for (int i = 0; i < kMembers; ++i) {
    // Padding to six digits keeps the codes equally long, so ordering by the text BM is also
    // numeric order: i = 42 gives 3000042, and its card is K3000042.
    const QString code = QStringLiteral("3%1").arg(i, 6, 10, QLatin1Char('0'));
    const QString name = QStringLiteral("会员%1").arg(i);
    db.execPrepared(m, {code, name});
    db.execPrepared(c, {QStringLiteral("K") + code, code, name});
  }
  tx.commit();
}

// The floor for a members page: its rows plus the count that a pager needs. DWLX=2 and QY_FLAG='T'
// are the values Prepare() stores, so its 100,000 members pass the filter.
void BM_OneMembersPage(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        db.query("select top 50 * from BM_WLDW where DWLX=2 and QY_FLAG=? order by BM", {"T"}));
    benchmark::DoNotOptimize(
        db.scalar("select count(*) from BM_WLDW where DWLX=2 and QY_FLAG=?", {"T"}));
  }
}
BENCHMARK(BM_OneMembersPage)->Unit(benchmark::kMillisecond);

void BM_OneCardsPage(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.query(
        "select top 50 C.*,B.MC from HY_CARD C,BM_WLDW B where C.KHBM=B.BM order by C.CARD"));
    benchmark::DoNotOptimize(
        db.scalar("select count(*) from HY_CARD C,BM_WLDW B where C.KHBM=B.BM"));
  }
}
BENCHMARK(BM_OneCardsPage)->Unit(benchmark::kMillisecond);

void BM_MembersWindowPage(benchmark::State& state) {
  MemberList l;
  l.open();
  l.page.pageSize = kPageSize;
  // The benchmark argument is the page number. Page 1000 of 50 rows ends at row 50,000, well
  // inside the 100,000 members, so the deep page is still a full one.
  l.page.page = int(state.range(0));
  for (auto _ : state) {
    l.runQuery();
    // A page with fewer rows would be cheaper to load and make the ratio look better than it is,
    // so the run is reported as an error instead.
    if (l.query.recordCount() != kPageSize) state.SkipWithError("short page");
  }
}
BENCHMARK(BM_MembersWindowPage)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CardListPage(benchmark::State& state) {
  MemberCardList l;
  l.page.pageSize = kPageSize;
  // The list gets its connection here, before the first showCardInfo() in the loop.
  l.list.setDatabase(&DM().MainConnection);
  l.page.page = int(state.range(0));
  for (auto _ : state) {
    l.showCardInfo();
    if (l.list.recordCount() != kPageSize) state.SkipWithError("short page");
  }
}
BENCHMARK(BM_CardListPage)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet accountSet;
  if (!accountSet.open()) return 1;
  Pub_DLMC = QStringLiteral("admin");
  Pub_Today = QDate(2024, 3, 6);
  // Rows are added only after the account set is open, and before any benchmark runs, because the
  // benchmarks themselves insert nothing.
  Prepare(DM().MainConnection);

  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  // Google Benchmark appends the argument to the name, hence "/1" and "/1000". Both pages are held
  // against the same first-page floor, so the deep page gets no allowance for its offset.
  const std::pair<const char*, const char*> pairs[] = {
      {"BM_MembersWindowPage/1", "BM_OneMembersPage"},
      {"BM_MembersWindowPage/1000", "BM_OneMembersPage"},
      {"BM_CardListPage/1", "BM_OneCardsPage"},
      {"BM_CardListPage/1000", "BM_OneCardsPage"}};
  for (const auto& [name, floor] : pairs) {
    const double r = rep.ratio(name, floor);
    if (r > 0)
      std::printf("%-26s / %-18s = %.2fx (goal < 10x) %s\n", name, floor, r,
                  r < 10 ? "ok" : "OVER");
  }
  FreeDM();
  return 0;
}
