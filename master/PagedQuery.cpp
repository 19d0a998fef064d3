/*
 * Builds and runs the SQL for one page of a table sorted by its key, and turns the resulting
 * counts into a label and button states. PagedQuery checks the names, collects the bound values,
 * opens the dataset and counts the matching rows if asked. The text comes from PagedQueryText,
 * which writes either the scan form or one of the seek forms. Text and values are put together in
 * different functions, so a placeholder added in one needs its value at the same position in the
 * other.
 */
#include "master/PagedQuery.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/BusyCursor.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/ui/WindowServices.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {

Database& mainDb() { return DM().MainConnection; }

// "*" or a list of plain names (with optional "T." alias); anything else is refused.
void checkFieldList(const QString& fields) {
  if (fields.trimmed() == QLatin1String("*")) return;
  for (const QString& part : fields.split(QLatin1Char(','))) {
    if (!IsSqlIdentifier(part.trimmed()))
      throw DbError(DbErrorKind::Other, QStringLiteral("字段列表[%1]不合法！").arg(fields));
  }
}

}  // namespace

// Skips earlier pages by key value: the subquery takes the first pageSize * (page - 1) keys, and
// the page starts above the highest of them. With page size 20 and page 3 it reads the top 20 rows
// whose key is greater than the maximum of the top 40 keys. The key must be unique, because
// further rows sharing that highest key would be left out.
QString PagedQueryText(const QString& table, const QString& key, const QString& fields,
                       const QString& condition, int pageSize, int page) {
  QStringList lines;
  if (pageSize > 0) {
    lines << QStringLiteral("select top %1 %2 from %3").arg(pageSize).arg(fields, table);
    if (!condition.isEmpty()) lines << QStringLiteral("where ") + condition;
    if (page > 1) {
      lines << (condition.isEmpty() ? QStringLiteral("where") : QStringLiteral("and"));
      lines << QStringLiteral("(") + key + QStringLiteral(">(select max(ID) from");
      // The product is computed in 64 bits, so a high page number with a large page size does not
      // overflow int.
      lines << QStringLiteral("(select top %1 %2 as ID from %3")
                   .arg(qint64(pageSize) * (page - 1))
                   .arg(key, table);
      // The keys to skip must be taken from the matching rows only; without the condition here,
      // page 2 would start after the first rows of the whole table.
      if (!condition.isEmpty()) lines << QStringLiteral("where ") + condition;
      lines << QStringLiteral("order by ") + key + QStringLiteral(") as T))");
    }
  } else {
    lines << QStringLiteral("select ") + fields + QStringLiteral(" from ") + table;
    if (!condition.isEmpty()) lines << QStringLiteral("where ") + condition;
  }
  lines << QStringLiteral("order by ") + key;
  return lines.join(QLatin1Char('\n'));
}

QString PagedQueryText(const QString& table, const QString& key, const QString& fields,
                       const QString& condition, int pageSize, int page, const PageSeek& seek) {
  if (pageSize <= 0 || seek.kind == PageSeek::Scan)
    return PagedQueryText(table, key, fields, condition, pageSize, page);
  QStringList lines;
  const bool backwards = seek.kind != PageSeek::After;
  // The last page is often shorter than the others: 45 rows at 20 a page leave 5. Tail therefore
  // uses its own row count, raised to at least 1.
  const int rows = seek.kind == PageSeek::Tail ? qMax(1, seek.rows) : pageSize;
  lines << QStringLiteral("select top %1 %2 from %3").arg(rows).arg(fields, table);
  QStringList where;
  // The parts are joined with "and" without brackets, so a condition holding an "or" at its top
  // level must arrive already bracketed.
  if (!condition.isEmpty()) where << condition;
  if (seek.kind == PageSeek::After) where << key + QStringLiteral(">?");
  if (seek.kind == PageSeek::Before) where << key + QStringLiteral("<?");
  if (!where.isEmpty()) lines << QStringLiteral("where ") + where.join(QStringLiteral("\nand "));
  // Descending order makes "top" take the rows next to the key or the end. With keys 1 to 9, page
  // size 3 and 7 as the first key shown, Before reads 6, 5, 4, and the outer query returns 4, 5,
  // 6.
  lines << QStringLiteral("order by ") + key + (backwards ? QStringLiteral(" desc") : QString());
  if (!backwards) return lines.join(QLatin1Char('\n'));
  // Read backwards through the index, shown forwards.
  return QStringLiteral("select * from (") + lines.join(QLatin1Char('\n')) +
         QStringLiteral(") as T\norder by ") + key;
}

