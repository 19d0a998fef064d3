// The database upgrade on the demonstration set and the shipped registry.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/base/LoginState.h"
#include "maintenance/DatabaseUpgrade.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace jxc::test {
namespace {

class UpgradeTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    DM().MainConnection.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
  }
  Database& db() { return DM().MainConnection; }
  // Everything of the tables that the upgrade may touch, as text.
  QString snapshot() {
    QStringList out;
    for (const char* sql :
         {"select * from BM_JSFS order by BM", "select * from GG_KEY_HOT order by XH",
          "select * from GG_CXXM order by BB,XH", "select * from GG_TB_XS order by XM",
          "select * from GG_XTBL", "select * from GG_QX order by BM"}) {
      const QueryResult r = db().query(QLatin1String(sql));
      out << r.columns.join(QLatin1Char(','));
      for (const QVariantList& row : r.rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << v.toString();
        out << cells.join(QLatin1Char('|'));
      }
    }
    return out.join(QLatin1Char('\n'));
  }
};

TEST_F(UpgradeTest, RunningTwiceLeavesTheSetAsAfterTheFirstRun) {
  db().exec(QStringLiteral("update GG_TB_XS set FW=''"));
  db().exec(QStringLiteral("update GG_XTBL set SoftVersion='Ver19.0101'"));
  const QString script = BuiltInUpgradeScript();
  ASSERT_TRUE(script.startsWith(QStringLiteral("[DB]")));
  UpgradeReport first = RunUpgradeScript(db(), &DM().ZTConnection, script);
  RunUpgradeRepairs(db(), root, &first);
  EXPECT_GT(first.executed, 0);
  const QString after = snapshot();
  EXPECT_EQ(db().scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString(),
            Pub_SoftVersion);
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from GG_TB_XS where FW<>','")).toInt(), 0);
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from GG_KEY_HOT where XH=490")).toInt(), 1);
  EXPECT_EQ(
      db().scalar(QStringLiteral("select count(*) from GG_CXXM where BB='HYGL' and XH=8")).toInt(),
      1);

  UpgradeReport second = RunUpgradeScript(db(), &DM().ZTConnection, script);
  RunUpgradeRepairs(db(), root, &second);
  EXPECT_EQ(snapshot(), after);
  // The lines that failed the second time are listed and counted in the message.
  EXPECT_FALSE(second.notRun.isEmpty());
  EXPECT_TRUE(UpgradeSuccessText(second).startsWith(QStringLiteral("账套升级成功！")));
  EXPECT_TRUE(UpgradeSuccessText(second).contains(QString::number(second.notRun.size())));
  EXPECT_TRUE(UpgradeNotRunText(second).contains(second.notRun.first().sql));
}

TEST_F(UpgradeTest, RegistryPartRunsOnlyWithTheRegistry) {
  DM().ZTConnection.exec(
      QStringLiteral("update GG_ZT set MC='演示帐套' where XH=(select min(XH) from GG_ZT)"));
  const QString script = QStringLiteral(
      "update GG_XTBL set DWJC='甲'\n\n[ZT]\nupdate GG_ZT set MC='演示账套' where MC='演示帐套'\n"
      "[DB]\nthis is no statement\n");
  const UpgradeReport menu = RunUpgradeScript(db(), nullptr, script);
  EXPECT_EQ(menu.executed, 1);
  ASSERT_EQ(menu.notRun.size(), 2);
  EXPECT_EQ(menu.notRun[0].target, QStringLiteral("ZT"));
  EXPECT_EQ(menu.notRun[0].line, 4);
  EXPECT_EQ(menu.notRun[1].line, 6);
  EXPECT_EQ(
      DM().ZTConnection.scalar(QStringLiteral("select count(*) from GG_ZT where MC='演示帐套'"))
          .toInt(),
      1);
  const UpgradeReport manager = RunUpgradeScript(db(), &DM().ZTConnection, script);
  EXPECT_EQ(manager.executed, 2);
  EXPECT_EQ(
      DM().ZTConnection.scalar(QStringLiteral("select count(*) from GG_ZT where MC='演示帐套'"))
          .toInt(),
      0);
  EXPECT_EQ(UpgradeSuccessText(UpgradeReport{}), QStringLiteral("账套升级成功！"));
}

TEST_F(UpgradeTest, LooseFormatFilesGoIntoTheirCustomFolders) {
  const QString dj = root + QStringLiteral("PrintFormatDJ/");
  QDir().mkpath(dj);
  db().exec(QStringLiteral("delete from GG_PZ"));
  db().exec(QStringLiteral(
      "insert into GG_PZ (ID,ShortName,FullName) values (1,'XSD','销售出库单据格式')"));
  db().exec(QStringLiteral("insert into GG_PZ (ID,ShortName,FullName) values (2,'X','../evil')"));
  // The first ten GBK bytes of the full name are its first five characters.
  for (const QString& f : {QStringLiteral("销售出库单A.kvz"), QStringLiteral("销售出库.kvz"),
                           QStringLiteral("../evilx.kvz")}) {
    QFile file(dj + f);
    file.open(QIODevice::WriteOnly);
  }
  UpgradeReport r;
  RunUpgradeRepairs(db(), root, &r);
  EXPECT_TRUE(
      QFile::exists(dj + QStringLiteral("自定义打印格式/销售出库单据格式/销售出库单A.kvz")));
  EXPECT_TRUE(QFile::exists(dj + QStringLiteral("销售出库.kvz")));
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("evilx.kvz")));
  EXPECT_FALSE(QDir(dj + QStringLiteral("自定义打印格式/../evil")).exists());
}

}  // namespace
}  // namespace jxc::test
