// Backup and restore of an account set with 1,000,000 lines against a plain copy of its
// file that is flushed to the disk as the backup flushes its copy, and an import of 100,000
// rows against the same inserts made raw in one transaction. The copies run several times
// in random order and their ratios are those of the medians, so that a moment of load on
// the machine does not decide them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "maintenance/AccountSetBackup.h"
#include "maintenance/TableFiles.h"
#include "maintenance/TableTransfer.h"
#include "maintenance/ZT_CreateDB.h"

using namespace jxc;

namespace {

const Catalogue& catalogue() {
  static Catalogue cat;
  static const bool ok = LoadShippedCatalogue(&cat, nullptr);
  (void)ok;
  return cat;
}

// An account set whose operation log holds Lines rows.
struct BigSet {
  QTemporaryDir dir;
  QString file;
  Database db;
  explicit BigSet(int lines) {
    file = dir.filePath(QStringLiteral("big.mdb"));
    AccountSetFileOptions opt;
    opt.shareDataFolder = bench::ShippedShareData();
    CreateAccountSetFile(file, catalogue(), opt);
    db.openSqlite(file);
    db.begin();
    QSqlQuery q = db.prepare(
        QStringLiteral("insert into GG_LOG (BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME,COMPUTER_IP) "
                       "values (?,?,?,?,?,?)"));
    for (int i = 0; i < lines; ++i)
      db.execPrepared(q, {QString::number(i % 1000), QStringLiteral("操作员"),
                          QStringLiteral("2026-03-06 10:00:00"), QStringLiteral("进入系统(后台)"),
                          QStringLiteral("PC-%1").arg(i % 50), QStringLiteral("10.0.0.1")});
    db.commit();
  }
};

BigSet& big() {
  static BigSet set(1000000);
  return set;
}

void BM_BackupOpenSet(benchmark::State& state) {
  const QString target = big().dir.filePath(QStringLiteral("b.bak"));
  for (auto _ : state) {
    QString err;
    if (!CopyOpenDatabase(big().db, target, {}, &err))
      state.SkipWithError(err.toUtf8().constData());
  }
}
constexpr int kRounds = 9;

BENCHMARK(BM_BackupOpenSet)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRounds);

void BM_RestoreIntoOpenSet(benchmark::State& state) {
  const QString source = big().dir.filePath(QStringLiteral("r.bak"));
  QString err;
  CopyOpenDatabase(big().db, source, {}, &err);
  const QString safety = big().dir.filePath(QStringLiteral("safety"));
  for (auto _ : state) {
    QString copy;
    if (!RestoreAccountSet(big().db, source, safety, QStringLiteral("big"), &copy, &err))
      state.SkipWithError(err.toUtf8().constData());
    // Until the restored set is wholly in its file: a restore that leaves its pages in the
    // WAL has the next statement move them.
    big().db.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    state.PauseTiming();
    QDir(safety).removeRecursively();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RestoreIntoOpenSet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRounds);

// The copied file written through to the disk, as the backup does with its copy.
bool FlushToDisk(const QString& file) {
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void BM_PlainFileCopy(benchmark::State& state) {
  big().db.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
  const QString target = big().dir.filePath(QStringLiteral("plain.copy"));
  for (auto _ : state) {
    QFile::remove(target);
    if (!QFile::copy(big().file, target) || !FlushToDisk(target))
      state.SkipWithError("copy failed");
  }
}
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRounds);

// 100,000 log rows in a .dat file, imported into a fresh set.
struct ImportCase {
  QTemporaryDir dir;
  QString folder;
  Database db;
  TableRows rows;
  ImportCase() {
    folder = dir.path();
    AccountSetFileOptions opt;
    opt.shareDataFolder = bench::ShippedShareData();
    CreateAccountSetFile(dir.filePath(QStringLiteral("i.mdb")), catalogue(), opt);
    db.openSqlite(dir.filePath(QStringLiteral("i.mdb")));
    rows.columns = {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("LOGIN_TIME"),
                    QStringLiteral("CONTENT")};
    for (int i = 0; i < 100000; ++i)
      rows.rows << QVariantList{QString::number(i % 1000), QStringLiteral("操作员"),
                                QStringLiteral("2026-03-06 10:00:00"),
                                QStringLiteral("进入系统(后台)")};
    QString err;
    WriteDatTable(TransferFile(folder, QStringLiteral("GG_LOG"), TransferFormat::Dat),
                  QStringLiteral("GG_LOG"), catalogue().table(QStringLiteral("GG_LOG"))->columns,
                  rows, &err);
  }
};

ImportCase& importCase() {
  static ImportCase c;
  return c;
}

void BM_ImportDat(benchmark::State& state) {
  QList<TransferTable> tables{{QStringLiteral("GG_LOG"), {}, QStringLiteral("9"), true}};
  for (auto _ : state) {
    QString err;
    if (!ImportTables(importCase().db, tables, importCase().folder, TransferFormat::Dat,
                      ImportMode::Replace, {}, &err))
      state.SkipWithError(err.toUtf8().constData());
  }
}
BENCHMARK(BM_ImportDat)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawInserts(benchmark::State& state) {
  Database& db = importCase().db;
  for (auto _ : state) {
    db.begin();
    db.exec(QStringLiteral("delete from GG_LOG"));
    QSqlQuery q = db.prepare(
        QStringLiteral("insert into GG_LOG (BM,MC,LOGIN_TIME,CONTENT) values (?,?,?,?)"));
    for (const QVariantList& r : importCase().rows.rows) db.execPrepared(q, r);
    db.commit();
  }
}
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps every run's time per benchmark function, to compare medians.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  double median(const std::string& name) const {
    const auto it = times.find(name);
    if (it == times.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  // a / b of the medians, or 0 when either did not run.
  void printRatio(const char* text, const std::string& a, const std::string& b, double goal) const {
    const double x = median(a), y = median(b);
    if (x <= 0 || y <= 0) return;
    std::printf("%s: %.2f x (medians %.0f / %.0f ms of %zu / %zu runs; goal < %.0f) %s\n", text,
                x / y, x, y, times.at(a).size(), times.at(b).size(), goal,
                x / y < goal ? "ok" : "OVER");
  }
  std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  // The rounds of the three copies alternate in random order unless told otherwise.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (std::none_of(args.begin(), args.end(), [](const char* a) {
        return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
      }))
    args.insert(args.begin() + 1, interleave);
  int n = int(args.size());
  args.push_back(nullptr);
  bench::BenchProgram program(n, args.data(), bench::BenchProgram::Console);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("backup / plain copy", "BM_BackupOpenSet", "BM_PlainFileCopy", 2);
  reporter.printRatio("restore (with its safety copy) / plain copy", "BM_RestoreIntoOpenSet",
                      "BM_PlainFileCopy", 3);
  reporter.printRatio("import / raw inserts", "BM_ImportDat", "BM_RawInserts", 3);
  return 0;
}
