// Start-up and shutdown: single instance across real processes, the first-start files,
// the shelf-life alarm query and the shutdown steps.
#include "core/app/Startup.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/app/Rights.h"
#include "core/settings/IniFile.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Runs the helper program as a real second process, since a lock between processes cannot be
// tested within one. Role and lock name travel in environment variables, as the program is started
// without arguments, and it reports on standard output. waitFor looks for a word while the child
// may go on running, whereas finish waits for its end. Both append to out, so text read early is
// still there later.
class Child {
 public:
  Child(const QString& role, const QString& part) {
    // setProcessEnvironment replaces the whole environment, so the copy keeps what the child needs
    // to start, such as library paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JXC_SI_CHILD", role);
    env.insert("JXC_SI_PART", part);
    p.setProcessEnvironment(env);
    // The child side is a program of its own (SingleInstanceChildMain.cpp) laid beside
    // this one.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/single_instance_child"),
            QStringList());
  }
  // Also runs when a failed ASSERT leaves the test early, so a child that is still holding the
  // lock does not outlive the test.
  ~Child() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
  }
  // Polls up to 100 times for 100 ms, about 10 seconds. The search runs over everything collected
  // so far, because a word can arrive in two pieces.
  bool waitFor(const QByteArray& text) {
    for (int i = 0; i < 100 && !out.contains(text); ++i) {
      p.waitForReadyRead(100);
      out += p.readAllStandardOutput();
      if (p.state() == QProcess::NotRunning) {
        // Takes in what the child wrote between the last read and its exit.
        out += p.readAllStandardOutput();
        break;
      }
    }
    return out.contains(text);
  }
  QByteArray finish() {
    p.waitForFinished(20000);
    out += p.readAllStandardOutput();
    return out;
  }
  QProcess p;
  QByteArray out;
};

TEST(SingleInstance, TwoProcesses) {
  // The process id keeps test runs on the same machine from meeting at one lock; the Chinese
  // characters put a non-ASCII name to the test.
  const QString part = QStringLiteral("测试%1").arg(QCoreApplication::applicationPid());
  Child holder("hold", part);
  // The second process may start only once the lock is held, otherwise it could win it.
  ASSERT_TRUE(holder.waitFor("LOCKED")) << holder.out.toStdString();

  Child second("start", part);
  const QByteArray out = second.finish();
  EXPECT_TRUE(out.contains(QStringLiteral("MESSAGE:提示|程序已经运行!").toUtf8()))
      << out.toStdString();
  EXPECT_FALSE(out.contains("ACQUIRED"));
  // The refused start has to end by itself and not by a crash.
  EXPECT_EQ(second.p.exitStatus(), QProcess::NormalExit);

  // Another name is another lock, so this one starts although the holder is still running.
  Child other("start", part + QStringLiteral("-前台"));
  EXPECT_TRUE(other.finish().contains("ACQUIRED"));

  // A holder that dies without clean-up leaves no lock behind.
  holder.p.kill();
  // kill() returns at once; without the wait the next child could still find the lock held.
  holder.p.waitForFinished(5000);
  Child after("start", part);
  const QByteArray out2 = after.finish();
  EXPECT_TRUE(out2.contains("ACQUIRED")) << out2.toStdString();
  EXPECT_FALSE(out2.contains("MESSAGE:"));
}

class StartupTest : public ProgramFolderTest {};

TEST_F(StartupTest, ShippedFilesCreatorAskedAtEveryStart) {
  // The creator decides file by file what is missing, so it runs whether or not the
  // registry exists; without one, only a missing registry is an error.
  int calls = 0;
  StartupOptions opt;
  // Counts its calls and reports success without creating anything, which matters for the last
  // step below.
  opt.createShippedFiles = [&](const QString& folder, QString*) {
    ++calls;
    EXPECT_EQ(folder, root());
    return true;
  };
  EXPECT_TRUE(EnsureShippedFiles(opt, nullptr));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(EnsureShippedFiles(StartupOptions{}, nullptr));
  // This is the registry file: with it present a missing creator is accepted, without it the
  // creator has to succeed.
  QFile::remove(root() + "data/zt.mdb");
  EXPECT_TRUE(EnsureShippedFiles(opt, nullptr));
  EXPECT_EQ(calls, 2);
  QString why;
  // The creator above made no file, so the registry is still missing, and now nobody is there to
  // create it.
  EXPECT_FALSE(EnsureShippedFiles(StartupOptions{}, &why));
  EXPECT_FALSE(why.isEmpty());
}

