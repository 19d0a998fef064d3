// Counter sales committed by several processes at once on one account set, and a process
// killed in the middle of its commits. The tills are this test program itself, started
// again (QProcess) to run only the till below (CounterTill.DISABLED_Sell): each opens the
// account set file on a connection of its own, logs in as the one employee 001 and sells
// through CounterSale exactly as the window does (number, scans, payment split, commit).
//
// Afterwards the stored sales must account for every change: stock quantity and value,
// the receivables and the member statistics equal what the committed sales say, each
// number is one sale with its own lines, and a killed till leaves nothing half done.
//
// JXC_RELIABILITY_SALES (sales per till, default 200) and JXC_RELIABILITY_KILLS (kills,
// default 12) scale the run.
#include <signal.h>

#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "sales/CounterSale.h"
#include "tests/sales/CounterPayment.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

// Two goods kept at an average cost, so every unit sold lowers the stock value by its
// cost: the demo set's 'M' goods and one of this test's own.
constexpr const char* kGoods1 = "01010001";  // barcode 6901234567892, cost 3.20
constexpr const char* kGoods2 = "01019901";
constexpr const char* kBarcode1 = "6901234567892";
constexpr const char* kBarcode2 = "6909999000011";
constexpr double kStock = 100000;
const QStringList kCustomers{"20001", "29901", "29902", "30001"};

