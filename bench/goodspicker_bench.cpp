// The goods pickers over 100,000 goods (each with a stock row in warehouse 01): page
// flips of the picker windows (next, prior, last, first) against as many indexed page
// queries of 20 rows (goal: < 5x), and opening a window against one page query plus the
// one count query its label needs (goal: < 5x); all times in microseconds, so the ratios
// compare like with like. The goods picker without pages (page size 0, every row): opening,
// a filter keystroke and a category click against one page query plus the count (goal:
// < 5x), the rows read block by block as the grid scrolls. For comparison, the stock page grouped
// over the whole warehouse and the last page reached by the nested scan of earlier keys.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "core/settings/IniFile.h"
#include "maintenance/ZT_CreateDB.h"
#include "master/ChoiceSPForm.h"
#include "master/ChoiceSP_KCForm.h"

using namespace jxc;

namespace {

// Times the two goods picker dialogs, without and with stock, against the bare SQL that their
// pages need at least. main builds an account set in a temporary folder, opens it as the main
// connection, replaces its goods with 100,000 generated ones and installs a settings file with
// page size 20. The floor queries run directly on g_db, while the dialogs are created through
// CreateWithParams and driven by loadList. The benchmarks for unpaged lists switch the page size
// setting to 0 for their own duration. At the end report divides the times and compares them with
// the goals.
constexpr int kGoods = 100000;
Database* g_db = nullptr;

void fill(Database& db) {
  // Clears the goods and categories first, so that the counts and page positions below depend on
  // the generated rows alone.
  db.exec("delete from BM_SP");
  db.exec("delete from BM_SPLB");
  db.exec("insert into BM_SPLB (BM,MC,FL,CC,QY_FLAG) values ('01','食品','*',0,'T')");
  // A single transaction for both tables, as 200,000 separate commits would take far longer than
  // the benchmarks.
  Transaction tx(db);
  QSqlQuery sp = db.prepare(
      "insert into BM_SP (BM,TM,MC,XHGG,SCCJ,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,CZ_FLAG,DZ_FLAG,JF_FLAG,"
      "QY_FLAG,JP) values (?,?,?,'500ml','产地','01','瓶',?,?,?,'M','F','T','T','T',?)");
  QSqlQuery kc =
      db.prepare("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',?,?,1.5)");
  for (int i = 0; i < kGoods; ++i) {
    // The category 01 followed by six digits: i = 42 gives 01000042. The codes run from 01000000
    // to 01099999 and sort as text in numeric order.
    const QString bm = QStringLiteral("01%1").arg(i, 6, 10, QLatin1Char('0'));
    db.execPrepared(sp, {bm, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                         QStringLiteral("商品%1").arg(i), 1.25 + i % 100, 2.5 + i % 100,
                         2.3 + i % 100, QStringLiteral("SP%1").arg(i)});
    // The quantity runs from 1 to 50 and is never zero, so each goods row passes the KCSL>0
    // condition of the stock queries. The amount is the quantity times the cost of 1.5: i = 7
    // gives 8 and 12.
    db.execPrepared(kc, {bm, 1 + i % 50, 1.5 * (1 + i % 50)});
  }
  tx.commit();
}

// Pages by key: the last code of the previous page goes in as BM>?, so rows before it need not be
// counted off.
const QString kPage = QStringLiteral(
    "select top 20 * from BM_SP where LB like ? and QY_FLAG='T' and BM>? order by BM");
const QString kCount = QStringLiteral("select count(*) from BM_SP where LB like ? and QY_FLAG='T'");
// The placeholders stand in the order warehouse, category, warehouse, last code. The stock sum is
// worked out per goods row, and exists can stop at the first stock line that fits.
const QString kStockPage = QStringLiteral(
    "select top 20 S.*,(select sum(K.KCSL) from KC_KCDTB K where K.CKBM=? and K.SPBM=S.BM and "
    "K.KCSL>0) as SL from BM_SP S where S.LB like ? and S.QY_FLAG='T' and exists (select 1 from "
    "KC_KCDTB K where K.CKBM=? and K.SPBM=S.BM and K.KCSL>0) and S.BM>? order by S.BM");
// Here the category comes before the warehouse, unlike in the page query, and the arguments must
// follow that order.
const QString kStockCount = QStringLiteral(
    "select count(*) from BM_SP S where S.LB like ? and S.QY_FLAG='T' and exists (select 1 from "
    "KC_KCDTB K where K.CKBM=? and K.SPBM=S.BM and K.KCSL>0)");

// ---- floors ----

void BM_PageQuery(benchmark::State& state) {
  // The key lies in the middle of the list, so this reads 01050001 to 01050020. The pattern %%
  // matches any category, as a single % would.
  for (auto _ : state) benchmark::DoNotOptimize(g_db->query(kPage, {"%%", "01050000"}).rows.size());
}
BENCHMARK(BM_PageQuery)->Unit(benchmark::kMicrosecond);

void BM_PageAndCount(benchmark::State& state) {
  for (auto _ : state) {
    // An empty key sorts before all the codes, so this is the first page, the one a window shows
    // on opening.
    benchmark::DoNotOptimize(g_db->query(kPage, {"%%", ""}).rows.size());
    benchmark::DoNotOptimize(g_db->scalar(kCount, {"%%"}));
  }
}
BENCHMARK(BM_PageAndCount)->Unit(benchmark::kMicrosecond);

void BM_StockPageQuery(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(g_db->query(kStockPage, {"01", "%%", "01", "01050000"}).rows.size());
}
BENCHMARK(BM_StockPageQuery)->Unit(benchmark::kMicrosecond);

void BM_StockPageAndCount(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_db->query(kStockPage, {"01", "%%", "01", ""}).rows.size());
    benchmark::DoNotOptimize(g_db->scalar(kStockCount, {"%%", "01"}));
  }
}
BENCHMARK(BM_StockPageAndCount)->Unit(benchmark::kMicrosecond);

