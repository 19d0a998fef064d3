#pragma once
// Shared by the benchmarks: the program set-up, a scratch database, and a console reporter
// that also keeps each benchmark's adjusted real times, so main() can print the ratio a
// speed target is stated in: that of the medians of several rounds in random order, so
// that a moment of load on the machine does not decide it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "maintenance/ZT_CreateDB.h"

namespace jxc::bench {

// A benchmark program's life: the Qt application (windows: offscreen widgets), every message
// box answered OK so nothing waits for a click, Google Benchmark's flags read (with three
// rounds of every benchmark in random order unless the command line says otherwise);
// Shutdown when it goes.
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
    m_args.assign(argv, argv + argc);
    static char rounds[] = "--benchmark_repetitions=3";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    for (char* flag : {rounds, interleave}) {
      const std::string name(flag, std::strchr(flag, '=') - flag);
      if (std::none_of(m_args.begin() + 1, m_args.end(), [&](const char* a) {
            return std::strncmp(a, name.c_str(), name.size()) == 0;
          }))
        m_args.insert(m_args.begin() + 1, flag);
    }
    int n = int(m_args.size());
    m_args.push_back(nullptr);
    benchmark::Initialize(&n, m_args.data());
  }
  ~BenchProgram() { benchmark::Shutdown(); }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

 private:
  std::unique_ptr<QCoreApplication> m_app;
  std::vector<char*> m_args;  // Google Benchmark's view of the command line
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
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times[Key(r.benchmark_name())].push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  // The median of a benchmark's rounds, or 0 when it did not run.
  double median(const std::string& name) const {
    const auto it = times.find(name);
    if (it == times.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  // a / b of the medians, or 0 when either did not run.
  double ratio(const std::string& a, const std::string& b) const {
    const double x = median(a), y = median(b);
    return x > 0 && y > 0 ? x / y : 0;
  }
  // "a / b = r (goal < g) ok|OVER"; nothing when either did not run.
  void printRatio(const char* a, const char* b, double goal) const {
    const double r = ratio(a, b);
    if (r <= 0) return;
    std::printf("%-26s / %-26s = %.2fx (goal < %.1fx) %s\n", a, b, r, goal,
                r < goal ? "ok" : "OVER");
  }
  // Every round's time by benchmark name (without the rounds a benchmark sets itself).
  std::map<std::string, std::vector<double>> times;

 private:
  static std::string Key(std::string name) {
    if (const size_t p = name.find("/repeats:"); p != std::string::npos) {
      const size_t end = name.find('/', p + 1);
      name.erase(p, end == std::string::npos ? std::string::npos : end - p);
    }
    return name;
  }
};

}  // namespace jxc::bench
