/*
 * Guards the life of the process at both ends. At start it takes a lock so that one instance of a
 * program part runs, and makes sure the account-set registry is there. After the login it asks the
 * database for stock about to expire and remembers the answer. At exit it logs, leaves the updater
 * its keys, closes the data and may start the updater. The alarm reads Pub_BJ_AUTO and
 * Pub_BJ_DATE, so the system settings have to be loaded before it runs.
 */
#include "core/app/Startup.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdlib>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/PasswordForms.h"
#include "core/app/Rights.h"
#include "core/app/SystemSettings.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"

namespace jxc {

namespace {
// A filled pointer means this process owns the lock; as a static it keeps the lock file until the
// process ends.
std::unique_ptr<QLockFile>& lockFile() {
  static std::unique_ptr<QLockFile> f;
  return f;
}
std::function<void()>& alarmOpener() {
  static std::function<void()> f;
  return f;
}
bool g_lastAlarm = false;
}  // namespace

void SetProcessFormats() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

QString SingleInstanceLockPath(const QString& partName) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QDir::tempPath();
  return QDir(dir).filePath(Pub_SoftTitle + QLatin1Char('-') + partName + QStringLiteral(".lock"));
}

bool AcquireSingleInstance(const QString& partName) {
  // A repeated call succeeds without looking at partName: the first part name locked stays the
  // only one.
  if (lockFile()) return true;
  auto f = std::make_unique<QLockFile>(SingleInstanceLockPath(partName));
  // Only a running owner counts; a lock left by a crashed process is taken over.
  f->setStaleLockTime(0);
  // A timeout of 0 means no waiting. On failure the local lock object is dropped and lockFile()
  // stays empty, so a later call tries afresh.
  if (!f->tryLock(0)) return false;
  lockFile() = std::move(f);
  return true;
}

void CheckSingleInstance(const QString& partName) {
  if (AcquireSingleInstance(partName)) return;
  ShowBox(nullptr, QStringLiteral("程序已经运行!"), QStringLiteral("提示"), MsgIcon::Information);
  // _Exit skips static destructors and exit handlers, so nothing half started is torn down here.
  std::_Exit(0);
}

bool EnsureShippedFiles(const StartupOptions& options, QString* error) {
  // The creator is asked at every start: it adds only what is missing (the registry, or
  // the demo account set a user deleted) and never touches a file that exists.
  if (options.createShippedFiles) return options.createShippedFiles(ProgramFolder(), error);
  // Without a creator nothing is written; the registry file must already be present.
  if (QFileInfo::exists(ProgramPath(QStringLiteral("data/zt.mdb")))) return true;
  if (error) *error = QStringLiteral("账套配置文件[data/zt.mdb]不存在！");
  return false;
}

// The constant 1 comes back for the first match. With Pub_BJ_DATE 30, goods expiring today give a
// difference of 0 and those expiring in 30 days give 30, so both count; goods that expired
// yesterday give -1 and do not.
QString ShelfLifeAlarmSql(const SqlDialect& dialect) {
  const QString today = dialect.today();
  return QStringLiteral(
             "select top 1 1 from KC_KCDTB K,BM_SP S where K.SPBM=S.BM and S.BZQX>0 "
             "and K.KCSL>0 and\r\n") +
         QStringLiteral("DateDiff(\"d\",") + today + QStringLiteral(",K.BZQZ) between 0 and ") +
         QString::number(Pub_BJ_DATE);
}

bool ShelfLifeAlarmDue() {
  try {
    return DM().MainConnection.scalar(ShelfLifeAlarmSql(DM().MainConnection.dialect())).toDouble() >
           0;
  } catch (...) {
    return false;
  }
}

bool RunShelfLifeAlarm() {
  // Cleared first, so with the alarm switched off LastShelfLifeAlarmDue does not repeat the answer
  // of an earlier run.
  g_lastAlarm = false;
  if (!Pub_BJ_AUTO) return false;
  g_lastAlarm = ShelfLifeAlarmDue();
  if (g_lastAlarm) {
    if (alarmOpener())
      alarmOpener()();
    else
      qInfo().noquote() << QStringLiteral("保质期报警：有商品将在%1天内到期").arg(Pub_BJ_DATE);
  }
  return g_lastAlarm;
}

void SetShelfLifeAlarmOpener(std::function<void()> opener) { alarmOpener() = std::move(opener); }

bool LastShelfLifeAlarmDue() { return g_lastAlarm; }

void RunShutdown(const QString& partName, bool upgradeRequested) {
  // The log row has to be written before CloseAllData.
  WriteSystemLog(QStringLiteral("退出系统(") + partName + QLatin1Char(')'));
  if (Pub_DefaultIni) {
    const QString path =
        Pub_DefaultIni->ReadString(QStringLiteral("Update2"), QStringLiteral("Path"));
    Pub_DefaultIni->WriteString(QStringLiteral("Update1"), QStringLiteral("URL"), Pub_ServiceURL);
    Pub_DefaultIni->WriteString(QStringLiteral("Update1"), QStringLiteral("Path"), path);
    Pub_DefaultIni->WriteString(QStringLiteral("Update2"), QStringLiteral("URL"), Pub_ServiceURL);
  }
  // StartUpdater reads the installation setting, so it is resolved before the file goes.
  const QString updater = upgradeRequested ? ConfiguredUpdater() : QString();
  CloseAllData();
  if (!updater.isEmpty()) StartUpdater(updater);
}

}  // namespace jxc