int EnvInt(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

// ---- The till (child process) ----

// Sells Count sales (0: until killed) and prints "SOLD:<committed>:<refused>".
TEST(CounterTill, DISABLED_Sell) {
  const QString file = QString::fromUtf8(qgetenv("JXC_RELIABILITY_FILE"));
  ASSERT_FALSE(file.isEmpty());
  const int count = qEnvironmentVariableIntValue("JXC_RELIABILITY_COUNT");
  const int station = qEnvironmentVariableIntValue("JXC_RELIABILITY_STATION");
  SetMessageHook([](const MessageRecord& r) {
    std::printf("MESSAGE:%s\n", r.text.toUtf8().constData());
    std::fflush(stdout);
    return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
  });
  DM().MainConnection.openSqlite(file, false, 60000);
  ResetAccountCatalogue();
  Pub_CZYBM = QStringLiteral("001");
  Pub_CZYMC = QStringLiteral("张三");
  Pub_DLMC = QStringLiteral("admin");
  Pub_DocNoSuffix = QStringLiteral("01");
  Pub_Today = QDate::currentDate();
  Pub_JSFS = QStringLiteral("1");
  Pub_MRCK = QStringLiteral("01");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  Pub_JD = 2;
  Pub_JF = 1;
  Pub_QCDZ_BL = 100;
  Pub_ALLOW_FKC = false;
  Pub_TS_Auto = false;
  int committed = 0, refused = 0;
  for (int i = 0; count == 0 || i < count; ++i) {
    CounterSale s(DM().MainConnection);
    s.setQuestions(test::HookQuestions::instance());
    const QString id = s.newSale();
    ASSERT_FALSE(id.isEmpty());
    s.setCustomer(kCustomers[(i + station) % kCustomers.size()]);
    s.enterCode(QString::fromLatin1(kBarcode1));
    s.enterCode(QStringLiteral("+%1").arg(1 + i % 3));
    s.enterCode(QString::fromLatin1(kBarcode2));
    const double due = s.header().asDouble("YJS");
    // Every fourth sale leaves 1.00 owing (the arrears question is answered Yes), the
    // others pay with change.
    const double received = i % 4 == 3 ? due - 1 : due + 10;
    s.settle = [&s, received] { return test::PayCash(s, received); };
    if (s.commit()) {
      ++committed;
    } else {
      ++refused;
      std::printf("REFUSED:%s:%s\n", s.document().docId().toUtf8().constData(),
                  s.header().asString("SH").toUtf8().constData());
    }
  }
  std::printf("SOLD:%d:%d\n", committed, refused);
  std::fflush(stdout);
  FreeDM();
  SetMessageHook(nullptr);
}

// ---- The checks ----

class CounterReliability : public test::SalesTest {
 protected:
  struct Balances {
    double yinsye = 0, ljxf = 0, ljjf = 0, syjf = 0;
  };
  QMap<QString, Balances> before;

  void SetUp() override {
    SalesTest::SetUp();
    db().exec(
        "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG,JP) "
        "values (?,?,'测试饮料','0101','瓶',5,8,7.5,'M','T','T','T','CSYL')",
        {kGoods2, kBarcode2});
    putStock(kGoods1, "", kStock, kStock * 3.2);
    putStock(kGoods2, "", kStock, kStock * 5);
    for (const char* code : {"29901", "29902"})
      db().exec(
          "insert into BM_WLDW (BM,MC,DWLX,QY_FLAG,HYJB,SYJG,SYZK,LJXF,LJJF,DXJF,SYJF,YINSYE) "
          "values (?,?,2,'T','1','会员价',100,0,0,0,0,0)",
          {code, QStringLiteral("会员") + code});
    for (const QString& c : kCustomers) before[c] = balances(c);
  }

  Balances balances(const QString& code) {
    const QueryResult r =
        db().query("select YINSYE,LJXF,LJJF,SYJF from BM_WLDW where BM=?", {code});
    Balances b;
    if (r.rows.isEmpty()) return b;
    b.yinsye = r.rows[0][0].toDouble();
    b.ljxf = r.rows[0][1].toDouble();
    b.ljjf = r.rows[0][2].toDouble();
    b.syjf = r.rows[0][3].toDouble();
    return b;
  }

  std::unique_ptr<QProcess> startTill(int station, int count) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JXC_RELIABILITY_FILE", demoFile());
    env.insert("JXC_RELIABILITY_COUNT", QString::number(count));
    env.insert("JXC_RELIABILITY_STATION", QString::number(station));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {"--gtest_filter=CounterTill.DISABLED_Sell", "--gtest_also_run_disabled_tests"});
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
  }

  // Every stored change against the sales: stock and its value moved by the committed
  // lines only; receivables and member statistics by the committed headers; each sale
  // complete (its lines, totals matching). Returns the number of committed sales.
  int checkAgainstTheSales() {
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where SH<>'T' and SH<>'F'").toInt(), 0);
    // A header without its lines, or lines without a header, is a save cut in two.
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB Z where not exists "
                          "(select 1 from XSD_MX M where M.ID=Z.ID)")
                  .toInt(),
              0);
    EXPECT_EQ(db().scalar("select count(*) from XSD_MX M where not exists "
                          "(select 1 from XSD_ZB Z where Z.ID=M.ID)")
                  .toInt(),
              0);
    // Each number is one sale: its two lines, numbered 1 and 2, adding up to its total.
    const QueryResult wrong = db().query(
        "select Z.ID from XSD_ZB Z join XSD_MX M on M.ID=Z.ID group by Z.ID, Z.ZJE "
        "having count(*)<>2 or min(M.XH)<>1 or max(M.XH)<>2 or abs(sum(M.JE)-Z.ZJE)>0.005");
    for (const QVariantList& w : wrong.rows) {
      QStringList lines;
      for (const QVariantList& l :
           db().query("select XH,SPBM,SL,JE from XSD_MX where ID=? order by XH", {w[0]}).rows)
        lines << l[0].toString() + "/" + l[1].toString() + "/" + l[2].toString() + "/" +
                     l[3].toString();
      ADD_FAILURE()
          << "sale " << w[0].toString().toStdString() << " total "
          << db().scalar("select ZJE from XSD_ZB where ID=?", {w[0]}).toString().toStdString()
          << " lines " << lines.join(' ').toStdString();
    }
    for (const char* goods : {kGoods1, kGoods2}) {
      const double sold = db().scalar(
                                  "select coalesce(sum(M.SL),0) from XSD_MX M join XSD_ZB Z "
                                  "on Z.ID=M.ID where Z.SH='T' and M.SPBM=?",
                                  {goods})
                              .toDouble();
      const auto r = row(goods, "");
      const double cost = QString::fromLatin1(goods) == QLatin1String(kGoods1) ? 3.2 : 5;
      EXPECT_NEAR(r->KCSL, kStock - sold, 1e-6) << goods;
      EXPECT_NEAR(r->KCJE, (kStock - sold) * cost, 1e-4) << goods;
    }
    for (const QString& c : kCustomers) {
      const QueryResult h = db().query(
          "select coalesce(sum(WJS),0), coalesce(sum(YJS),0), coalesce(sum(BCJF),0) from XSD_ZB "
          "where SH='T' and DWBM=?",
          {c});
      const double wjs = h.rows[0][0].toDouble(), yjs = h.rows[0][1].toDouble(),
                   bcjf = h.rows[0][2].toDouble();
      const Balances now = balances(c);
      EXPECT_NEAR(now.yinsye - before[c].yinsye, wjs, 1e-4) << c.toStdString();
      if (c != QLatin1String("30001")) {  // members only
        EXPECT_NEAR(now.ljxf - before[c].ljxf, yjs, 1e-4) << c.toStdString();
        EXPECT_NEAR(now.ljjf - before[c].ljjf, bcjf, 1e-4) << c.toStdString();
        EXPECT_NEAR(now.syjf - before[c].syjf, bcjf, 1e-4) << c.toStdString();
      }
    }
    return db().scalar("select count(*) from XSD_ZB where SH='T'").toInt();
  }
};