void PagedQuery(DataSet& query, const QString& table, const QString& key, const QString& fields,
                const SqlCondition& condition, int pageSize, int page, int& pageCount,
                int& recordCount) {
  PagedQuery(query, table, key, fields, condition, pageSize, page, pageCount, recordCount,
             PageSeek{}, true);
}

void PagedQuery(DataSet& query, const QString& table, const QString& key, const QString& fields,
                const SqlCondition& condition, int pageSize, int page, int& pageCount,
                int& recordCount, const PageSeek& seek, bool count) {
  // Names cannot be bound as parameters, so they are checked before they become part of the SQL
  // text.
  const QString t = CheckedTableName(table);
  const QString k = CheckedColumnName(t, key);
  checkFieldList(fields);
  // Corrects the local copy only; the caller's page number stays as it was passed.
  if (page < 1) page = 1;
  QVariantList args = condition.values;
  if (pageSize > 0) {
    // These cases mirror PagedQueryText: a scan of page 1 has no subquery and takes the values
    // once, and Tail has no key to bind.
    if (seek.kind == PageSeek::Scan && page > 1)
      args += condition.values;  // the condition again in the subquery
    else if (seek.kind == PageSeek::After || seek.kind == PageSeek::Before)
      args << seek.key;
  }
  query.close();
  query.open(PagedQueryText(t, k, fields, condition.text, pageSize, page, seek), args);
  // A page beyond the last one also ends up here, so counts of 0 do not prove that no row matches
  // the condition.
  if (query.isEmpty()) {
    pageCount = 0;
    recordCount = 0;
    return;
  }
  if (pageSize <= 0 || !count) return;
  QString countSql = QStringLiteral("select count(*) from ") + t;
  if (!condition.isEmpty()) countSql += QStringLiteral("\nwhere ") + condition.text;
  // The count runs on the main connection while the page came through the dataset's own, so both
  // must reach the same database for the numbers to fit.
  recordCount = mainDb().scalar(countSql, condition.values).toInt();
  // Rounds up: 41 records at 20 a page give (41 + 19) / 20 = 3 pages, and 40 records give 59 / 20
  // = 2.
  pageCount = (recordCount + pageSize - 1) / pageSize;
}

QString PageLabelText(int page, int pageCount, int recordCount) {
  return QStringLiteral("第%1页 共%2页 记录总数：%3").arg(page).arg(pageCount).arg(recordCount);
}

void UpdatePageButtons(QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                       QAbstractButton* last, QLabel* label, int pageSize, int page, int pageCount,
                       int recordCount) {
  // Each button may be null, so a window can pass just the ones it has.
  auto set = [&](bool f, bool p, bool n, bool l) {
    if (first) first->setEnabled(f);
    if (prior) prior->setEnabled(p);
    if (next) next->setEnabled(n);
    if (last) last->setEnabled(l);
  };
  if (pageSize <= 0) {
    if (label) label->hide();
    set(false, false, false, false);
    return;
  }
  if (label) {
    label->show();
    label->setText(PageLabelText(page, pageCount, recordCount));
  }
  // The single-page case comes first, so the page 1 branch can enable next and last without
  // comparing. On page 3 of 3 the final branch leaves only first and prior enabled.
  if (pageCount <= 1)
    set(false, false, false, false);
  else if (page <= 1)
    set(false, false, true, true);
  else
    set(true, true, page < pageCount, page < pageCount);
}

}  // namespace jxc
