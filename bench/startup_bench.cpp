// Start-up to the login dialog on a fresh program folder (the registry and the shipped
// account set are created because they are missing), against copying the finished
// registry and account-set files (the physical floor); and the counter program's start-up
// to its login (its part name, its modules' registrations, its login caption) against the
// back office's with the back office's registrations.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/LoginForm.h"
#include "core/ProgramStart.h"
#include "core/app/DMForm.h"
#include "core/settings/ProgramFolder.h"
#include "counter/PosMainRules.h"
#include "counter/RegisterCounter.h"
#include "maintenance/RegisterMaintenance.h"
#include "maintenance/ZT_CreateDB.h"
#include "master/RegisterMaster.h"
#include "reports/RegisterReports.h"
#include "sales/RegisterSales.h"
#include "stock/RegisterStock.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

// One start on a fresh program folder up to the login dialog of Part (registering the
// program's modules with RegisterModules when given).
void StartToLogin(benchmark::State& state, const QString& part, const QString& captionSuffix,
                  void (*registerModules)()) {
  StartupOptions opt;
  opt.partName = part;
  opt.singleInstance = false;
  opt.createShippedFiles = &EnsureShippedAccountSet;
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<QTemporaryDir>();
    test::CopyFolder(bench::ShippedShareData(), dir->filePath(QStringLiteral("ShareDATA")));
    SetProgramFolderForTests(dir->path());
    state.ResumeTiming();
    PrepareStartup(opt);
    if (registerModules) registerModules();
    {
      TFormLogin dlg(captionSuffix);
      if (dlg.ComboBox_ZT->count() == 0) state.SkipWithError("no account set in the list");
    }
    state.PauseTiming();
    FreeDM();
    SetProgramFolderForTests(QString());
    dir.reset();
    state.ResumeTiming();
  }
}

void BM_StartupToLoginDialog(benchmark::State& state) {
  StartToLogin(state, QStringLiteral("后台"), QString(), nullptr);
}
BENCHMARK(BM_StartupToLoginDialog)->Unit(benchmark::kMillisecond);

void BM_BackOfficeStartupToLogin(benchmark::State& state) {
  StartToLogin(state, QStringLiteral("后台"), QString(), [] {
    RegisterMasterWindows();
    RegisterSalesWindows();
    RegisterStockWindows();
    RegisterReportWindows();
    RegisterMaintenanceWindows();
  });
}
BENCHMARK(BM_BackOfficeStartupToLogin)->Unit(benchmark::kMillisecond);

void BM_CounterStartupToLogin(benchmark::State& state) {
  StartToLogin(state, kPosPartName, kPosCaptionSuffix, [] {
    RegisterMasterWindows();
    RegisterSalesWindows();
    RegisterReportWindows();
    RegisterMaintenanceWindows();
    RegisterCounterWindows();
  });
}
BENCHMARK(BM_CounterStartupToLogin)->Unit(benchmark::kMillisecond);

void BM_CopyFinishedFiles(benchmark::State& state) {
  QTemporaryDir src;
  QString err;
  if (!test::MakeShippedProgramFolder(src.path(), &err)) state.SkipWithError("no source files");
  QTemporaryDir dst;
  QDir().mkpath(dst.filePath("data"));
  QDir().mkpath(dst.filePath("DATA"));
  for (auto _ : state) {
    for (const char* f : {"data/zt.mdb", "DATA/demo.mdb"}) {
      QFile::remove(dst.filePath(QLatin1String(f)));
      if (!QFile::copy(src.filePath(QLatin1String(f)), dst.filePath(QLatin1String(f))))
        state.SkipWithError("copy failed");
    }
  }
}
BENCHMARK(BM_CopyFinishedFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Windows);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double r = reporter.ratio("BM_StartupToLoginDialog", "BM_CopyFinishedFiles"); r > 0)
    std::printf("start-up to the login dialog / copy of the finished files: %.1f x\n", r);
  if (const double r = reporter.ratio("BM_CounterStartupToLogin", "BM_BackOfficeStartupToLogin");
      r > 0)
    std::printf("counter program's start-up to its login / the back office's: %.2f x\n", r);
  return 0;
}
