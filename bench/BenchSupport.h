#pragma once
// Shared by the benchmarks: the program set-up, a scratch database, and a console reporter
// that also keeps each benchmark's adjusted real time, so main() can print the ratio a
// speed target is stated in.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "maintenance/ZT_CreateDB.h"

namespace jxc::bench {

// A benchmark program's life: the Qt application (windows: offscreen widgets), every message
// box answered OK so nothing waits for a click, Google Benchmark's flags read; Shutdown
// when it goes.
class BenchProgram {
 public:
  enum Kind { Console, Windows };
  BenchProgram(int& argc, char** argv, Kind kind) {
    if (kind == Windows) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      m_app = std::make_unique<QApplication>(argc, argv);
    } else {
      m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    SetMessageHook([](const MessageRecord&) { return MsgAnswer::Ok; });
    benchmark::Initialize(&argc, argv);
  }
  ~BenchProgram() { benchmark::Shutdown(); }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

 private:
  std::unique_ptr<QCoreApplication> m_app;
};

// A fresh SQLite file in its own temporary folder.
struct ScratchDatabase {
  QTemporaryDir dir;
  Database db;
  explicit ScratchDatabase(const char* fileName) {
    db.openSqlite(dir.filePath(QLatin1String(fileName)), true);
  }
};

// The ShareDATA folder laid beside the benchmark programs at build.
inline QString ShippedShareData() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA");
}

// The demo account set made from the shipped catalogue in a temporary folder of its own and
// opened as the main connection; open() says whether both went through.
class DemoAccountSet {
 public:
  bool open() {
    Catalogue cat;
    if (!LoadShippedCatalogue(&cat, nullptr)) return false;
    AccountSetFileOptions o;
    o.demo = true;
    o.shareDataFolder = ShippedShareData();
    const QString file = m_dir.filePath(QStringLiteral("bench.mdb"));
    if (!CreateAccountSetFile(file, cat, o).ok) return false;
    DM().MainConnection.openSqlite(file, false);
    return true;
  }

 private:
  QTemporaryDir m_dir;
};

// The operator the document benchmarks sign in as.
inline void SignInBenchOperator() {
  Pub_CZYBM = QStringLiteral("001");
  Pub_CZYMC = QStringLiteral("张三");
  Pub_DLMC = QStringLiteral("admin");
}

// The i-th goods the document benchmarks make.
inline QString BenchGoodsCode(int i) {
  return QStringLiteral("9%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Goods BenchGoodsCode(i) ("测试商品i", bought at 2, sold at 5) with a stock row in
// warehouse 01 of the quantity and amount given, at a cost of 2.
inline void InsertBenchGoods(Database& db, int i, double quantity, double amount) {
  db.exec(
      "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG) values "
      "(?,?,?,'0101','个',2,5,4.5,'M','T','T','T')",
      {BenchGoodsCode(i), BenchGoodsCode(i), QStringLiteral("测试商品%1").arg(i)});
  db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',?,?,2)",
          {BenchGoodsCode(i), quantity, amount});
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // a / b, or 0 when either did not run.
  double ratio(const std::string& a, const std::string& b) const {
    const auto x = times.find(a), y = times.find(b);
    if (x == times.end() || y == times.end() || x->second <= 0 || y->second <= 0) return 0;
    return x->second / y->second;
  }
  // "a / b = r (goal < g) ok|OVER"; nothing when either did not run.
  void printRatio(const char* a, const char* b, double goal) const {
    const double r = ratio(a, b);
    if (r <= 0) return;
    std::printf("%-26s / %-26s = %.2fx (goal < %.1fx) %s\n", a, b, r, goal,
                r < goal ? "ok" : "OVER");
  }
  std::map<std::string, double> times;
};

}  // namespace jxc::bench
