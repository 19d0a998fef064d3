// Building a 40-line receipt against the time a 9600-baud serial line needs to carry it.
// The receipt is built in full before the port is opened, so building must be a small
// fraction of the line time; the ratio printed is line time / build time.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "core/base/LoginState.h"
#include "core/devices/Receipt.h"
#include "core/settings/IniFile.h"

using namespace jxc;

namespace {

// 8 title and footer lines and 2 body lines for each of 16 goods: 40 lines.
const char kFormat[] =
    "[Public]\nXPPort=LPT1\nKH_BT=0\nKH_BW=0\n"
    "[Title]\nCount=4\nT0=\"            销售小票\"\nT1=单号:[id]\nT2=日期:[rq]\n"
    "T3=--------------------------------\n"
    "[Data]\nCount=2\nD0=[spmc,32]\nD1=[sl,10][dj,10][je,12]\n"
    "[Footer]\nCount=4\nF0=--------------------------------\nF1=调减:[tje,10] 应收:[yjs,11]\n"
    "F2=收款:[sk,10] 找零:[zl,11]\nF3=\"     谢谢惠顾，欢迎再次光临\"\n";

ReceiptData Sale() {
  ReceiptData d;
  d.header = {{QStringLiteral("ID"), QStringLiteral("XS2403060010001")},
              {QStringLiteral("RQ"), QStringLiteral("2024-03-06 08:05:09")},
              {QStringLiteral("TJE"), 0.3},
              {QStringLiteral("YJS"), 186.7},
              {QStringLiteral("SK"), 200.0},
              {QStringLiteral("ZL"), 13.3}};
  for (int i = 0; i < 16; ++i)
    d.lines.append({{QStringLiteral("SPMC"), QStringLiteral("红富士苹果特级%1号").arg(i)},
                    {QStringLiteral("SL"), 1.0 + i},
                    {QStringLiteral("DJ"), 5.8},
                    {QStringLiteral("JE"), 5.8 * (1 + i)}});
  return d;
}

void BM_BuildReceipt40Lines(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("fmt.kvz"));
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(kFormat);
  }
  Pub_DJ_XSW = 2;
  IniFile format(file);
  const ReceiptData sale = Sale();
  QString error;
  qsizetype bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const QByteArray receipt = BuildReceipt(sale, format, &error);
    bytes = receipt.size();
    benchmark::DoNotOptimize(receipt.constData());
  }
  const double buildSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      double(state.iterations());
  // 8 data bits + start + stop bit per byte.
  const double lineSeconds = double(bytes) * 10.0 / 9600.0;
  state.counters["receipt_bytes"] = double(bytes);
  state.counters["line_9600_s"] = lineSeconds;
  state.counters["line_over_build"] = lineSeconds / buildSeconds;
}
BENCHMARK(BM_BuildReceipt40Lines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
