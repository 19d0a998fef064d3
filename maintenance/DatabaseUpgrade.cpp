/*
 * Upgrades an account set by running a text script line by line and then repairing data the script
 * does not cover. MayRunUpgradeScript decides whether a script may run, by comparing it with the
 * one built into the program. RunUpgradeScript sends each line to the set or to the registry and
 * collects the failures in a report without stopping. RunUpgradeRepairs adds its own error to the
 * same report, and the last two functions turn the report into text for the user.
 */
#include "maintenance/DatabaseUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/text/Gbk.h"
#include "maintenance/AccountSetBackup.h"

namespace jxc {

// Returns an empty string when the resource cannot be opened; IsBuiltInUpgradeScript then accepts
// no script at all.
QString BuiltInUpgradeScript() {
  QFile f(QStringLiteral(":/jxc/upgrade/UpgradeScript.txt"));
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

namespace {

// Trimming and dropping blank lines makes line endings, indents and spacing between lines
// irrelevant to the comparison; wording, case and order still count.
QStringList ScriptLines(const QString& script) {
  QStringList out;
  for (const QString& l : script.split(QLatin1Char('\n'))) {
    const QString t = l.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

}  // namespace

bool IsBuiltInUpgradeScript(const QString& script) {
  static const QStringList shipped = ScriptLines(BuiltInUpgradeScript());
  // Without the emptiness test an empty script would equal a built-in one that could not be read.
  return !shipped.isEmpty() && ScriptLines(script) == shipped;
}

// *message is filled only when a user who is not administrator is refused. A declined question, or
// no confirm function, returns false with it empty, so the caller can tell the cases apart.
// message must not be null.
bool MayRunUpgradeScript(const QString& script, bool administrator,
                         const std::function<bool(const QString& question)>& confirm,
                         QString* message) {
  message->clear();
  if (IsBuiltInUpgradeScript(script)) return true;
  if (!administrator) {
    *message = QStringLiteral("升级脚本不是本程序自带的脚本，只有管理员才能执行它！");
    return false;
  }
  return confirm &&
         confirm(QStringLiteral("升级脚本不是本程序自带的脚本，其中的语句将直接在账套数据库上执行。"
                                "\r\n\r\n您确信要执行这个脚本吗?"));
}

// Each statement has to stand on one line. Lines before the first marker go to the set, and a
// marker holds until the next one. No transaction is opened here, so statements that succeeded
// stay when a later one fails. A null registry is allowed: its lines are reported as not run.
UpgradeReport RunUpgradeScript(Database& db, Database* registry, const QString& script) {
  UpgradeReport report;
  bool onRegistry = false;
  const QStringList lines = script.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    if (line.compare(QLatin1String("[DB]"), Qt::CaseInsensitive) == 0) {
      onRegistry = false;
      continue;
    }
    if (line.compare(QLatin1String("[ZT]"), Qt::CaseInsensitive) == 0) {
      onRegistry = true;
      continue;
    }
    UpgradeLine l{i + 1, onRegistry ? QStringLiteral("ZT") : QStringLiteral("DB"), line, {}};
    Database* target = onRegistry ? registry : &db;
    if (!target || !target->isOpen()) {
      l.reason = QStringLiteral("账套登记库没有连接，跳过");
      report.notRun << l;
      continue;
    }
    try {
      target->exec(line);
      ++report.executed;
    } catch (const DbError& e) {
      l.reason = e.text();
      report.notRun << l;
    }
  }
  return report;
}

namespace {

// Files lying loose in the format folder whose names begin with the first ten GBK bytes
// of a format's full name go into "自定义打印格式/<FullName>/". The folders of the
// installed formats are left alone.
void SortLooseFormatFiles(Database& db, const QString& table, const QString& folder) {
  const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
  if (!QFileInfo(root).isDir()) return;
  const QueryResult r = db.query(QStringLiteral("select FullName from ") + table);
  const QString custom = root + QStringLiteral("自定义打印格式/");
  QDir().mkpath(custom);
  const QFileInfoList loose = QDir(root).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  for (const QVariantList& row : r.rows) {
    const QString full = row.at(0).toString().trimmed();
    if (!IsPlainFileName(full)) continue;  // a name that is no plain folder name is skipped
    // Chinese characters take two bytes in GBK, so a fully Chinese name is compared by its first
    // five characters.
    const QString prefix = CutToGbkWidth(full, 10).trimmed();
    if (prefix.isEmpty()) continue;
    const QString target = custom + full + QLatin1Char('/');
    for (const QFileInfo& fi : loose) {
      if (!fi.exists() || !fi.fileName().startsWith(prefix)) continue;
      QDir().mkpath(target);
      // A file already in the target folder is not overwritten; the loose one then stays where it
      // is. When two formats share a prefix, the earlier row gets the file unless its folder
      // already has one of that name.
      if (!QFileInfo::exists(target + fi.fileName()))
        QFile::rename(fi.absoluteFilePath(), target + fi.fileName());
    }
  }
}

}  // namespace

// The repairs test for the old state first, so running them again changes nothing more. The commas
// are committed before the names are touched, so a failure in the second part keeps the first.
// Such an error goes into the report and the work continues, while a DbError from the steps after
// the try block goes to the caller.
void RunUpgradeRepairs(Database& db, const QString& programFolder, UpgradeReport* report) {
  try {
    Transaction tx(db);
    const QueryResult xs = db.query(QStringLiteral("select XM,FW from GG_TB_XS"));
    for (const QVariantList& row : xs.rows) {
      const QString fw = row.at(1).toString();
      // "A,B" becomes "A,B,", and text that already ends with a comma is left alone.
      if (!fw.endsWith(QLatin1Char(',')))
        db.exec(QStringLiteral("update GG_TB_XS set FW=? where XM=?"),
                {fw + QLatin1Char(','), row.at(0)});
    }
    tx.commit();
    // Sets from before the new print-format layout: their old names get "－后台".
    Transaction tx2(db);
    const QueryResult pz = db.query(QStringLiteral("select XH,NAME from GG_PZ where DJ=") +
                                    QuotedStr(QStringLiteral("XSD")) + QStringLiteral(" or DJ=") +
                                    QuotedStr(QStringLiteral("XTD")));
    for (const QVariantList& row : pz.rows) {
      QString name = row.at(1).toString().trimmed();
      // The dropped question mark is stored only together with the suffix: "ABC?" becomes
      // "ABC－后台", but a name that already contains 后台 is not written.
      if (name.endsWith(QLatin1Char('?'))) name.chop(1);
      if (!name.contains(QStringLiteral("后台")))
        db.exec(QStringLiteral("update GG_PZ set NAME=? where XH=?"),
                {name + QStringLiteral("－后台"), row.at(0)});
    }
    tx2.commit();
  } catch (const DbError& e) {
    report->repairError = e.text();
  }
  const QString folder = QDir(programFolder).absolutePath() + QLatin1Char('/');
  SortLooseFormatFiles(db, QStringLiteral("GG_PZ"), folder + QStringLiteral("PrintFormatDJ"));
  SortLooseFormatFiles(db, QStringLiteral("GG_BB"), folder + QStringLiteral("PrintFormatBB"));
  // Only an empty version or one beginning with "Ver" is replaced; any other text stays.
  db.exec(QStringLiteral("update GG_XTBL set SoftVersion=") + QuotedStr(Pub_SoftVersion) +
          QStringLiteral(" where SoftVersion is null or SoftVersion like ") +
          QuotedStr(QStringLiteral("Ver%")));
  db.exec(
      QStringLiteral("update GG_KEY_HOT set CTRL='T',KEY_LIST='CTRL+\u2013'  where "
                     "ITEM='输入焦点定位：调减' and KEY_LIST='\u2013'"));
  ResetAccountCatalogue();
}

// The heading reports success even when lines were not run; their number is added below it.
QString UpgradeSuccessText(const UpgradeReport& report) {
  QString t = QStringLiteral("账套升级成功！");
  if (!report.notRun.isEmpty())
    t += QStringLiteral("\r\n\r\n升级脚本中有") + QString::number(report.notRun.size()) +
         QStringLiteral("行语句没有执行（已经升级过的或不适用于本数据库的语句），清单见窗口下方。");
  return t;
}

QString UpgradeNotRunText(const UpgradeReport& report) {
  QStringList out;
  for (const UpgradeLine& l : report.notRun)
    out << QStringLiteral("第%1行 [%2] %3\n    %4").arg(l.line).arg(l.target, l.sql, l.reason);
  return out.join(QLatin1Char('\n'));
}

}  // namespace jxc
