// The counter program beside the back office on one account set, each in a process of its
// own (PosStationChildMain.cpp): a second counter program on the same computer ends with
// "程序已经运行!", the running back office does not stop the first, and each program
// writes its own log rows.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <memory>

#include "core/db/Database.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

class PosStations : public ProgramFolderTest {
 protected:
  std::unique_ptr<QProcess> start(const char* part, const char* login, const char* password) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime());
    env.insert("JXC_POS_ROOT", root());
    env.insert("JXC_POS_PART", QString::fromUtf8(part));
    env.insert("JXC_POS_LOGIN", QString::fromUtf8(login));
    env.insert("JXC_POS_PASSWORD", QString::fromUtf8(password));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/pos_station_child"),
             QStringList());
    return p;
  }
  // Output until Marker (or the end of the process); empty when it never came.
  static QByteArray waitFor(QProcess& p, const QByteArray& marker) {
    QByteArray out;
    for (int i = 0; i < 600 && !out.contains(marker); ++i) {
      if (!p.waitForReadyRead(100) && p.state() == QProcess::NotRunning) break;
      out += p.readAll();
    }
    return out + p.readAll();
  }
  static QByteArray finish(QProcess& p) {
    p.write("\n");
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    return p.readAll();
  }
  QString runtime() const {
    const QString dir = root() + QStringLiteral("runtime");
    QDir().mkpath(dir);
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
  }
};

TEST_F(PosStations, ASecondCounterProgramEndsWhileTheBackOfficeAndTheFirstRunSideBySide) {
  auto backOffice = start("后台", "zhangsan", "123");
  QByteArray out = waitFor(*backOffice, "READY");
  ASSERT_TRUE(out.contains("READY")) << out.toStdString();
  auto counter = start("前台", "admin", "586");
  out = waitFor(*counter, "READY");
  ASSERT_TRUE(out.contains("READY")) << out.toStdString();

  auto second = start("前台", "admin", "586");
  ASSERT_TRUE(second->waitForFinished(30000));
  out = second->readAll();
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(out.contains("MESSAGE:程序已经运行!")) << out.toStdString();
  EXPECT_FALSE(out.contains("READY"));

  EXPECT_TRUE(finish(*counter).contains("DONE"));
  EXPECT_TRUE(finish(*backOffice).contains("DONE"));

  Database db;
  QStringList rows;
  for (const QVariantList& r :
       Open(db, demoFile())
           .query("select BM,CONTENT from GG_LOG where CONTENT like '%系统(%' order by ID")
           .rows)
    rows << r[0].toString() + QLatin1Char(' ') + r[1].toString();
  EXPECT_EQ(rows, (QStringList{"001 进入系统(后台)", "000 进入系统(前台)", "000 退出系统(前台)",
                               "001 退出系统(后台)"}));

  // With both gone the counter program starts again.
  auto again = start("前台", "admin", "586");
  out = waitFor(*again, "READY");
  EXPECT_TRUE(out.contains("READY")) << out.toStdString();
  finish(*again);
}

}  // namespace
