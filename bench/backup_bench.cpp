// Backup and restore of an account set with 1,000,000 lines against a plain copy of its
// file that is flushed to the disk as the backup flushes its copy, and an import of 100,000
// rows against the same inserts made raw in one transaction. The copies run nine rounds
// each, in random order with the rest, and their ratios are those of the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // a / b of the medians, with the medians and their rounds.
  auto print = [&](const char* text, const std::string& a, const std::string& b, double goal) {
    const double r = reporter.ratio(a, b);
    if (r <= 0) return;
    std::printf("%s: %.2f x (medians %.0f / %.0f ms of %zu / %zu runs; goal < %.0f) %s\n", text, r,
                reporter.median(a), reporter.median(b), reporter.times.at(a).size(),
                reporter.times.at(b).size(), goal, r < goal ? "ok" : "OVER");
  };
  print("backup / plain copy", "BM_BackupOpenSet/iterations:1", "BM_PlainFileCopy/iterations:1", 2);
  print("restore (with its safety copy) / plain copy", "BM_RestoreIntoOpenSet/iterations:1",
        "BM_PlainFileCopy/iterations:1", 3);
  print("import / raw inserts", "BM_ImportDat/iterations:3", "BM_RawInserts/iterations:3", 3);
  return 0;
}
