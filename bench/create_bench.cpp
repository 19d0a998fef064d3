// Creating a new demonstration account set from the catalogue and the seed files, against
// copying the finished database file (the physical floor of making an account set).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "maintenance/ZT_CreateDB.h"

using namespace jxc;

namespace {

// Measures how long a demo account set takes to build in a temporary folder and how long copying a
// finished one takes, then prints the first time divided by the second. Both benchmarks share one
// catalogue, loaded on the first call into a static and returned by reference after that. The copy
// benchmark builds its source before its loop, so that work stays out of its time.
const Catalogue& catalogue() {
  static Catalogue cat;
  static const bool ok = LoadShippedCatalogue(&cat, nullptr);
  (void)ok;
  return cat;
}

void BM_CreateAccountSet(benchmark::State& state) {
  QTemporaryDir dir;
  AccountSetFileOptions opt;
  opt.demo = true;
  opt.shareDataFolder = bench::ShippedShareData();
  for (auto _ : state) {
    const CreateResult r =
        CreateAccountSetFile(dir.filePath(QStringLiteral("a.mdb")), catalogue(), opt);
    if (!r.ok) state.SkipWithError(r.message().toUtf8().constData());
  }
}
BENCHMARK(BM_CreateAccountSet)->Unit(benchmark::kMillisecond);

void BM_CopyFinishedFile(benchmark::State& state) {
  QTemporaryDir dir;
  AccountSetFileOptions opt;
  opt.demo = true;
  opt.shareDataFolder = bench::ShippedShareData();
  const QString source = dir.filePath(QStringLiteral("source.mdb"));
  // An error set before the loop makes it run no iterations, so a missing source is not timed.
  if (!CreateAccountSetFile(source, catalogue(), opt).ok) state.SkipWithError("no source file");
  const QString target = dir.filePath(QStringLiteral("copy.mdb"));
  for (auto _ : state) {
    // QFile::copy does not overwrite an existing file, so the previous round's copy has to go
    // first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) state.SkipWithError("copy failed");
  }
}
BENCHMARK(BM_CopyFinishedFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double r = reporter.ratio("BM_CreateAccountSet", "BM_CopyFinishedFile"); r > 0)
    std::printf("create / copy of the finished file: %.1f x\n", r);
  return 0;
}
