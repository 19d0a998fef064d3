// The counter commit of a 10-line sale (payment lines, the save, the guarded posting with
// stock, receivable and points, the sale read back) against the same statements written by
// hand in one transaction (goal < 3x). And from the commit to the next sale ready, once
// with the cash drawer and the receipt printer on pseudo terminals read slowly and the
// consumption SMS sent by the real sender to a gateway on 127.0.0.1 that never answers,
// once without any device (goal: about 1x).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <thread>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "core/devices/CashDrawer.h"
#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "sales/CounterPrint.h"
#include "sales/CounterSale.h"
#include "sales/Sms.h"
#include "tests/sales/CounterPayment.h"
#include "tests/sales/FakeSmsGateway.h"

using namespace jxc;

namespace {

constexpr int kLines = 10;
const QString kMember = QStringLiteral("20001");

void Prepare(Database& db) {
  Transaction tx(db);
  for (int i = 0; i < kLines; ++i) bench::InsertBenchGoods(db, i, 1e7, 2e7);
  db.exec("update BM_WLDW set SJ='13800000001' where BM=?", {kMember});
  tx.commit();
}

CounterSale* g_sale = nullptr;

// A new sale of the member with one unit of each of the ten goods.
void FillSale(CounterSale& s) {
  if (!s.isOpen() || !s.isEditable()) s.newSale();
  s.setCustomer(kMember);
  for (int i = 0; i < kLines; ++i) s.enterCode(bench::BenchGoodsCode(i));
}

// Commits a filled sale each round; After runs in the timing too.
template <typename After>
void Commits(benchmark::State& state, After after) {
  CounterSale& s = *g_sale;
  for (auto _ : state) {
    state.PauseTiming();
    FillSale(s);
    state.ResumeTiming();
    if (!s.commit()) state.SkipWithError("commit failed");
    after(s);
  }
}

void BM_CommitTenLines(benchmark::State& state) {
  Commits(state, [](CounterSale&) {});
}
BENCHMARK(BM_CommitTenLines)->Unit(benchmark::kMillisecond);

// The statements of the commit by hand, in one transaction: header, lines and payment
// line, the guarded audit mark, per line the stock row read, moved and read back, the
// receivable and the member's statistics.
void BM_RawStatementsOneTransaction(benchmark::State& state) {
  Database& db = DM().MainConnection;
  static int n = 0;
  for (auto _ : state) {
    const QString id = QStringLiteral("R%1").arg(++n, 8, 10, QLatin1Char('0'));
    Transaction tx(db);
    db.exec(
        "insert into XSD_ZB (ID,RQ,DWBM,DWMC,CKBM,JBRBM,ZDR,JSFSBM,ZSL,ZJE,TJE,YJS,SK,ZL,XJS,"
        "EJS,WJS,BCJF,SH) values (?,?,?,'会员',?,?,?,'1',10,45,0,45,55,10,45,0,0,45,'F')",
        {id, QStringLiteral("2024-03-06 10:00:00"), kMember, QStringLiteral("01"), Pub_CZYBM,
         Pub_CZYMC});
    QSqlQuery ins = db.prepare(
        "insert into XSD_MX (ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE,CB,PH,YJ,ZK,ZKJE,CBJJ,XSCB,XSML,DZ,JF) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < kLines; ++i)
      db.execPrepared(
          ins, {id, i + 1, bench::BenchGoodsCode(i), QStringLiteral("测试商品"),
                QStringLiteral("个"), 1.0, 4.5, 4.5, QStringLiteral("M"), QString(""), 5.0, 90.0,
                0.5, 2.0, 2.0, 2.5, QStringLiteral("T"), QStringLiteral("T")});
    db.exec("insert into XSD_JS (ID,XH,BM,MC,LX,SK,JSJE) values (?,1,'1','现金',0,55,45)", {id});
    db.exec("update XSD_ZB set SH='T', SHR=? where ID=? and SH='F'", {Pub_CZYMC, id});
    db.query("select XH,CB,SPBM,PH,SCRQ,BZQZ,SL,XSCB,DJ from XSD_MX where ID=? order by XH", {id});
    for (int i = kLines - 1; i >= 0; --i) {
      const QString goods = bench::BenchGoodsCode(i);
      db.query(
          "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
          {goods});
      db.exec(
          "update KC_KCDTB set KCSL=round(coalesce(KCSL,0)+?,4), KCJE=round(coalesce(KCJE,0)+?,4) "
          "where CKBM='01' and SPBM=? and PH=''",
          {-1.0, -2.0, goods});
      db.query(
          "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
          {goods});
      db.exec("update XSD_MX set XSCB=?, CBJJ=? where ID=? and XH=?", {2.0, 2.0, id, i + 1});
    }
    db.query("select WJS,YJS,BCJF,DWBM from XSD_ZB where ID=?", {id});
    db.exec("update BM_WLDW set YINSYE=round(coalesce(YINSYE,0)+?,4) where BM=?", {0.0, kMember});
    db.exec(
        "update BM_WLDW set LJXF=round(coalesce(LJXF,0)+?,4), LJJF=round(coalesce(LJJF,0)+?,4), "
        "ZJXFRQ=? where BM=? and DWLX=2",
        {45.0, 45.0, QStringLiteral("2024-03-06 00:00:00"), kMember});
    db.exec("update BM_WLDW set SYJF=LJJF-coalesce(DXJF,0) where BM=?", {kMember});
    db.query("select BM,HYJB from BM_WLDW where BM=?", {kMember});
    tx.commit();
  }
}
BENCHMARK(BM_RawStatementsOneTransaction)->Unit(benchmark::kMillisecond);

CounterPrintFormat g_receipt;

// From the commit to the next sale ready: what the counter window does after 落单.
void CommitToNextSale(benchmark::State& state, bool devices) {
  Commits(state, [devices](CounterSale& s) {
    SalesDocument& d = s.document();
    if (devices) {
      QueueCashDrawer();
      QueueCounterReceipt(g_receipt, d, DM().MainConnection, d.memberCard());
      if (d.isMember())
        SendConsumptionSms(d.partner, d.memberCard(), d.header.asDouble("ZJE"),
                           d.header.asDouble("BCJF"));
    }
    s.newSale();
    QCoreApplication::processEvents();
  });
}
void BM_CommitToNextSaleNoDevices(benchmark::State& state) { CommitToNextSale(state, false); }
void BM_CommitToNextSaleSlowDevicesSilentSms(benchmark::State& state) {
  CommitToNextSale(state, true);
}
BENCHMARK(BM_CommitToNextSaleNoDevices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitToNextSaleSlowDevicesSilentSms)->Unit(benchmark::kMillisecond);

// A pseudo terminal whose other end takes a few bytes every millisecond (about a 9600-baud
// line), until stopped.
class SlowReader {
 public:
  bool open() {
    char name[256] = {0};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return false;
    path = QString::fromLocal8Bit(name);
    m_thread = std::thread([this] {
      char buf[1];
      while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 5) > 0 && ::read(m_master, buf, sizeof buf) < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    return true;
  }
  ~SlowReader() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
  }
  QString path;

 private:
  int m_master = -1, m_slave = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet accountSet;
  if (!accountSet.open()) return 1;
  bench::SignInBenchOperator();
  Pub_Today = QDate::currentDate();
  Pub_DocNoSuffix = QStringLiteral("01");
  Pub_JSFS = QStringLiteral("1");
  Pub_MRCK = QStringLiteral("01");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  Pub_JF = 1;
  Prepare(DM().MainConnection);

  // The drawer on a serial line and the receipt printer on a parallel port, both read
  // slowly; the SMS gateway keeps every request unanswered.
  SlowReader drawer, printer;
  if (!drawer.open() || !printer.open()) {
    std::printf("no pseudo terminal\n");
    return 1;
  }
  SetPortDevicePath(QStringLiteral("COM7"), drawer.path);
  SetPortDevicePath(QStringLiteral("LPT1"), printer.path);
  Pub_QXFS = QStringLiteral("COM7");
  Pub_QXBTL = QStringLiteral("9600");
  Pub_QXSTR.clear();
  g_receipt.file = QCoreApplication::applicationDirPath() +
                   QStringLiteral("/PrintFormatDJ/销售出库单/前台销售小票.kvz");
  test::FakeSmsGateway gateway;
  gateway.silent = true;
  SmsSettings& sms = SmsState();
  sms.userId = QStringLiteral("corp1");
  sms.userName = QStringLiteral("user");
  sms.password = QStringLiteral("pw");
  sms.baseA = gateway.base();
  sms.timeoutMs = 10000;
  sms.content2 = QStringLiteral("[会员姓名]您好，本次消费[消费金额]元");
  sms.sendWay2 = 1;
  sms.templatesLoaded = true;

  CounterSale sale(DM().MainConnection);
  sale.initialize();
  sale.settle = [&sale] { return test::PayCash(sale, sale.header().asDouble("YJS") + 10); };
  g_sale = &sale;

  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  rep.printRatio("BM_CommitTenLines", "BM_RawStatementsOneTransaction", 3.0);
  // About 1x: within half again of the sale without devices.
  rep.printRatio("BM_CommitToNextSaleSlowDevicesSilentSms", "BM_CommitToNextSaleNoDevices", 1.5);
  std::printf("gateway requests: %lld\n", static_cast<long long>(gateway.targets.size()));
  g_sale = nullptr;
  StopDeviceOutputQueue();
  FreeDM();
  return 0;
}
