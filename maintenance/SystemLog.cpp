/*
 * Reads, filters and empties the operation log. OpenSystemLog limits the rows by day in the query,
 * and ApplySystemLogFilter then narrows the opened rows with a predicate, so a new filter needs no
 * new query. The item numbers tie the list of names to the switch in SystemLogRowMatches; both
 * must be changed together.
 */
#include "maintenance/SystemLog.h"

#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"

namespace jxc {

const QStringList& SystemLogFilterItems() {
  static const QStringList items{QStringLiteral("全部"),       QStringLiteral("员工编码"),
                                 QStringLiteral("员工名称"),   QStringLiteral("操作内容"),
                                 QStringLiteral("计算机名称"), QStringLiteral("计算机IP")};
  return items;
}

bool SystemLogRowMatches(int item, const QString& text, const DataRow& row) {
  if (text.isEmpty()) return true;
  auto contains = [&](const char* field) {
    return row.asString(QLatin1String(field)).contains(text, Qt::CaseInsensitive);
  };
  const bool code = row.asString(QStringLiteral("BM")).startsWith(text, Qt::CaseInsensitive);
  switch (item) {
    case 1:
      return code;
    case 2:
      return contains("MC");
    case 3:
      return contains("CONTENT");
    case 4:
      return contains("COMPUTER_NAME");
    case 5:
      return contains("COMPUTER_IP");
    // Takes item 0 and also any number outside the list, such as -1 for no choice.
    default:
      return code || contains("MC") || contains("CONTENT") || contains("COMPUTER_NAME") ||
             contains("COMPUTER_IP");
  }
}

void ApplySystemLogFilter(DataSet& log, int item, const QString& text) {
  if (!log.isOpen()) return;
  if (text.isEmpty()) {
    log.clearFilter();
    return;
  }
  // The values are captured by copy because the dataset keeps the predicate after this call
  // returns.
  log.setFilter([item, text](const DataRow& row) { return SystemLogRowMatches(item, text, row); });
}

// Both ends are included, so the same day given twice yields that whole day.
void OpenSystemLog(DataSet& log, const QDate& from, const QDate& to) {
  log.open(
      QStringLiteral(
          "select * from GG_LOG where LOGIN_TIME between :rq1 and :rq2 order by LOGIN_TIME desc"),
      QVariantMap{{QStringLiteral("rq1"),
                   from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")},
                  {QStringLiteral("rq2"),
                   to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")}});
}

bool ClearSystemLog(Database& db, QString* refusal) {
  if (!isAdmin()) {
    *refusal = QStringLiteral("您不是[系统管理员]，不能清空系统日志！");
    return false;
  }
  // Deleting comes first; in the other order the row recording the emptying would be deleted too.
  db.exec(QStringLiteral("delete from GG_LOG"));
  WriteSystemLog(QStringLiteral("清空系统日志"));
  return true;
}

}  // namespace jxc
