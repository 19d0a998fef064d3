// The database upgrade on the demonstration set and the shipped registry.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/base/LoginState.h"
#include "maintenance/DatabaseUpgrade.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace jxc::test {
namespace {

// Checks the upgrade of an account set and its registry against real SQLite databases. A full
// upgrade here is two calls in a fixed order: RunUpgradeScript returns an UpgradeReport, which
// RunUpgradeRepairs then receives along with the root folder. To show that a repeated upgrade is
// harmless, tests turn the affected tables into text after one run and compare that with the text
// after the next. Others check which statements reach the registry, who may run a foreign script,
// and where the repairs move print format files. The set is reached through db(), the registry
// through DM().ZTConnection.
class UpgradeTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    DM().MainConnection.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
  }
  Database& db() { return DM().MainConnection; }
  // Everything of the tables that the upgrade may touch, as text.
  QString snapshot() {
    // Column names go into the text as well as the cells, so a second run that adds or renames a
    // column shows up even when no value changes. The order by clauses keep a mere change of row
    // order from counting as a difference.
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
  // Puts the set back to an older state, so the checks after the first run can only pass if the
  // upgrade changed something: FW has to become ',' and SoftVersion has to reach Pub_SoftVersion.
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
  // Rows whose FW is null do not count here, because in SQL null<>',' is not true.
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from GG_TB_XS where FW<>','")).toInt(), 0);
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from GG_KEY_HOT where XH=490")).toInt(), 1);
  EXPECT_EQ(
      db().scalar(QStringLiteral("select count(*) from GG_CXXM where BB='HYGL' and XH=8")).toInt(),
      1);

  // The same script again on the upgraded set. Some statements can no longer run and land in
  // notRun, yet the data has to stay as it was.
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
  // Gives the registry one row with the old spelling 帐套, so the count below tells whether the [ZT]
  // statement ran: 1 before, 0 after.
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

// A set and a registry from before the new catalogue layout come up to it, and a second
// run changes nothing more.
TEST_F(UpgradeTest, OldLayoutSetAndRegistryComeUpToTheNewLayout) {
  Database& zt = DM().ZTConnection;
  // The catalogue exists in both databases under different names, GG_TB_ZB in the set and TB_ZB in
  // the registry, so the same old layout is built twice.
  for (Database* d : {&db(), &zt}) {
    const QString t = d == &zt ? QStringLiteral("TB_ZB") : QStringLiteral("GG_TB_ZB");
    d->exec(QStringLiteral("drop table ") + t);
    d->exec(QStringLiteral("create table ") + t +
            QStringLiteral("(XH int not null primary key,TableName varchar(50),Detail varchar(50),"
                           "IsType varchar(10),IsUse varchar(1),IsExecute varchar(1),"
                           "IsFlag varchar(1),IsMemo varchar(5),IsOther varchar(50))"));
    for (const char* row : {"101,'BM_SP','商品资料','1','T','F','F','U','B'",
                            "903,'GG_LOG','系统日志','9','T','F','F','',''",
                            "211,'ZCD_JS','旧说明','2','T','F','F','',''"})
      d->exec(QStringLiteral("insert into ") + t + QStringLiteral(" values (") +
              QString::fromUtf8(row) + QLatin1Char(')'));
    // Removes the column rows of BM_FJTX, so the four counted after the upgrade must have been
    // added by it.
    d->exec(QStringLiteral("delete from ") +
            (d == &zt ? QStringLiteral("TB_MX") : QStringLiteral("GG_TB_MX")) +
            QStringLiteral(" where TableName='BM_FJTX'"));
  }
  db().exec(QStringLiteral("drop table GG_PZ"));
  db().exec(
      QStringLiteral("create table GG_PZ(XH int not null primary key,DJ varchar(10),"
                     "Name varchar(40),Make varchar(1),IsFile varchar(255),YSPZ varchar(1))"));
  db().exec(QStringLiteral("insert into GG_PZ values (1,'XSD','销售单?','T','a.kvz','F')"));
  db().exec(QStringLiteral("insert into GG_PZ values (2,'TJD','调价','F','','T')"));
  db().exec(QStringLiteral("drop table BM_FJTX"));
  const QString script = BuiltInUpgradeScript();
  auto run = [&] {
    UpgradeReport r = RunUpgradeScript(db(), &zt, script);
    RunUpgradeRepairs(db(), root, &r);
  };
  // Unlike snapshot(), this writes null as <null>, so a column left null can be told from one
  // holding an empty string.
  auto dump = [](Database& d, const QString& sql) {
    QStringList out;
    const QueryResult r = d.query(sql);
    out << r.columns.join(QLatin1Char(','));
    for (const QVariantList& row : r.rows) {
      QStringList cells;
      for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
  };
  // GG_PZ is sorted by its first column by position, so the query does not depend on that column's
  // name.
  auto state = [&] {
    return dump(db(), QStringLiteral("select * from GG_TB_ZB order by TableName")) +
           dump(zt, QStringLiteral("select * from TB_ZB order by TableName")) +
           dump(db(), QStringLiteral("select * from GG_PZ order by 1")) +
           dump(db(), QStringLiteral("select * from GG_TB_MX order by TableName,MC")) +
           dump(zt, QStringLiteral("select * from TB_MX order by TableName,MC"));
  };
  run();
  for (Database* d : {&db(), &zt}) {
    const QString t = d == &zt ? QStringLiteral("TB_ZB") : QStringLiteral("GG_TB_ZB");
    const QString mx = d == &zt ? QStringLiteral("TB_MX") : QStringLiteral("GG_TB_MX");
    // The condition 1=0 returns no rows but still the column list, which is all that is needed to
    // see that the old columns are gone.
    const QueryResult r =
        d->query(QStringLiteral("select * from ") + t + QStringLiteral(" where 1=0"));
    for (const char* gone : {"Detail", "IsFlag", "IsMemo", "IsOther"})
      EXPECT_LT(r.columnIndex(QLatin1String(gone)), 0) << gone;
    const QString sql = QStringLiteral(
        "select ID,DisplayName,IsEnd,UpDownFlag,BillName from %1 order by TableName");
    // The old key 101 becomes ID 1019, 903 becomes 9039 and 211 becomes 2119. IsMemo 'U' and
    // IsOther 'B' of BM_SP arrive in UpDownFlag and BillName. The text 旧说明 of ZCD_JS gives way to
    // 支出单结算表, and BM_FJTX, absent from the old rows, is added with nulls.
    EXPECT_EQ(dump(*d, sql.arg(t)).toStdString(),
              "ID,DisplayName,IsEnd,UpDownFlag,BillName\n"
              "1109|附加特性编码表|<null>|<null>|<null>\n1019|商品资料|F|U|B\n"
              "9039|系统日志|T||\n2119|支出单结算表|F||")
        << t.toStdString();
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from ") + mx +
                        QStringLiteral(" where TableName='BM_FJTX'"))
                  .toInt(),
              4);
    // Catalogue rows only for tables of the catalogue.
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from ") + mx +
                        QStringLiteral(" where TableName='DHD_MX'"))
                  .toInt(),
              0);
  }
  // Old values move to new columns: DJ to ShortName, IsFile to FileName, Make to IsMake, YSPZ to
  // IsVoucher. The name 销售单? comes out as FullName 销售出库单 with Attribute －后台, and 调价 as 调价单.
  EXPECT_EQ(dump(db(), QStringLiteral("select ID,ShortName,FullName,Attribute,FileName,IsMake,"
                                      "IsVoucher from GG_PZ order by ID"))
                .toStdString(),
            "ID,ShortName,FullName,Attribute,FileName,IsMake,IsVoucher\n"
            "1|XSD|销售出库单|－后台|a.kvz|T|F\n2|TJD|调价单|||F|T");
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from BM_FJTX")).toInt(), 0);
  const QString after = state();
  run();
  EXPECT_EQ(state().toStdString(), after.toStdString());
}

