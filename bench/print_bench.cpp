// Printing and export against writing the same rows as plain CSV: a 1,000-line sales
// document rendered to PDF through the shipped format, and a 100,000-row grid exported
// to .xlsx (streamed worksheet). Each prints its time over the CSV time (ratio_vs_csv).
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <chrono>

#include "bench/BenchSupport.h"
#include "core/print/ExcelExport.h"
#include "core/print/Report.h"
#include "core/print/ReportData.h"

using namespace jxc;

namespace {

using Clock = std::chrono::steady_clock;

// Values are matched to fields by position, so each row must have as many values as there are
// names, in the same order.
struct Rows {
  QStringList fields;
  QList<QVariantList> rows;
};

// The quantity cycles from 1 to 9 and the amount follows from it: line i = 10 has SL = 1 + 10 % 9
// = 2 and JE = 5.8 * 2 = 11.6.
Rows Lines(int n) {
  Rows r;
  r.fields = {"SPBM", "SPMC", "XHGG", "JLDW", "SL", "DJ", "JE"};
  for (int i = 0; i < n; ++i)
    r.rows.append({QStringLiteral("SP%1").arg(i, 6, 10, QChar('0')),
                   QStringLiteral("红富士苹果特级%1号").arg(i), QStringLiteral("500g"),
                   QStringLiteral("袋"), 1.0 + i % 9, 5.8, 5.8 * (1 + i % 9)});
  return r;
}

// Returns the seconds taken from opening the file to closing it. Values are written without
// quoting, which works because none of the generated texts contains a comma.
double WriteCsv(const Rows& r, const QString& file) {
  const auto t0 = Clock::now();
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  QTextStream out(&f);
  out << r.fields.join(',') << '\n';
  for (const QVariantList& row : r.rows) {
    for (int c = 0; c < row.size(); ++c) out << (c ? "," : "") << row[c].toString();
    out << '\n';
  }
  // QTextStream buffers, so the text has to reach the file before close(), and within the measured
  // time.
  out.flush();
  f.close();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Presents Rows to the exporter cell by cell without copying it. The first four columns are text;
// from index 4 on (SL, DJ, JE) they are numbers.
class RowsTable : public ExportTable {
 public:
  explicit RowsTable(const Rows& r) : m_rows(r) {
    for (int c = 0; c < r.fields.size(); ++c)
      m_cols.push_back({r.fields[c], c >= 4 ? ExportKind::Float : ExportKind::Text, 0});
  }
  const std::vector<ExportColumn>& columns() const override { return m_cols; }
  int rowCount() const override { return int(m_rows.rows.size()); }
  QVariant value(int row, int column) const override { return m_rows.rows[row][column]; }
  QString text(int row, int column) const override { return m_rows.rows[row][column].toString(); }

 private:
  // A reference, so the Rows object must outlive this table. BM_Xlsx100kRows declares it first for
  // that reason.
  const Rows& m_rows;
  std::vector<ExportColumn> m_cols;
};

void BM_DocumentPdf1000Lines(benchmark::State& state) {
  QTemporaryDir dir;
  const Rows lines = Lines(1000);
  // The CSV is timed once, outside the loop, and serves as the divisor for the averaged export
  // time.
  const double csv = WriteCsv(lines, dir.filePath("lines.csv"));
  Report rep;
  // The format is looked up beside the executable. Without it there is nothing to render, so the
  // function returns before the timing loop starts.
  if (!rep.loadFromFile(QCoreApplication::applicationDirPath() +
                        "/PrintFormatDJ/销售出库单/销售出库单.frf")) {
    state.SkipWithError("shipped format missing");
    return;
  }
  rep.addDataSource(std::make_shared<VectorDataSource>("SQL_MX", lines.fields, lines.rows));
  // The header source is a single row whose values stand in the order of the four names; the 1,000
  // lines go in separately as SQL_MX.
  rep.addDataSource(std::make_shared<VectorDataSource>(
      "SQL_ZB", QStringList{"ID", "RQ", "DWMC", "YJS"},
      QList<QVariantList>{{"XS2405010001", "2024-05-01", "好运来超市", 5.8 * 5000}}));
  rep.setRowsPerPage(0);
  double total = 0;
  int pages = 0;
  for (auto _ : state) {
    // The loop keeps its own clock because the ratio is computed here, where the time Google
    // Benchmark measures is not at hand.
    const auto t0 = Clock::now();
    rep.exportPdf(dir.filePath("doc.pdf"));
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    pages = rep.pageCount();
  }
  state.counters["pages"] = pages;
  state.counters["csv_ms"] = csv * 1000;
  // Mean export time over CSV time, both in seconds: 1.5 s in total over 3 iterations against
  // 0.005 s of CSV gives 0.5 / 0.005 = 100.
  state.counters["ratio_vs_csv"] = total / double(state.iterations()) / csv;
}
BENCHMARK(BM_DocumentPdf1000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Xlsx100kRows(benchmark::State& state) {
  QTemporaryDir dir;
  const Rows rows = Lines(100000);
  const double csv = WriteCsv(rows, dir.filePath("rows.csv"));
  RowsTable table(rows);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // A new exporter is built in each iteration within the measured time, and it writes to the
    // same path as the one before.
    TCovExcel x;
    x.FileName = dir.filePath("rows.xlsx");
    x.Table = &table;
    x.Title = "商品库存明细表";
    if (!x.ExportDataSet()) state.SkipWithError(x.lastError().toStdString().c_str());
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["csv_ms"] = csv * 1000;
  state.counters["ratio_vs_csv"] = total / double(state.iterations()) / csv;
}
BENCHMARK(BM_Xlsx100kRows)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Windows);
  // No pairing of benchmarks is needed afterwards: each one measures its own CSV baseline and
  // reports the ratio as a counter.
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
