/*
 * Loads one page of the goods master list by turning the selected category node and the filter
 * into one SQL condition. Pending edits are settled before the rows are replaced, and the row
 * editor's save counter tells whether the records have to be counted again. The row rules are
 * attached after the first successful load, because they need the opened query's fields.
 */
#include "master/GoodsList.h"

#include "core/app/DMForm.h"
#include "core/ui/GridServices.h"
#include "master/ListFilters.h"
#include "master/MasterLists.h"
#include "master/SqlCondition.h"

namespace jxc {

GoodsList::GoodsList(QWidget* owner) : query(&DM().MainConnection), rows(query, owner) {
  pages.pageSize = ReadPageSize(QStringLiteral("FormZL_SP"));
  rows.setCategorySource([this] { return node; });
}

// "@@" compares with = so that LB is matched as a literal "%". A code such as "01" becomes LB like
// "01%", which takes in the codes below it.
SqlCondition GoodsList::CategoryCondition(const QString& key) {
  if (key == QLatin1String("??")) return {QStringLiteral("LB is null"), {}};
  if (key == QLatin1String("@@")) return {QStringLiteral("LB=?"), {QStringLiteral("%")}};
  if (key == QLatin1String("%") || key.isEmpty()) return {};
  return {QStringLiteral("LB like ?") + kLikeEscapeClause, {LikeEscape(key) + QLatin1Char('%')}};
}

SqlCondition GoodsList::condition() const {
  SqlCondition c = CategoryCondition(node.key);
  const SqlCondition f = GoodsFilter(filterItem, filterText, QString(), 0);
  if (f.isEmpty()) return c;
  const SqlCondition wrapped{QLatin1Char('(') + f.text + QLatin1Char(')'), f.values};
  if (c.isEmpty()) return wrapped;
  c.append(QStringLiteral(" and "), wrapped);
  return c;
}

bool GoodsList::load() {
  if (!rows.offerSave()) return false;
  BusyCursor busy;
  if (query.isOpen() && query.state() != DataSetState::Browse) query.cancel();
  // No condition on QY_FLAG: disabled goods are listed too (drawn grey).
  LoadListPage(query, QStringLiteral("BM_SP"), condition(), pages, m_shown, m_counts,
               rows.saves() != m_saves);
  // Taken after the load: if that throws, the next call still counts again.
  m_saves = rows.saves();
  if (!m_attached) {
    ApplyDecimalFormats(query);  // the fields are known now
    rows.attach();
    m_attached = true;
  }
  return true;
}

}  // namespace jxc