TEST_F(UpgradeTest, OnlyTheShippedScriptRunsWithoutAnAdministratorsConfirmation) {
  const QString shipped = BuiltInUpgradeScript();
  QString crlf = shipped;
  // Different line ends, added blank lines and indentation must not make the shipped script count
  // as a foreign one.
  crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n\r\n  "));
  const QString edited = shipped + QStringLiteral("update GG_XTBL set DWJC='WITHOUT-PASSWORD'\n");
  int asked = 0;
  // Builds a confirmation callback with a fixed answer that counts its calls, so each case can
  // also check whether the user was asked at all.
  auto answer = [&asked](bool yes) {
    return [&asked, yes](const QString& q) {
      ++asked;
      EXPECT_TRUE(q.contains(QStringLiteral("不是本程序自带的脚本")));
      return yes;
    };
  };
  struct Case {
    QString script;
    bool administrator;
    bool yes;
    bool runs;
    int questions;
    const char* message;
  };
  // The shipped script runs for anyone without a question, even though the callback would say no.
  // A foreign one is refused to a non-administrator unasked, with a message; an administrator is
  // asked once, and a no refuses silently.
  const Case cases[] = {
      {shipped, false, false, true, 0, ""},
      {crlf, false, false, true, 0, ""},
      {edited, false, true, false, 0, "升级脚本不是本程序自带的脚本，只有管理员才能执行它！"},
      {QStringLiteral("delete from BM_YG"), false, true, false, 0,
       "升级脚本不是本程序自带的脚本，只有管理员才能执行它！"},
      {edited, true, false, false, 1, ""},
      {edited, true, true, true, 1, ""},
  };
  for (const Case& c : cases) {
    asked = 0;
    // Starts with a non-empty text, so the cases that expect an empty message prove that the call
    // clears it.
    QString message = QStringLiteral("x");
    EXPECT_EQ(MayRunUpgradeScript(c.script, c.administrator, answer(c.yes), &message), c.runs)
        << c.script.left(40).toStdString();
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
  }
  EXPECT_FALSE(IsBuiltInUpgradeScript(QString()));
}

