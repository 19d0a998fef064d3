// The goods master's and the partners' lists with 100,000 goods and 100,000 partners, page
// size 20: opening (one page and its count) and flipping pages (next, prior, last), each
// against the indexed page query of 20 rows it cannot beat (plus the count query when
// opening). Goal: below 5x. And the same lists without pages (page size 0, every row):
// opening, a filter keystroke and a category click against the same floors (goal < 5x).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/db/Transaction.h"
#include "maintenance/ZT_CreateDB.h"
#include "master/GoodsList.h"
#include "master/PartnerList.h"

using namespace jxc;

namespace {

// Times the goods and partner lists directly, without their windows, against hand-written queries
// for the same kind of page. main creates a demo account set, opens it as the main connection and
// refills both tables with 100,000 rows each; the lists and the floor queries then read the same
// data through db(). Opening and flipping run with 20 rows a page, and a second group runs with
// page size 0, alternating filters or categories. Each list result is finally divided by the floor
// that carries a comparable condition.
constexpr int kRows = 100000;
constexpr int kPage = 20;

Database& db() { return DM().MainConnection; }

void fill() {
  // Covers the deletes and all 200,000 inserts, so SQLite commits once instead of once per row.
  Transaction tx(db());
  db().exec(QStringLiteral("delete from BM_SP"));
  db().exec(QStringLiteral("delete from BM_WLDW"));
  for (int i = 1; i <= kRows; ++i) {
    // Six digits, enough for the largest number, 100000. For i = 42 the goods code is 01000042 and
    // the partner code 1000042, and both sort as text in numeric order.
    const QString n = QString::number(i).rightJustified(6, QLatin1Char('0'));
    // Each seventh goods row gets QY_FLAG F, which makes 14,285 of the 100,000. All of them have
    // category 01.
    db().exec(QStringLiteral("insert into BM_SP (BM,MC,LB,JP,QY_FLAG) values (?,?,?,?,?)"),
              {QStringLiteral("01") + n, QStringLiteral("商品") + n, QStringLiteral("01"),
               QStringLiteral("SP"), i % 7 ? QStringLiteral("T") : QStringLiteral("F")});
    // All partners are of kind 1, the kind the partner benchmarks ask for, so their lists hold the
    // full 100,000.
    db().exec(QStringLiteral("insert into BM_WLDW (BM,MC,DWLX,JP,QY_FLAG) values (?,?,1,?,'T')"),
              {QStringLiteral("1") + n, QStringLiteral("单位") + n, QStringLiteral("DW")});
  }
  tx.commit();
}

// The floor: one indexed page of 20 rows after a key.
void BM_PageQuery(benchmark::State& state) {
  // The key is in the middle of the table, so the rows read are 01050001 to 01050020.
  for (auto _ : state) {
    const QueryResult r =
        db().query(QStringLiteral("select top 20 * from BM_SP where BM>? order by BM"),
                   {QStringLiteral("01050000")});
    benchmark::DoNotOptimize(r.rows.size());
  }
}
BENCHMARK(BM_PageQuery)->Unit(benchmark::kMillisecond);

void BM_PageQueryAndCount(benchmark::State& state) {
  for (auto _ : state) {
    // No key is needed for the first page, which is what an opened list shows.
    const QueryResult r = db().query(QStringLiteral("select top 20 * from BM_SP order by BM"));
    benchmark::DoNotOptimize(r.rows.size());
    benchmark::DoNotOptimize(db().scalar(QStringLiteral("select count(*) from BM_SP")).toInt());
  }
}
BENCHMARK(BM_PageQueryAndCount)->Unit(benchmark::kMillisecond);

// The floors of a filter keystroke and a category click: one page and the count under
// the same condition.
void BM_NamePageQueryAndCount(benchmark::State& state) {
  // Matches the names 商品010000 to 商品019999, which is 10,000 goods. The leading % rules out an
  // index search on the name, so the count has to test the names one after another.
  const QString like = QStringLiteral("%商品01%");
  for (auto _ : state) {
    const QueryResult r = db().query(
        QStringLiteral("select top 20 * from BM_SP where MC like ? order by BM"), {like});
    benchmark::DoNotOptimize(r.rows.size());
    benchmark::DoNotOptimize(
        db().scalar(QStringLiteral("select count(*) from BM_SP where MC like ?"), {like}).toInt());
  }
}
BENCHMARK(BM_NamePageQueryAndCount)->Unit(benchmark::kMillisecond);

void BM_CategoryPageQueryAndCount(benchmark::State& state) {
  for (auto _ : state) {
    // All goods are in category 01, so the condition excludes none and the count runs over the
    // full 100,000.
    const QueryResult r = db().query(
        QStringLiteral("select top 20 * from BM_SP where LB like ? order by BM"), {"01%"});
    benchmark::DoNotOptimize(r.rows.size());
    benchmark::DoNotOptimize(
        db().scalar(QStringLiteral("select count(*) from BM_SP where LB like ?"), {"01%"}).toInt());
  }
}
BENCHMARK(BM_CategoryPageQueryAndCount)->Unit(benchmark::kMillisecond);

// The partners' floor carries their kind condition.
void BM_KindPageQuery(benchmark::State& state) {
  for (auto _ : state) {
    // Starts after partner 50,000, whose code is 1050000, to match the goods floor's position in
    // the middle.
    const QueryResult r =
        db().query(QStringLiteral("select top 20 * from BM_WLDW where DWLX=? and BM>? order by BM"),
                   {1, QStringLiteral("1050000")});
    benchmark::DoNotOptimize(r.rows.size());
  }
}
BENCHMARK(BM_KindPageQuery)->Unit(benchmark::kMillisecond);

void BM_KindPageQueryAndCount(benchmark::State& state) {
  for (auto _ : state) {
    const QueryResult r =
        db().query(QStringLiteral("select top 20 * from BM_WLDW where DWLX=? order by BM"), {1});
    benchmark::DoNotOptimize(r.rows.size());
    benchmark::DoNotOptimize(
        db().scalar(QStringLiteral("select count(*) from BM_WLDW where DWLX=?"), {1}).toInt());
  }
}
BENCHMARK(BM_KindPageQueryAndCount)->Unit(benchmark::kMillisecond);

void BM_GoodsListOpen(benchmark::State& state) {
  for (auto _ : state) {
    // A new list in each iteration, so nothing read by an earlier one can shorten the opening.
    GoodsList list;
    list.pages.pageSize = kPage;
    list.load();
  }
}
BENCHMARK(BM_GoodsListOpen)->Unit(benchmark::kMillisecond);

// Next, prior and last from the middle, averaged per flip.
template <class List, class Load>
void flips(benchmark::State& state, List& list, Load load) {
  // The page size must be set before the first load, and the middle page follows from it: 100,000
  // / 20 / 2 = 2500.
  list.pages.pageSize = kPage;
  list.pages.page = kRows / kPage / 2;
  load();
  // Taken from the list after loading instead of from the formula, so the flips start from the
  // page the list is really on.
  const int middle = list.pages.page;
  for (auto _ : state) {
    // Three timed loads per iteration: page 2501, back to 2500, then the last page, 5000.
    list.pages.page = middle + 1;
    load();
    list.pages.page = middle;
    load();
    list.pages.page = list.pages.pageCount;
    load();
    // The way back from the last page is a preparation for the next iteration and not one of the
    // three flips, so the timer stands still.
    state.PauseTiming();
    list.pages.page = middle;
    list.query.close();  // back to the middle by the scan, outside the timing
    load();
    state.ResumeTiming();
  }
  // Makes the items per second count single flips. The time per iteration still covers three,
  // which is why main divides by 3.
  state.SetItemsProcessed(state.iterations() * 3);
}

void BM_GoodsListFlip(benchmark::State& state) {
  GoodsList list;
  // The load step is passed in because the goods list reloads through load and the partner list
  // through showInfo.
  flips(state, list, [&] { list.load(); });
}
BENCHMARK(BM_GoodsListFlip)->Unit(benchmark::kMillisecond);

void BM_PartnerListOpen(benchmark::State& state) {
  for (auto _ : state) {
    PartnerList list;
    list.pages.pageSize = kPage;
    // The page size is set first, since choosing the kind is the last step of this opening and no
    // separate load follows.
    list.setKind(QStringLiteral("1"));
  }
}
BENCHMARK(BM_PartnerListOpen)->Unit(benchmark::kMillisecond);

void BM_PartnerListFlip(benchmark::State& state) {
  PartnerList list;
  // Assigned as a plain field here, leaving the first load to flips, which sets the page size and
  // page beforehand.
  list.kind = QStringLiteral("1");
  flips(state, list, [&] { list.showInfo(); });
}
BENCHMARK(BM_PartnerListFlip)->Unit(benchmark::kMillisecond);

// Page size 0 (every row, the default): the rows come block by block as the grid scrolls,
// so an open, a filter keystroke and a category click read one block.
void BM_GoodsListOpenEveryRow(benchmark::State& state) {
  for (auto _ : state) {
    GoodsList list;
    list.pages.pageSize = 0;
    list.load();
    benchmark::DoNotOptimize(list.query.recordCount());
  }
}
BENCHMARK(BM_GoodsListOpenEveryRow)->Unit(benchmark::kMillisecond);

void BM_GoodsListKeystrokeEveryRow(benchmark::State& state) {
  GoodsList list;
  list.pages.pageSize = 0;
  list.filterItem = QStringLiteral("名称");
  int k = 0;
  for (auto _ : state) {
    // Typing one more digit and deleting it again: 商品01 fits 10,000 names and 商品012 fits 1,000.
    // Alternating them gives each load a changed filter.
    list.filterText = (++k % 2) ? QStringLiteral("商品01") : QStringLiteral("商品012");
    list.load();
    benchmark::DoNotOptimize(list.query.recordCount());
  }
}
BENCHMARK(BM_GoodsListKeystrokeEveryRow)->Unit(benchmark::kMillisecond);

void BM_GoodsListCategoryEveryRow(benchmark::State& state) {
  GoodsList list;
  list.pages.pageSize = 0;
  int k = 0;
  for (auto _ : state) {
    // Switches between category 01 and %, so that two loads in a row never ask for the same
    // category. Both cover the same goods, as all are in 01.
    list.node.key = (++k % 2) ? QStringLiteral("01") : QStringLiteral("%");
    list.load();
    benchmark::DoNotOptimize(list.query.recordCount());
  }
}
BENCHMARK(BM_GoodsListCategoryEveryRow)->Unit(benchmark::kMillisecond);

void BM_PartnerListOpenEveryRow(benchmark::State& state) {
  for (auto _ : state) {
    PartnerList list;
    list.pages.pageSize = 0;
    list.setKind(QStringLiteral("1"));
    benchmark::DoNotOptimize(list.query.recordCount());
  }
}
BENCHMARK(BM_PartnerListOpenEveryRow)->Unit(benchmark::kMillisecond);

void BM_PartnerListKeystrokeEveryRow(benchmark::State& state) {
  PartnerList list;
  list.pages.pageSize = 0;
  list.kind = QStringLiteral("1");
  list.filterItem = QStringLiteral("名称");
  int k = 0;
  for (auto _ : state) {
    // As with the goods, the shorter text fits 10,000 partner names and the longer one 1,000.
    list.filterText = (++k % 2) ? QStringLiteral("单位01") : QStringLiteral("单位012");
    list.showInfo();
    benchmark::DoNotOptimize(list.query.recordCount());
  }
}
BENCHMARK(BM_PartnerListKeystrokeEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Windows);
  QTemporaryDir dir;
  Catalogue cat;
  LoadShippedCatalogue(&cat, nullptr);
  AccountSetFileOptions opt;
  opt.demo = true;
  opt.shareDataFolder = bench::ShippedShareData();
  const QString file = dir.filePath(QStringLiteral("lists.mdb"));
  if (!CreateAccountSetFile(file, cat, opt).ok) return 1;
  // db() is the main connection, so it must be opened on the new file before fill and the lists
  // use it.
  db().openSqlite(file, false);
  ResetAccountCatalogue();
  fill();
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  auto ratio = [&](const char* a, const char* b, double perItem) {
    // Brings the time down to one page load. Flips of 6 ms against a page query of 1 ms give 6,
    // and divided by 3 that is 2.00x, within the goal.
    const double r = rep.ratio(a, b) / perItem;
    if (r <= 0) return;
    std::printf("%-20s / %-22s = %.2fx (goal < 5x) %s\n", a, b, r, r < 5 ? "ok" : "OVER");
  };
  ratio("BM_GoodsListOpen", "BM_PageQueryAndCount", 1);
  ratio("BM_GoodsListFlip", "BM_PageQuery", 3);
  ratio("BM_PartnerListOpen", "BM_KindPageQueryAndCount", 1);
  ratio("BM_PartnerListFlip", "BM_KindPageQuery", 3);
  ratio("BM_GoodsListOpenEveryRow", "BM_PageQueryAndCount", 1);
  ratio("BM_GoodsListKeystrokeEveryRow", "BM_NamePageQueryAndCount", 1);
  ratio("BM_GoodsListCategoryEveryRow", "BM_CategoryPageQueryAndCount", 1);
  ratio("BM_PartnerListOpenEveryRow", "BM_KindPageQueryAndCount", 1);
  // The floor here has the kind condition but no name filter, so the cost of searching the names
  // counts fully against the list.
  ratio("BM_PartnerListKeystrokeEveryRow", "BM_KindPageQueryAndCount", 1);
  // Called while dir still exists, because the database file lies in that folder and the folder is
  // removed when main returns.
  FreeDM();
  return 0;
}
