/*
 * Turns codes and names of master rows into SQL checks and cached edits on the main connection.
 * Table and column names cannot be bound, so the functions that receive them check them before
 * they join the SQL text, while codes and filters go in as parameters. For a new row, LastRowCode
 * supplies the seed, NextCode weighs it against the stored maximum and IncrementDigits does the
 * step up. Database errors in these three checks and writes, RegenerateJP, CheckCodeInUse and
 * NextCode, end in a message or an empty code; GetDefaultMemberLevel and LastRowCode have no
 * handler, so an exception there reaches the caller.
 */
#include "master/MasterCodes.h"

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
#include "master/Pinyin.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {

Database& mainDb() { return DM().MainConnection; }

}  // namespace

bool RegenerateJP(const QString& sourceColumn, const QString& pinyinColumn, DataSet& query,
                  const QString& table, const QString& keyFields, QWidget* owner) {
  if (!AskYesNo(QStringLiteral("您确信要重新生成简拼吗？"), QStringLiteral("提示"), owner))
    return false;
  if (!query.isOpen()) return false;
  BusyCursor wait;
  try {
    const QString t = CheckedTableName(table);
    query.fetchAll();  // every row of the list, also those the grid has not scrolled to
    {
      DataSet::DisableControls quiet(query);
      // Going from the last row up keeps the numbers of the rows still to visit if a post shortens
      // the list. The test inside skips an index that has fallen off the end.
      for (int row = query.recordCount() - 1; row >= 0; --row) {
        if (row >= query.recordCount()) continue;
        query.setCurrentRow(row);
        query.edit();
        query.setValue(pinyinColumn, MakeJP(query.asString(sourceColumn)));
        query.post();
      }
    }
    // The order matters: the cached changes are marked as saved only after the commit. If
    // applyUpdates or commit throws, commitUpdates is not reached and the edits stay pending.
    Transaction tx(mainDb());
    query.applyUpdates(t, keyFields);
    tx.commit();
    query.commitUpdates();
  } catch (const DbError& e) {
    MessageRecord r;
    r.owner = owner;
    r.title = QStringLiteral("提示：");
    r.text = QStringLiteral("生成简拼失败！原因：") + e.text();
    r.icon = MsgIcon::Warning;
    ShowMessage(r);
    return false;
  }
  ShowBox(QStringLiteral("生成简拼成功！"), QStringLiteral("提示："));
  return true;
}

void GetDefaultMemberLevel(QString& levelCode, QString& priceKind, double& discount) {
  const QueryResult r =
      mainDb().query(QStringLiteral("select top 1 BM,JG,ZK from BM_HYJB order by ZK desc,BM"));
  if (r.rows.isEmpty()) {
    priceKind = QStringLiteral("零售价");
    discount = 100;
    return;
  }
  levelCode = r.rows[0][0].toString();
  priceKind = r.rows[0][1].toString();
  discount = r.rows[0][2].toDouble();
}

bool CheckCodeInUse(const QString& column, const QString& code, const QString& caption,
                    QWidget* owner) {
  try {
    // The column is bound as a plain value in the first query but becomes part of the SQL text in
    // the loop, so its form is checked before anything runs.
    if (!IsSqlIdentifier(column))
      throw DbError(DbErrorKind::Other, QStringLiteral("字段名[%1]不合法！").arg(column));
    const Catalogue& cat = AccountCatalogue();
    const QueryResult tables = mainDb().query(
        QStringLiteral("select distinct TableName from GG_TB_MX where MC=?"), {column});
    for (const QVariantList& row : tables.rows) {
      const CatalogueTable* ct = cat.table(row[0].toString().trimmed());
      if (!ct || !ct->isUsed()) continue;  // listed, but not a table of this account set
      const QString t = CheckedTableName(ct->name);
      const QString c = CheckedColumnName(t, column);
      // One matching row is enough, so the first table that holds the code ends the search and is
      // the one named to the user.
      if (!mainDb()
               .scalar(QStringLiteral("select top 1 1 from ") + t + QStringLiteral(" where ") + c +
                           QStringLiteral("=?"),
                       {code})
               .isValid())
        continue;
      const QString display =
          mainDb()
              .scalar(QStringLiteral("select DisplayName from GG_TB_ZB where TableName=?"), {t})
              .toString();
      MessageRecord r;
      r.owner = owner;
      r.title = QStringLiteral("提示：");
      r.text = QStringLiteral("该[%1]在[%2]中已使用，不能删除！").arg(caption, display);
      r.icon = MsgIcon::Warning;
      ShowMessage(r);
      return true;
    }
  } catch (const DbError& e) {
    ShowBoxWithReason(owner, QStringLiteral("删除失败！"), e.text(), QStringLiteral("提示："));
    // An error counts as "in use", so a delete cannot go ahead on a check that did not finish.
    return true;
  }
  return false;
}