// The two races of the run above, one step at a time on one connection: two tills of one
// employee offered the same number, and a number stored between the reads of a new sale.
TEST_F(CounterReliability, TillsOfOneEmployeeNeverShareANumberOrItsLines) {
  LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
  Pub_JSFS = QStringLiteral("1");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  auto till = [&] {
    auto s = test::Answered(std::make_unique<CounterSale>(db()));
    EXPECT_FALSE(s->newSale().isEmpty());
    s->enterCode(QString::fromLatin1(kBarcode1));
    s->settle = [p = s.get()] { return test::PayCash(*p, p->header().asDouble("YJS")); };
    return s;
  };
  auto a = till();
  auto b = till();
  const QString offered = a->document().docId();
  ASSERT_EQ(b->document().docId(), offered);  // the serial is recorded by the save
  int changes = 0;
  QObject::connect(b.get(), &CounterSale::stateChanged, [&] { ++changes; });
  ASSERT_TRUE(a->commit());
  messages.clear();
  ASSERT_TRUE(b->commit()) << texts().join('|').toStdString();
  EXPECT_TRUE(texts().isEmpty());  // no refusal for the cashier
  const QString taken = b->document().docId();
  EXPECT_NE(taken, offered);
  EXPECT_GT(changes, 0);  // the window shows the new number
  EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID=?", {offered}).toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID=?", {taken}).toInt(), 1);

  // Lines stored under a number whose header is not (yet) there are not this sale's.
  const QString next = NewDocNumber(QStringLiteral("XSD"));
  db().exec("insert into XSD_MX (ID,XH,SPBM,SL,DJ,JE) values (?,1,?,9,1,9)", {next, kGoods2});
  CounterSale c(db());
  c.setQuestions(test::HookQuestions::instance());
  ASSERT_TRUE(c.load(next));
  EXPECT_TRUE(c.document().isNew());
  for (int r = 0; r < c.lines().recordCount(); ++r)
    EXPECT_TRUE(c.lines().rowAt(r).asString("SPBM").isEmpty());
}

TEST_F(CounterReliability, FourTillsSellingTheSameGoodsToTheSameMembers) {
  const int sales = EnvInt("JXC_RELIABILITY_SALES", 200);
  constexpr int kTills = 4;
  std::vector<std::unique_ptr<QProcess>> tills;
  for (int t = 0; t < kTills; ++t) tills.push_back(startTill(t, sales));
  int committed = 0;
  for (auto& p : tills) {
    ASSERT_TRUE(p->waitForFinished(300000));
    const QString out = QString::fromUtf8(p->readAll());
    EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
    const int at = int(out.lastIndexOf("SOLD:"));
    ASSERT_GE(at, 0) << out.toStdString();
    const QStringList parts = out.mid(at).section('\n', 0, 0).split(':');
    committed += parts.value(1).toInt();
    // Nothing refused: enough stock, and a number another till took meanwhile is not an
    // error of the cashier.
    EXPECT_EQ(parts.value(2).toInt(), 0) << out.toStdString();
  }
  EXPECT_EQ(committed, kTills * sales);
  EXPECT_EQ(checkAgainstTheSales(), committed);
  EXPECT_EQ(db().scalar("select count(*) from XSD_ZB").toInt(), committed);
}

TEST_F(CounterReliability, ATillKilledDuringItsCommitsLeavesWholeSalesOnly) {
  const int kills = EnvInt("JXC_RELIABILITY_KILLS", 12);
  QRandomGenerator rng(quint32(QDateTime::currentMSecsSinceEpoch()));
  for (int k = 0; k < kills; ++k) {
    auto till = startTill(k, 0);
    // Let it get going (opening, the first sales), then kill it somewhere in a sale.
    QThread::msleep(300 + rng.bounded(700));
    ::kill(pid_t(till->processId()), SIGKILL);
    ASSERT_TRUE(till->waitForFinished(10000));
    SCOPED_TRACE(k);
    checkAgainstTheSales();
    if (HasFailure()) break;
  }
  // The tills really committed sales between the kills.
  EXPECT_GT(db().scalar("select count(*) from XSD_ZB where SH='T'").toInt(), 0);
}

}  // namespace
