// Pinyin initials of 100,000 goods names against converting the same names to GBK: the
// initials walk the converted bytes once and answer from the built-in tables (GG_HZ is
// read once), so the goal is MakeJP < 3x ToGbk.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/text/Gbk.h"
#include "master/Pinyin.h"

using namespace jxc;

namespace {

// Filled in main() before the benchmarks run. Both loops read this one list, so their times differ
// by the conversion and not by the input.
QStringList g_names;

// The seed is fixed, so each run builds the same names and results can be compared between runs.
QStringList MakeNames(int count) {
  const QString chars = QStringLiteral(
      "商品原味薯片牛奶饼干香蕉鲜洗发水苹果红富士特级中国参数张三纸箱瓶包盒件个千克本地食品厂日化公"
      "司"
      "饣丂");
  QStringList names;
  names.reserve(count);
  quint32 seed = 12345;
  for (int i = 0; i < count; ++i) {
    QString n;
    // The length is 4 to 11 characters before the suffix. The first seed, 12345, leaves 1 when
    // divided by 8, so the first name has 5 characters followed by " 0g".
    const int len = 4 + int(seed % 8);
    for (int k = 0; k < len; ++k) {
      // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. The character is
      // taken from the upper 16 bits because the low bits of such a generator repeat after short
      // periods.
      seed = seed * 1103515245u + 12345u;
      n += chars.at(int((seed >> 16) % quint32(chars.size())));
    }
    n += QStringLiteral(" %1g").arg(i % 500);
    names << n;
  }
  return names;
}

void BM_ToGbk100k(benchmark::State& state) {
  for (auto _ : state) {
    qsizetype total = 0;
    // Summing the sizes uses every result, so the conversions cannot be dropped as dead work.
    for (const QString& n : g_names) total += ToGbk(n).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ToGbk100k)->Unit(benchmark::kMillisecond);

void BM_MakeJP100k(benchmark::State& state) {
  for (auto _ : state) {
    qsizetype total = 0;
    for (const QString& n : g_names) total += MakeJP(n).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MakeJP100k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  QTemporaryDir dir;
  Database& db = DM().MainConnection;
  db.openSqlite(dir.filePath(QStringLiteral("pinyin_bench.db")), true);
  // The table must exist before the first MakeJP() call. Its one row covers 丂, which is also among
  // the characters MakeNames() draws from.
  db.exec(QStringLiteral("create table GG_HZ (HZ varchar(2) primary key, SZM varchar(1))"));
  db.exec(QStringLiteral("insert into GG_HZ values (?,?)"),
          {QStringLiteral("丂"), QStringLiteral("K")});
  g_names = MakeNames(100000);
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n");
  if (const double r = rep.ratio("BM_MakeJP100k", "BM_ToGbk100k"); r > 0)
    std::printf("%-16s / %-16s = %.2fx (goal: < 3x) %s\n", "BM_MakeJP100k", "BM_ToGbk100k", r,
                r < 3 ? "ok" : "HIGH");
  // Runs before dir goes out of scope, since the temporary folder holding the database file is
  // deleted then.
  FreeDM();
  return 0;
}