// ---- for comparison: what reading by key avoids ----

void BM_StockPageGroupedOverTheWarehouse(benchmark::State& state) {
  // The inner select has to sum the stock of all 100,000 goods before the outer one can pick 20 of
  // them.
  const QString sql = QStringLiteral(
      "select top 20 * from BM_SP S inner join (select SPBM,sum(KCSL) as SL from KC_KCDTB where "
      "CKBM=? and KCSL>0 group by SPBM) as K on S.BM=K.SPBM where S.LB like ? and "
      "S.QY_FLAG='T' and S.BM>? order by S.BM");
  for (auto _ : state)
    benchmark::DoNotOptimize(g_db->query(sql, {"01", "%%", "01050000"}).rows.size());
}
BENCHMARK(BM_StockPageGroupedOverTheWarehouse)->Unit(benchmark::kMicrosecond);

void BM_LastPageByNestedScan(benchmark::State& state) {
  // 99,980 is 100,000 less one page of 20. The inner select walks that many codes to find the
  // largest, 01099979, and the outer one returns the 20 rows after it.
  const QString sql = QStringLiteral(
      "select top 20 * from BM_SP where LB like ? and QY_FLAG='T' and (BM>(select max(ID) from "
      "(select top 99980 BM as ID from BM_SP where LB like ? and QY_FLAG='T' order by BM) as T)) "
      "order by BM");
  for (auto _ : state) benchmark::DoNotOptimize(g_db->query(sql, {"%%", "%%"}).rows.size());
}
BENCHMARK(BM_LastPageByNestedScan)->Unit(benchmark::kMicrosecond);

// ---- the windows ----

