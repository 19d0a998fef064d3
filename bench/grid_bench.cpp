// The grid's footer on a 100,000-row DataSet: the sum shown after one edit (kept up to
// date by the dataset) against a full recomputation over every row, which is what a
// footer that rescans on each keystroke would cost; and scrolling one page of the grid
// (the model's display texts of the visible rows). The ratios print at the end.
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"

using namespace jxc;

namespace {

constexpr int kRows = 100000;
DataSet* g_ds = nullptr;
DataGrid* g_grid = nullptr;

void CreateLines(Database& db) {
  db.exec(
      "create table XSD_MX(XH integer primary key, SPBM varchar(20), SPMC varchar(60),"
      " SL numeric(18,3), DJ numeric(18,2), JE numeric(18,2))");
  Transaction tx(db);
  QSqlQuery q = db.prepare("insert into XSD_MX values(?,?,?,?,?,?)");
  for (int i = 0; i < kRows; ++i)
    db.execPrepared(q, {i, QStringLiteral("SP%1").arg(i), QStringLiteral("商品%1").arg(i),
                        1 + i % 7, 2.5, (1 + i % 7) * 2.5});
  tx.commit();
}

// One keystroke's worth: a cell edit, then the footer text as painted.
void BM_FooterAfterEdit(benchmark::State& st) {
  const int col = g_grid->columnIndex(QStringLiteral("JE"));
  int row = 0;
  for (auto _ : st) {
    g_ds->setCurrentRow(row);
    g_ds->setValue(QStringLiteral("JE"), double(row % 13));
    benchmark::DoNotOptimize(g_grid->footerText(col));
    row = (row + 7919) % kRows;
  }
}
BENCHMARK(BM_FooterAfterEdit)->Unit(benchmark::kMicrosecond);

// The same edit with the footer summed afresh over every row.
void BM_FooterFullRescan(benchmark::State& st) {
  const int fi = g_ds->fieldIndex(QStringLiteral("JE"));
  int row = 0;
  for (auto _ : st) {
    g_ds->setCurrentRow(row);
    g_ds->setValue(QStringLiteral("JE"), double(row % 13));
    long double s = 0;
    for (int r = 0; r < g_ds->recordCount(); ++r) s += g_ds->valueAt(r, fi).toDouble();
    benchmark::DoNotOptimize(s);
    row = (row + 7919) % kRows;
  }
}
BENCHMARK(BM_FooterFullRescan)->Unit(benchmark::kMicrosecond);

// Scrolling: one page down, the visible rows' texts fetched as the view paints them.
void BM_ScrollPage(benchmark::State& st) {
  QTableView* v = g_grid->view();
  QAbstractItemModel* m = g_grid->model();
  int top = 0;
  const int page = 30;
  for (auto _ : st) {
    v->verticalScrollBar()->setValue(top);
    for (int r = top; r < top + page && r < kRows; ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::DisplayRole));
    benchmark::DoNotOptimize(g_grid->footerText(g_grid->columnIndex(QStringLiteral("JE"))));
    top = (top + page) % (kRows - page);
  }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Windows);
  bench::ScratchDatabase scratch("grid_bench.db");
  Database& db = scratch.db;
  CreateLines(db);
  DataSet ds(&db);
  ds.open(QStringLiteral("select * from XSD_MX"));
  DataGrid grid;
  grid.setDataSet(&ds);
  SetGridFooter(grid, QStringLiteral("SPBM"), QStringLiteral("SL,JE"));
  grid.resize(800, 600);
  grid.show();
  g_ds = &ds;
  g_grid = &grid;
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  if (const double r = rep.ratio("BM_FooterFullRescan", "BM_FooterAfterEdit"); r > 0) {
    std::printf("%-24s / %-24s = %.0fx faster (goal: the footer never rescans) %s\n",
                "BM_FooterFullRescan", "BM_FooterAfterEdit", r, r >= 100 ? "ok" : "LOW");
  }
  return 0;
}
