/*
 * Turns a filter box item and a typed text into a search over partner or goods columns, either as
 * SQL with bound values or as a test on loaded rows. Column tables pair each visible item with its
 * database column, and both the box items and the conditions are derived from them, so the two
 * cannot drift apart. An item first becomes a list of column names, which likeCondition or
 * GoodsFilterPredicate then matches against the text. FilterGoods applies the result to a goods
 * dataset.
 */
#include "master/ListFilters.h"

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

// Both pointers refer to string literals, so entries can be copied freely. item is compared with
// the box text, while column goes straight into the SQL and must be a real column name.
struct FilterColumn {
  const char* item;
  const char* column;
};

// Items and columns of the partner filter, in the order 全部 joins them.
const FilterColumn kPartnerColumns[] = {{"编码", "BM"}, {"名称", "MC"}, {"地址", "DZ"},
                                        {"电话", "DH"}, {"手机", "SJ"}, {"传真", "CZ"},
                                        {"简拼", "JP"}};
const FilterColumn kCardColumns[] = {{"卡号", "CARD"}, {"状态", "STATE"}};
const FilterColumn kMemberColumns[] = {{"生日", "SR"}};

const FilterColumn kGoodsColumns[] = {
    {"编码", "BM"},       {"条码", "TM"},       {"名称", "MC"},
    {"简拼", "JP"},       {"品牌", "PPMC"},     {"型号规格", "XHGG"},
    {"厂家产地", "SCCJ"}, {"附加特性", "FJTX"}, {"货位编号", "HWBH"}};

// Kind 1 gives nine columns, kind 2 gives eight, and every other value just the seven common ones.
QList<FilterColumn> partnerColumns(int kind) {
  QList<FilterColumn> c(std::begin(kPartnerColumns), std::end(kPartnerColumns));
  if (kind == 1) c.append(QList<FilterColumn>(std::begin(kCardColumns), std::end(kCardColumns)));
  if (kind == 2)
    c.append(QList<FilterColumn>(std::begin(kMemberColumns), std::end(kMemberColumns)));
  return c;
}

// Leaves out PPMC when noBrand is set, so eight of the nine goods columns remain.
QList<FilterColumn> goodsColumns(bool noBrand) {
  QList<FilterColumn> c;
  for (const FilterColumn& f : kGoodsColumns)
    if (!(noBrand && QLatin1String(f.column) == QLatin1String("PPMC"))) c.append(f);
  return c;
}

// The columns an item stands for: one, all of them for 全部, none for an unknown item.
QStringList columnsOfItem(const QList<FilterColumn>& all, const QString& item) {
  QStringList out;
  for (const FilterColumn& f : all) {
    if (item == QStringLiteral("全部") || item == QString::fromUtf8(f.item))
      out << QString::fromLatin1(f.column);
  }
  return out;
}

// Adds one placeholder and one value per column, in step. Columns BM and MC with text ab and alias
// a give "a.BM like ? or a.MC like ?" and the value %ab% twice. The terms are not bracketed, so a
// caller joining this with other conditions by "and" must add the brackets.
SqlCondition likeCondition(const QStringList& columns, const QString& text, const QString& alias) {
  SqlCondition c;
  if (text.isEmpty()) return c;
  const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
  const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
  QStringList parts;
  for (const QString& col : columns) {
    parts << prefix + col + QStringLiteral(" like ?");
    c.values << pattern;
  }
  c.text = parts.join(QStringLiteral(" or "));
  if (c.text.isEmpty()) c.values.clear();
  return c;
}

QStringList itemTexts(const QList<FilterColumn>& cols) {
  QStringList items{QStringLiteral("全部")};
  for (const FilterColumn& f : cols) items << QString::fromUtf8(f.item);
  return items;
}

// Accepts a null box. Selecting index 0 makes 全部 the starting choice, since itemTexts puts it
// first.
void fillBox(QComboBox* box, const QStringList& items) {
  if (!box) return;
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(0);
}

}  // namespace

QStringList PartnerFilterItems(int kind) { return itemTexts(partnerColumns(kind)); }

void FillPartnerFilterItems(QComboBox* box, int kind) { fillBox(box, PartnerFilterItems(kind)); }

SqlCondition PartnerFilter(const QString& item, const QString& text, const QString& alias,
                           int kind) {
  return likeCondition(columnsOfItem(partnerColumns(kind), item), text, alias);
}

QStringList GoodsFilterItems(bool noBrand) { return itemTexts(goodsColumns(noBrand)); }

void FillGoodsFilterItems(QComboBox* box, bool noBrand) { fillBox(box, GoodsFilterItems(noBrand)); }

SqlCondition GoodsFilter(const QString& item, const QString& text, const QString& alias,
                         int noBrand) {
  return likeCondition(columnsOfItem(goodsColumns(noBrand != 0), item), text, alias);
}

// The returned function holds its own copies of the columns and the pattern, so it may outlive the
// arguments.
RowPredicate GoodsFilterPredicate(const QString& item, const QString& text, int noBrand) {
  const QStringList cols = columnsOfItem(goodsColumns(noBrand != 0), item);
  if (text.isEmpty() || cols.isEmpty()) return nullptr;
  const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
  return [cols, pattern](const DataRow& r) {
    for (const QString& c : cols) {
      // Columns the dataset does not have are skipped, so the same filter works on rows loaded
      // with fewer fields.
      if (r.dataSet().fieldIndex(c) >= 0 && LikeMatch(r.asString(c), pattern)) return true;
    }
    return false;
  };
}

// mode also serves as the noBrand argument, so mode 1 searches without PPMC and mode 0 with it.
void FilterGoods(const QString& item, const QString& text, DataSet& goods, int mode) {
  if (mode == 1) {
    if (!goods.isOpen()) return;
    // The old filter goes first; an empty text or unknown item then yields no predicate and all
    // loaded rows show again.
    goods.clearFilter();
    if (RowPredicate p = GoodsFilterPredicate(item, text, mode)) goods.setFilter(std::move(p));
    return;
  }
  const SqlCondition c = GoodsFilter(item, text, QString(), mode);
  QString sql = QStringLiteral("select top 50 * from BM_SP");
  // The condition is the whole where clause, so its "or" terms need no brackets. With an empty
  // text the clause is dropped and the first 50 goods by BM are loaded.
  if (!c.isEmpty()) sql += QStringLiteral("\nwhere ") + c.text;
  sql += QStringLiteral("\norder by BM");
  goods.close();
  goods.open(sql, c.values);
}

}  // namespace jxc