// Next, prior, last, prior and first: five page loads from page 1 back to page 1.
template <class Form>
void flipPages(benchmark::State& state, Form& dlg) {
  for (auto _ : state) {
    const int last = dlg.logic().pages.pageCount;
    // With 100,000 goods and 20 a page the last page is 5000, so the loads are 2, 1, 5000, 4999
    // and 1. Ending on page 1 gives each iteration the same starting point.
    for (int page : {2, 1, last, last - 1, 1}) dlg.loadList(page);
  }
  // Guards the measurement: a list that counted fewer goods would make the flips look cheaper than
  // they are.
  if (dlg.logic().pages.recordCount != kGoods) state.SkipWithError("not every goods counted");
}

void BM_ChoiceSP_Flips(benchmark::State& state) {
  QStringList list;
  // Created before the loop, so the time holds the flips and not the opening. The unique_ptr owns
  // the dialog, which has no parent to delete it.
  std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
  flipPages(state, *dlg);
}
BENCHMARK(BM_ChoiceSP_Flips)->Unit(benchmark::kMicrosecond);

void BM_ChoiceSP_Open(benchmark::State& state) {
  for (auto _ : state) {
    QStringList list;
    // Creation and destruction both fall inside the loop, so the time covers the window's whole
    // life.
    std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
    benchmark::DoNotOptimize(dlg->logic().pages.recordCount);
  }
}
BENCHMARK(BM_ChoiceSP_Open)->Unit(benchmark::kMicrosecond);

// Page size 0 (every row, the default): the rows come block by block as the grid scrolls,
// so an open, a filter keystroke and a category click read one block.
IniFile* g_ini = nullptr;

// Sets the goods picker's page size to 0 for as long as the object lives and puts back the 20 that
// main chose, so that later benchmarks page again. Declare it before the dialog: the setting is
// then in place when the dialog is created and lasts until after it is destroyed.
struct EveryRow {
  EveryRow() { g_ini->WriteInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), 0); }
  ~EveryRow() {
    g_ini->WriteInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), 20);
  }
};

void BM_ChoiceSP_OpenEveryRow(benchmark::State& state) {
  EveryRow all;
  for (auto _ : state) {
    QStringList list;
    std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
    benchmark::DoNotOptimize(dlg->logic().query.recordCount());
  }
}
BENCHMARK(BM_ChoiceSP_OpenEveryRow)->Unit(benchmark::kMicrosecond);

void BM_ChoiceSP_KeystrokeEveryRow(benchmark::State& state) {
  EveryRow all;
  QStringList list;
  std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
  dlg->logic().filterItem = QStringLiteral("名称");
  int k = 0;
  for (auto _ : state) {
    // One more character, then one less: "商品1", "商品12", "商品1", ...
    dlg->logic().filterText = (++k % 2) ? QStringLiteral("商品1") : QStringLiteral("商品12");
    dlg->loadList(1);
    benchmark::DoNotOptimize(dlg->logic().query.recordCount());
  }
}
BENCHMARK(BM_ChoiceSP_KeystrokeEveryRow)->Unit(benchmark::kMicrosecond);

void BM_ChoiceSP_CategoryEveryRow(benchmark::State& state) {
  EveryRow all;
  QStringList list;
  std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
  int k = 0;
  for (auto _ : state) {
    // Alternates so that each load has a changed condition. All the goods are in category 01, so
    // both choices cover the same rows.
    dlg->logic().category = (++k % 2) ? QStringLiteral("01") : QStringLiteral("%");
    dlg->loadList(1);
    benchmark::DoNotOptimize(dlg->logic().query.recordCount());
  }
}
BENCHMARK(BM_ChoiceSP_CategoryEveryRow)->Unit(benchmark::kMicrosecond);

void BM_ChoiceSP_KC_Flips(benchmark::State& state) {
  // The stock picker is given warehouse 01, the one fill puts the stock in.
  QStringList list{"01"};
  std::unique_ptr<TFormChoiceSP_KC> dlg(TFormChoiceSP_KC::CreateWithParams(nullptr, list));
  flipPages(state, *dlg);
}
BENCHMARK(BM_ChoiceSP_KC_Flips)->Unit(benchmark::kMicrosecond);

