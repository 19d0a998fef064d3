#pragma once
// The widget-free start-up steps both programs share (formats, single instance, first-start
// files), the shelf-life alarm of the back office and the shutdown steps. PrepareStartup
// and RunLogin, which also set up the windows, are in core/ProgramStart.h.
#include <QString>
#include <functional>

#include "core/db/SqlDialect.h"

namespace jxc {

// Creates the shipped registry and account set under a program folder when they are
// missing; false and the reason on failure. The programs pass the maintenance routine.
using ShippedFilesCreator = std::function<bool(const QString& programFolder, QString* error)>;

struct StartupOptions {
  QString partName = QStringLiteral("后台");  // "后台" back office, "前台" counter program
  ShippedFilesCreator createShippedFiles;
  bool singleInstance = true;
};

// The locale of the process. Date and time texts never depend on it: they all go
// through core/text/DateText.h with "yyyy-mm-dd" and "hh:nn:ss".
void SetProcessFormats();

// Single instance: a lock file named Pub_SoftTitle + "-" + part name in the user's
// runtime folder (the temporary folder when there is none), held until the process ends.
QString SingleInstanceLockPath(const QString& partName);
// False when another running process holds the lock.
bool AcquireSingleInstance(const QString& partName);
// AcquireSingleInstance, and when another process runs: "程序已经运行!" (caption "提示")
// and the process ends at once.
void CheckSingleInstance(const QString& partName);

// Creates data/zt.mdb and the shipped account set when the registry is missing.
bool EnsureShippedFiles(const StartupOptions& options, QString* error);

// The shelf-life alarm query run after the login (only when Pub_BJ_AUTO): true when goods with a
// shelf life and stock expire within Pub_BJ_DATE days (today and the last day included).
// Errors count as "none". The SQL in the connection's dialect:
QString ShelfLifeAlarmSql(const SqlDialect& dialect);
bool ShelfLifeAlarmDue();
// The alarm as a whole: runs the query and, when goods are due, calls the registered alarm
// window opener (the reports register it); without one the result is logged. Returns the
// query's answer, also kept for a later caller.
bool RunShelfLifeAlarm();
void SetShelfLifeAlarmOpener(std::function<void()> opener);
bool LastShelfLifeAlarmDue();

// Shutdown steps: log row "退出系统(" + part + ")", the updater hand-off keys, CloseAllData,
// and the configured updater started when the user asked for an upgrade. No updater is
// written out: the build carries none.
void RunShutdown(const QString& partName, bool upgradeRequested = false);

}  // namespace jxc