TEST_F(UpgradeTest, LooseFormatFilesGoIntoTheirCustomFolders) {
  const QString dj = root + QStringLiteral("PrintFormatDJ/");
  QDir().mkpath(dj);
  db().exec(QStringLiteral("delete from GG_PZ"));
  db().exec(QStringLiteral(
      "insert into GG_PZ (ID,ShortName,FullName) values (1,'XSD','销售出库单据格式')"));
  // A full name with ../ in it would lead out of the custom folder if it were used as a folder
  // name.
  db().exec(QStringLiteral("insert into GG_PZ (ID,ShortName,FullName) values (2,'X','../evil')"));
  // The first ten GBK bytes of the full name are its first five characters.
  for (const QString& f : {QStringLiteral("销售出库单A.kvz"), QStringLiteral("销售出库.kvz"),
                           QStringLiteral("../evilx.kvz")}) {
    // The file object ends with each pass and closes the file, so none is still open when the
    // repairs move them.
    QFile file(dj + f);
    file.open(QIODevice::WriteOnly);
  }
  UpgradeReport r;
  RunUpgradeRepairs(db(), root, &r);
  EXPECT_TRUE(
      QFile::exists(dj + QStringLiteral("自定义打印格式/销售出库单据格式/销售出库单A.kvz")));
  // 销售出库 is only eight GBK bytes, short of the ten that have to match, so this file stays where it
  // was.
  EXPECT_TRUE(QFile::exists(dj + QStringLiteral("销售出库.kvz")));
  // Written through ../, this file lies in root itself, beside PrintFormatDJ, and has to remain
  // there.
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("evilx.kvz")));
  EXPECT_FALSE(QDir(dj + QStringLiteral("自定义打印格式/../evil")).exists());
}

}  // namespace
}  // namespace jxc::test
