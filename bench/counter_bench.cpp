// The counter sale with 100,000 goods and their stock: from Enter in the barcode box to the
// line priced and the totals done, for an exact barcode, a barcode suffix and pinyin
// initials ("检索加速" off), each against one indexed lookup of BM_SP by TM (goal < 10x).
// And a "+n" keystroke with a customer display that takes nothing (a pseudo terminal nobody
// reads) against the same keystroke without a display (goal: about 1x).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "sales/CounterDevices.h"
#include "sales/CounterSale.h"

using namespace jxc;

namespace {

constexpr int kGoods = 100000;

QString barcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }
QString initials(int i) {
  QString s;
  for (int k = 0; k < 4; ++k) {
    s.prepend(QChar('A' + i % 26));
    i /= 26;
  }
  return s;
}

void Prepare(Database& db) {
  Transaction tx(db);
  QSqlQuery g = db.prepare(
      "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG,JP) values "
      "(?,?,?,'0101','个',2,5,4.5,'M','T','T','T',?)");
  QSqlQuery k = db.prepare(
      "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',1000,2000,2)");
  for (int i = 0; i < kGoods; ++i) {
    const QString bm = QStringLiteral("8%1").arg(i, 7, 10, QLatin1Char('0'));
    db.execPrepared(g, {bm, barcode(i), QStringLiteral("测试商品%1").arg(i),
                        QStringLiteral("Q") + initials(i)});
    db.execPrepared(k, {bm});
  }
  tx.commit();
}

CounterSale* g_sale = nullptr;
int g_next = 1;

// One scan to a line, then the line is taken away again outside the timing.
template <typename Text>
void Scan(benchmark::State& state, Text text) {
  CounterSale& s = *g_sale;
  for (auto _ : state) {
    const int i = (g_next = (g_next * 7919 + 13) % kGoods);
    s.enterCode(text(i));
    state.PauseTiming();
    if (s.lines().recordCount() != 1 || s.lines().asString("SPBM").isEmpty())
      state.SkipWithError("no line");
    s.lines().edit();
    s.lines().setValue("SPBM", QString());
    s.lines().post();
    state.ResumeTiming();
  }
}

void BM_ScanExactBarcode(benchmark::State& state) { Scan(state, barcode); }
void BM_ScanBarcodeSuffix(benchmark::State& state) {
  Scan(state, [](int i) { return barcode(i).right(6); });
}
void BM_ScanInitials(benchmark::State& state) { Scan(state, initials); }
void BM_IndexedLookupByTM(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    const int i = (g_next = (g_next * 7919 + 13) % kGoods);
    benchmark::DoNotOptimize(db.query("select * from BM_SP where TM=?", {barcode(i)}));
  }
}
BENCHMARK(BM_ScanExactBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanBarcodeSuffix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanInitials)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexedLookupByTM)->Unit(benchmark::kMicrosecond);

CustomerDisplay* g_display = nullptr;

void Keystrokes(benchmark::State& state, CustomerDisplay* display) {
  CounterSale& s = *g_sale;
  s.setDisplay(display);
  s.enterCode(barcode(1));
  int n = 1;
  for (auto _ : state) s.enterCode(QStringLiteral("+%1").arg(++n % 50 + 1));
  s.setDisplay(nullptr);
  s.lines().edit();
  s.lines().setValue("SPBM", QString());
  s.lines().post();
}
void BM_KeystrokeWithoutDisplay(benchmark::State& state) { Keystrokes(state, nullptr); }
void BM_KeystrokeUnpluggedDisplay(benchmark::State& state) { Keystrokes(state, g_display); }
BENCHMARK(BM_KeystrokeWithoutDisplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeUnpluggedDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet accountSet;
  if (!accountSet.open()) return 1;
  bench::SignInBenchOperator();
  Pub_JSFS = QStringLiteral("1");
  Pub_MRCK = QStringLiteral("01");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  Prepare(DM().MainConnection);

  // A display whose line nobody reads: once the terminal's buffer is full every write
  // waits for the port's time limit.
  int master = -1, slave = -1;
  char name[256] = {0};
  CustomerDisplay display;
  if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
    SetPortDevicePath(QStringLiteral("COM9"), QString::fromLocal8Bit(name));
    if (display.open(QStringLiteral("HK-VC110"), QStringLiteral("COM9"), nullptr))
      g_display = &display;
  }
  if (!g_display) std::printf("no pseudo terminal: the display benchmark shows no display\n");

  CounterSale sale(DM().MainConnection);
  sale.initialize();
  sale.settings.searchFast = false;
  if (!sale.load(QStringLiteral("B0001"))) return 1;
  g_sale = &sale;

  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  for (const char* a : {"BM_ScanExactBarcode", "BM_ScanBarcodeSuffix", "BM_ScanInitials"}) {
    const double r = rep.ratio(a, "BM_IndexedLookupByTM");
    if (r > 0)
      std::printf("%-28s / %-24s = %6.2fx (goal < 10x) %s\n", a, "BM_IndexedLookupByTM", r,
                  r < 10 ? "ok" : "OVER");
  }
  const double k = rep.ratio("BM_KeystrokeUnpluggedDisplay", "BM_KeystrokeWithoutDisplay");
  if (k > 0)
    std::printf("%-28s / %-24s = %6.2fx (goal about 1x) %s\n", "BM_KeystrokeUnpluggedDisplay",
                "BM_KeystrokeWithoutDisplay", k, k < 1.5 ? "ok" : "OVER");
  g_sale = nullptr;
  display.close();
  StopDeviceOutputQueue();
  if (slave >= 0) ::close(slave);
  if (master >= 0) ::close(master);
  FreeDM();
  return 0;
}