QString IncrementDigits(const QString& digits) {
  if (digits.isEmpty()) return {};
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  QString out = digits;
  // Adds one from the right with a carry: in "0199" both nines become 0 and the 1 becomes 2,
  // giving "0200".
  for (qsizetype i = out.size() - 1; i >= 0; --i) {
    if (out[i] != QLatin1Char('9')) {
      out[i] = QChar(out[i].unicode() + 1);
      return out;
    }
    out[i] = QLatin1Char('0');
  }
  // Reached when each digit was a nine, so the carry needs a new place in front.
  return QLatin1Char('1') + out;
}

QString LastRowCode(DataSet& rows) {
  rows.last();
  return rows.currentRow() >= 0 ? rows.asString(QStringLiteral("BM")) : QString();
}

void NextCode(QString& code, const QString& filterValue, const QString& firstCode,
              const QString& table, const QString& selector) {
  try {
    const QString t = CheckedTableName(table);
    QString sql = QStringLiteral("select max(BM) from ") + t;
    QVariantList args;
    const QString sel = selector.toLower();
    if (sel == QLatin1String("fl")) {
      sql += QStringLiteral(" where FL=?");
      args << filterValue;
    } else if (sel == QLatin1String("lb")) {
      sql += QStringLiteral(" where LB like ?") + kLikeEscapeClause;
      args << LikeEscape(filterValue) + QLatin1Char('%');
    } else if (sel == QLatin1String("dwlx")) {
      bool isNumber = false;
      const qlonglong kind = filterValue.toLongLong(&isNumber);
      sql += QStringLiteral(" where DWLX=?");
      args << (isNumber ? QVariant(kind) : QVariant(filterValue));
    }
    QString max = mainDb().scalar(sql, args).toString();
    // The seed may be ahead of the table, because rows added to the list are not saved yet. The
    // length test covers what text order misses: seed "100" sorts below "99" but is longer, so it
    // wins.
    if (QString::compare(code, max, Qt::CaseSensitive) > 0 || code.size() > max.size()) max = code;
    if (max.isEmpty()) {
      code = filterValue == QLatin1String("*") ? firstCode : filterValue + firstCode;
      return;
    }
    // Only the part after the filter is counted up: filter "01" and maximum "0109" give "09", then
    // "10", then "0110". If that part is empty or not all digits, no code is made.
    if (!filterValue.isEmpty() && max.startsWith(filterValue)) {
      const QString rest = IncrementDigits(max.mid(filterValue.size()));
      code = rest.isEmpty() ? QString() : filterValue + rest;
    } else {
      // Also the way for the root filter "*": codes there do not start with "*", so "05" simply
      // becomes "06".
      code = IncrementDigits(max);
    }
    if (code.isEmpty()) return;
    // The maximum came from the filtered rows, so the new code may still exist elsewhere in the
    // table. A code already taken is dropped, not counted up further.
    if (mainDb()
            .scalar(QStringLiteral("select top 1 1 from ") + t + QStringLiteral(" where BM=?"),
                    {code})
            .isValid())
      code.clear();
  } catch (const DbError&) {
    code.clear();  // no code can be made: the user types one
  }
}

}  // namespace jxc