TEST_F(StartupTest, ShelfLifeAlarmQuery) {
  Database& db = DM().MainConnection;
  db.openSqlite(demoFile());
  Pub_DBType = 0;
  // The horizon is today plus 10 days with both ends included: offsets 0 and 10 are due, 11 and -1
  // are not.
  Pub_BJ_DATE = 10;
  db.exec("delete from KC_KCDTB");
  db.exec(
      "insert into BM_SP(BM,MC,BZQX,QY_FLAG) "
      "values('T1','有保质期',180,'T'),('T0','无保质期',0,'T')");
  const QDate today = QDate::currentDate();
  auto day = [&](int offset) { return today.addDays(offset).toString("yyyy-MM-dd") + " 00:00:00"; };
  struct Case {
    const char* name;
    const char* goods;
    int offset;
    double qty;
    bool due;
  };
  // Beside the date, the goods need a shelf life above zero and the stock a quantity above zero;
  // the last three cases have a date within the horizon and fail on one of these alone.
  const Case cases[] = {
      {"expires today", "T1", 0, 5, true},        {"expires on the last day", "T1", 10, 5, true},
      {"beyond the horizon", "T1", 11, 5, false}, {"already expired", "T1", -1, 5, false},
      {"no shelf life", "T0", 3, 5, false},       {"no stock", "T1", 3, 0, false},
      {"negative stock", "T1", 3, -2, false},
  };
  for (const Case& c : cases) {
    // The function answers for the whole stock, so each case must have the table to itself.
    db.exec("delete from KC_KCDTB");
    db.exec("insert into KC_KCDTB(CKBM,SPBM,PH,BZQZ,KCSL,KCJE,CBJJ) values('01',?,'P1',?,?,0,0)",
            {QString::fromUtf8(c.goods), day(c.offset), c.qty});
    EXPECT_EQ(ShelfLifeAlarmDue(), c.due) << c.name;
  }
  // Off: no query, nothing due.
  db.exec("delete from KC_KCDTB");
  db.exec("insert into KC_KCDTB(CKBM,SPBM,PH,BZQZ,KCSL,KCJE,CBJJ) values('01','T1','P1',?,1,0,0)",
          {day(1)});
  // The row due tomorrow stays in place, so the first false below comes from the switch and not
  // from a lack of due stock.
  int opened = 0;
  SetShelfLifeAlarmOpener([&] { ++opened; });
  Pub_BJ_AUTO = false;
  EXPECT_FALSE(RunShelfLifeAlarm());
  EXPECT_EQ(opened, 0);
  Pub_BJ_AUTO = true;
  EXPECT_TRUE(RunShelfLifeAlarm());
  EXPECT_TRUE(LastShelfLifeAlarmDue());
  EXPECT_EQ(opened, 1);
  // The opener holds a reference to the local counter and must be removed before the test ends.
  SetShelfLifeAlarmOpener(nullptr);
  // Errors are ignored.
  db.exec("drop table KC_KCDTB");
  // The switch is still on, so the query does run and fails on the dropped table; the result is
  // just false.
  EXPECT_FALSE(RunShelfLifeAlarm());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, ShelfLifeSqlByKind) {
  Pub_BJ_DATE = 30;
  // The whole text is compared, including its line break. "top 1 1" is enough, as only the
  // existence of a row matters, and the 30 comes from Pub_BJ_DATE.
  EXPECT_EQ(
      ShelfLifeAlarmSql(SqlDialect::For(DbKind::SqlServer)),
      QStringLiteral("select top 1 1 from KC_KCDTB K,BM_SP S where K.SPBM=S.BM and S.BZQX>0 and "
                     "K.KCSL>0 and\r\nDateDiff(\"d\",getdate(),K.BZQZ) between 0 and 30"));
  // Here only the part that differs by database is checked: date() stands where SQL Server has
  // getdate().
  EXPECT_TRUE(
      ShelfLifeAlarmSql(SqlDialect::For(DbKind::Sqlite)).contains("DateDiff(\"d\",date(),K.BZQZ)"));
}

TEST_F(StartupTest, ShutdownWritesLogAndHandOffKeys) {
  DM().MainConnection.openSqlite(demoFile());
  Pub_CZYBM = "000";
  Pub_CZYMC = QStringLiteral("管理员");
  Pub_DLMC = "admin";
  Pub_ServiceURL = "http://svc.example";
  Pub_DefaultIni->WriteString("Update2", "Path", "/opt/x");
  // Kept beforehand, because the shutdown leaves Pub_DefaultIni null.
  const QString iniPath = Pub_DefaultIni->FileName();
  RunShutdown(QStringLiteral("后台"), true);  // no updater configured: nothing starts
  EXPECT_EQ(Pub_DefaultIni, nullptr);
  EXPECT_FALSE(DM().MainConnection.isOpen());
  // A fresh object reads the file from disk, which proves that the keys were saved. Update1 takes
  // its path from Update2, and the service address goes to both sections.
  IniFile ini(iniPath);
  EXPECT_EQ(ini.ReadString("Update1", "URL"), QStringLiteral("http://svc.example"));
  EXPECT_EQ(ini.ReadString("Update1", "Path"), QStringLiteral("/opt/x"));
  EXPECT_EQ(ini.ReadString("Update2", "URL"), QStringLiteral("http://svc.example"));
  EXPECT_FALSE(QFile::exists(root() + "SelfRenew.exe"));
  // The main connection is closed by now, so the log row is read through one of its own. That row
  // must have been written before the closing.
  Database db;
  db.openSqlite(demoFile());
  EXPECT_EQ(db.scalar("select CONTENT from GG_LOG where BM='000'").toString(),
            QStringLiteral("退出系统(后台)"));
}

}  // namespace
