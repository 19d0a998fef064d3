// Several counters selling the same goods to the same customer at once, each in a process
// of its own with its own connection: every sale is a whole sales-out document saved and
// audited through the document logic, and stock and receivable come out exact. The
// counters are the program sales_station_child (SalesStationChildMain.cpp).
#include <QProcess>

#include "sales/SalesDocument.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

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
    p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/sales_station_child"),
             QStringList());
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
