#pragma once
// The operation log GG_LOG without widgets: the date range query, the six on-screen
// filters as row predicates, and emptying the log (administrator only, itself logged).
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"

namespace jxc {

class Database;

// "全部", "员工编码", "员工名称", "操作内容", "计算机名称", "计算机IP".
const QStringList& SystemLogFilterItems();
// Item 1 (员工编码): the code begins with Text; the others: the field contains it; 全部:
// the code begins with it or any of the other fields contains it. Case is ignored and the
// text is taken literally (no wildcards). An empty text matches every row.
bool SystemLogRowMatches(int item, const QString& text, const DataRow& row);
// The filter of the log's dataset for Item and Text (none for an empty text).
void ApplySystemLogFilter(DataSet& log, int item, const QString& text);
// Opens the rows from the first day 00:00:00 to the second 23:59:59, newest first.
void OpenSystemLog(DataSet& log, const QDate& from, const QDate& to);
// Empties GG_LOG and writes the row "清空系统日志" (as the operator). False with the
// refusal for anyone but the administrator.
bool ClearSystemLog(Database& db, QString* refusal);

}  // namespace jxc
