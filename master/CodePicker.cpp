/*
 * Keeps one code table in a cached data set whose callbacks fill in new rows and check codes.
 * open() must come first: it loads the column widths, then the rows, then applies the filter
 * again, and the other operations return early while the query is closed. Edits stay in the cache
 * until save() has checked the rows and written them in a transaction; choose() copies the current
 * row's BM and MC into the result fields.
 */
#include "master/CodePicker.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/text/DateText.h"
#include "master/MasterCodes.h"
#include "master/Pinyin.h"
#include "master/SqlCondition.h"

namespace jxc {

CodePicker::CodePicker(const QString& table, QWidget* owner)
    : query(&DM().MainConnection), m_owner(owner), m_table(table) {
  // The seed is read before the insert because afterwards the current row is the new one. These
  // callbacks capture this, so the picker must stay at one address while they are in use.
  query.setBeforeInsert([this](DataSet& d) {
    m_seed = LastRowCode(d);
    return true;
  });
  // code enters NextCode holding the seed, and the value left in it becomes the new BM.
  query.setOnNewRecord([this](DataSet& d) {
    QString code = m_seed;
    NextCode(code, QString(), QStringLiteral("01"), m_table, QString());
    d.setValue(QStringLiteral("BM"), code);
    d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
  });
  query.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    return !CheckCodeExists(m_owner, m_table, text);
  });
  // JP follows every change of MC, so a JP typed by hand is replaced the next time the name
  // changes.
  query.setOnChange(QStringLiteral("MC"), [](DataSet& d, const QString&) {
    d.setValue(QStringLiteral("JP"), MakeJP(d.asString(QStringLiteral("MC"))));
  });
  // The keys of m_widths are upper case, hence the conversion. A stored width above 0 wins; BM
  // falls back to 10.
  query.setFieldProvider([this](Field& f) {
    const int w = m_widths.value(f.name.toUpper(), 0);
    if (w > 0)
      f.displayWidth = w;
    else if (f.name.compare(QLatin1String("BM"), Qt::CaseInsensitive) == 0)
      f.displayWidth = 10;
  });
}

QStringList CodePicker::FilterItems() {
  return {QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("名称"),
          QStringLiteral("简拼")};
}

// The code matches from its start, the name and JP anywhere: with the text 01 the BM pattern is
// 01%, which accepts 0102 but not 1001, while the other two use %01%. An item outside the four
// known names leaves every flag false, so no row passes.
RowPredicate CodePicker::FilterPredicate(const QString& item, const QString& text) {
  if (text.isEmpty()) return nullptr;
  const QString head = text + QLatin1Char('%');
  const QString any = QLatin1Char('%') + text + QLatin1Char('%');
  const bool all = item == QStringLiteral("全部");
  const bool code = all || item == QStringLiteral("编码");
  const bool name = all || item == QStringLiteral("名称");
  const bool jp = all || item == QStringLiteral("简拼");
  return [=](const DataRow& r) {
    return (code && LikeMatch(r.asString(QStringLiteral("BM")), head)) ||
           (name && LikeMatch(r.asString(QStringLiteral("MC")), any)) ||
           (jp && LikeMatch(r.asString(QStringLiteral("JP")), any));
  };
}

void CodePicker::open() {
  // A table name cannot be a bound parameter in the select below, so it is checked before it
  // becomes SQL text.
  m_table = CheckedTableName(m_table);
  m_widths.clear();
  const QueryResult sizes = DM().MainConnection.query(
      QStringLiteral("select MC,KD from GG_TB_MX where TableName=?"), {m_table});
  for (const QVariantList& r : sizes.rows)
    m_widths.insert(r[0].toString().trimmed().toUpper(), r[1].toInt());
  query.close();
  query.open(QStringLiteral("select * from ") + m_table + QStringLiteral(" order by BM"));
  for (int i = 0; i < query.fieldCount(); ++i) {
    Field& f = query.field(i);
    const int w = m_widths.value(f.name.toUpper(), 0);
    if (w > 0) f.displayWidth = w;
  }
  applyFilter();
}

void CodePicker::applyFilter() {
  if (!query.isOpen()) return;
  query.clearFilter();
  // An empty text gives a null predicate, and then the cleared filter is all that remains.
  if (RowPredicate p = FilterPredicate(filterItem, filterText)) query.setFilter(std::move(p));
}

bool CodePicker::save() {
  if (!query.isOpen()) return true;
  try {
    // Posting first brings the row still being edited into the checks below.
    if (!query.post()) return false;
    const DataSet::Bookmark here = query.bookmark();
    const int bm = query.fieldIndex(QStringLiteral("BM"));
    // The index may be negative when the table has no MC field; the name check is then skipped.
    const int mc = query.fieldIndex(QStringLiteral("MC"));
    for (int row = 0; row < query.recordCount(); ++row) {
      QString missing;
      if (query.valueAt(row, bm).toString().isEmpty())
        missing = QStringLiteral("编码");
      else if (mc >= 0 && query.valueAt(row, mc).toString().isEmpty())
        missing = QStringLiteral("名称");
      if (missing.isEmpty()) continue;
      // The cursor goes to the first incomplete row and the save stops there, before anything is
      // written.
      query.setCurrentRow(row);
      ShowWarning(QStringLiteral("当前行的[%1]还没有填呢！").arg(missing), QStringLiteral("提示："),
                  m_owner);
      return false;
    }
    if (here >= 0) query.gotoBookmark(here);
    Transaction tx(DM().MainConnection);
    query.applyUpdates(m_table, QStringLiteral("BM"));
    tx.commit();
    // The cache is marked as saved only after the database commit; a DbError before this point
    // skips it.
    query.commitUpdates();
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  ShowBox(m_owner, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

// With no current row the earlier result is kept. A row with an empty code does overwrite it, but
// still returns false.
bool CodePicker::choose() {
  if (!query.isOpen() || query.currentRow() < 0) return false;
  resultCode = query.asString(QStringLiteral("BM"));
  resultName = query.asString(QStringLiteral("MC"));
  return !resultCode.isEmpty();
}

bool CodePicker::mayClose() {
  if (!query.isOpen() || !HasPendingChanges(query)) return true;
  return ConfirmExitUnsaved(m_owner);
}

}  // namespace jxc