void BM_ChoiceSP_KC_Open(benchmark::State& state) {
  for (auto _ : state) {
    QStringList list{"01"};
    std::unique_ptr<TFormChoiceSP_KC> dlg(TFormChoiceSP_KC::CreateWithParams(nullptr, list));
    benchmark::DoNotOptimize(dlg->logic().pages.recordCount);
  }
}
BENCHMARK(BM_ChoiceSP_KC_Open)->Unit(benchmark::kMicrosecond);

void report(const bench::RatioReporter& rep, const char* a, const char* b, double scale,
            double goal) {
  // The scale is the number of page loads in one iteration. Flips of 2000 us against a page query
  // of 200 us give 10, and divided by 5 loads that is 2.00x.
  const double r = rep.ratio(a, b) / scale;
  if (r <= 0) return;
  // A goal of 0 marks a pure comparison, printed without a verdict.
  if (goal > 0)
    std::printf("%-24s / %s%s = %.2fx (goal: < %.0fx) %s\n", a, scale > 1 ? "5 x " : "", b, r, goal,
                r < goal ? "ok" : "HIGH");
  else
    std::printf("%-24s / %s = %.1fx\n", a, b, r);
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Windows);
  QTemporaryDir dir;
  Catalogue cat;
  QString err;
  if (!LoadShippedCatalogue(&cat, &err)) {
    std::printf("no catalogue: %s\n", qPrintable(err));
    return 1;
  }
  AccountSetFileOptions opt;
  opt.shareDataFolder = bench::ShippedShareData();
  const QString file = dir.filePath(QStringLiteral("goods.mdb"));
  const CreateResult made = CreateAccountSetFile(file, cat, opt);
  if (!made.ok) {
    std::printf("no account set: %s\n", qPrintable(made.message()));
    return 1;
  }
  Database& db = DM().MainConnection;
  // The connection has to be open on the new file before fill and the dialogs use it.
  db.openSqlite(file, false);
  ResetAccountCatalogue();
  g_db = &db;
  fill(db);
  IniFile ini(dir.filePath(QStringLiteral("Default.ini")));
  // Both pickers get 20 rows a page, the same number the floor queries take with top 20; a
  // different size would make the ratios meaningless.
  ini.WriteInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), 20);
  ini.WriteInteger(QStringLiteral("FormChoiceSP_KC"), QStringLiteral("PageSize"), 20);
  // The global points at a local object, so it is valid only until main returns and is cleared
  // below.
  Pub_DefaultIni = &ini;
  g_ini = &ini;
  Pub_CZYBM = QStringLiteral("admin");
  Pub_DLMC = QStringLiteral("admin");

  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  report(rep, "BM_ChoiceSP_Flips", "BM_PageQuery", 5, 5);
  report(rep, "BM_ChoiceSP_Open", "BM_PageAndCount", 1, 5);
  report(rep, "BM_ChoiceSP_OpenEveryRow", "BM_PageAndCount", 1, 5);
  report(rep, "BM_ChoiceSP_KeystrokeEveryRow", "BM_PageAndCount", 1, 5);
  report(rep, "BM_ChoiceSP_CategoryEveryRow", "BM_PageAndCount", 1, 5);
  report(rep, "BM_ChoiceSP_KC_Flips", "BM_StockPageQuery", 5, 5);
  report(rep, "BM_ChoiceSP_KC_Open", "BM_StockPageAndCount", 1, 5);
  report(rep, "BM_StockPageGroupedOverTheWarehouse", "BM_StockPageQuery", 1, 0);
  report(rep, "BM_LastPageByNestedScan", "BM_PageQuery", 1, 0);
  // Cleared before ini is destroyed, so that the global does not outlive the object it points to.
  Pub_DefaultIni = nullptr;
  // Done before main returns, because the temporary folder with the account set file is removed
  // when dir is destroyed.
  FreeDM();
  return 0;
}
