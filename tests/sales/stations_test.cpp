// Several counters selling the same goods to the same customer at once, each in a process
// of its own with its own connection: every sale is a whole sales-out document saved and
// audited through the document logic, and stock and receivable come out exact.
#include <QProcess>
#include <cstdio>

#include "sales/SalesDocument.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

// The child side: this test program started again with JXC_SALES_FILE set. It sells
// JXC_SALES_COUNT documents of one unit each and prints the number that failed.
TEST(SalesStationChild, Run) {
  const QString file = QString::fromUtf8(qgetenv("JXC_SALES_FILE"));
  if (file.isEmpty()) GTEST_SKIP() << "child role of SalesStations.ProcessesSellingTheSameGoods";
  const int count = qEnvironmentVariableIntValue("JXC_SALES_COUNT");
  const QString station = QString::fromUtf8(qgetenv("JXC_SALES_STATION"));
  SetMessageHook([](const MessageRecord& r) {
    if (r.text != QStringLiteral("审核通过成功！"))
      std::printf("MESSAGE:%s\n", r.text.toUtf8().constData());
    return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
  });
  DM().MainConnection.openSqlite(file, false, 60000);
  Pub_CZYBM = QStringLiteral("001");
  Pub_CZYMC = QStringLiteral("张三");
  Pub_DLMC = QStringLiteral("admin");
  Pub_JSFS = QStringLiteral("1");
  Pub_MRCK = QStringLiteral("01");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    SalesDocument d(SalesKind::Sale, DM().MainConnection);
    const QString id = QStringLiteral("P%1-%2").arg(station).arg(i);
    bool ok = d.load(id) && d.FillSP(QStringLiteral("01010001"), 1) && d.audit();
    if (!ok) ++failed;
  }
  std::printf("FAILED:%d\n", failed);
  std::fflush(stdout);
  FreeDM();
  SetMessageHook(nullptr);
}

class SalesStations : public test::SalesTest {};

TEST_F(SalesStations, ProcessesSellingTheSameGoodsLeaveStockAndReceivableExact) {
  putStock(kM, "", 1000, 3200);
  db().exec("update BM_WLDW set YINSYE=0 where BM='30001'");
  constexpr int kStations = 4;
  constexpr int kSales = 10;
  std::vector<std::unique_ptr<QProcess>> children;
  for (int s = 0; s < kStations; ++s) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JXC_SALES_FILE", demoFile());
    env.insert("JXC_SALES_COUNT", QString::number(kSales));
    env.insert("JXC_SALES_STATION", QString::number(s));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SalesStationChild.Run"});
    children.push_back(std::move(p));
  }
  for (auto& p : children) {
    ASSERT_TRUE(p->waitForFinished(120000));
    const QByteArray out = p->readAll();
    EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("FAILED:0")) << out.toStdString();
  }
  const auto r = row(kM, "");
  EXPECT_DOUBLE_EQ(r->KCSL, 1000 - kStations * kSales);
  EXPECT_NEAR(r->KCJE, 3200 - kStations * kSales * 3.2, 1e-6);
  EXPECT_NEAR(db().scalar("select YINSYE from BM_WLDW where BM='30001'").toDouble(),
              kStations * kSales * 5.5, 1e-6);
  EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where SH='T'").toInt(), kStations * kSales);
}

}  // namespace
