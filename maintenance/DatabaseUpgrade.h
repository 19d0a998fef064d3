#pragma once
// The database upgrade without widgets: the upgrade script run line by line against the
// account set ("[DB]") and the registry ("[ZT]"), every line allowed to fail so that a
// second run is harmless, then the fixed repairs. The report says which lines did not run.
#include <QList>
#include <QString>
#include <functional>

namespace jxc {

class Database;

struct UpgradeLine {
  int line = 0;    // 1-based line of the script
  QString target;  // "DB" or "ZT"
  QString sql;
  QString reason;  // the database's error, or why it was skipped
};

struct UpgradeReport {
  int executed = 0;
  QList<UpgradeLine> notRun;  // failed or skipped lines, in script order
  QString repairError;        // the first error of the guarded repairs, if any
};

// The script shipped with the program (text, one statement a line).
QString BuiltInUpgradeScript();
// True when Script is the shipped script, line ends and blanks around lines aside.
bool IsBuiltInUpgradeScript(const QString& script);
// Whether Script may run. The shipped script runs for whoever may open the window; any
// other script runs its statements unchecked on the account set and the registry, so only
// for an administrator (Administrator) who answers Confirm's question with yes. False
// with Message (empty when the question was answered no) otherwise.
bool MayRunUpgradeScript(const QString& script, bool administrator,
                         const std::function<bool(const QString& question)>& confirm,
                         QString* message);
// Runs Script: "[DB]" lines on Db, "[ZT]" lines on Registry while it is open (else they
// are listed as skipped). Empty lines are skipped silently.
UpgradeReport RunUpgradeScript(Database& db, Database* registry, const QString& script);
// The repairs: decimal field lists end with ",", old print-format names marked "－后台",
// loose format files moved into their custom folders (Folder: the program's folder), the
// stored version and the hot key of the decrease-focus command; the catalogue of the
// account set is read again afterwards.
void RunUpgradeRepairs(Database& db, const QString& programFolder, UpgradeReport* report);
// "账套升级成功！" and, when lines did not run, how many.
QString UpgradeSuccessText(const UpgradeReport& report);
// The list of the lines not run, one a line, for the window.
QString UpgradeNotRunText(const UpgradeReport& report);

}  // namespace jxc
