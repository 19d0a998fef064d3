/*
 * Shared helpers for the master-data windows: they build filter conditions, read tables page by
 * page, fill the category tree and work out codes. A filter choice becomes a list of columns, then
 * SQL text with its values in placeholder order, which the paging functions combine with a page
 * position. Table and column names are put into the SQL as text and therefore pass a name check
 * first, while user values are bound. The database calls made here without a data set go to the
 * main connection.
 */
#include "master/BLL_1.h"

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

namespace jxc {

namespace {

Database& mainDb() { return DM().MainConnection; }

// One choice of a filter box: item is the UTF-8 text shown to the user, column the Latin-1 name
// used in SQL.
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

// Kind 1 adds the card columns and kind 2 the birthday column; any other kind gets the common
// seven.
QList<FilterColumn> partnerColumns(int kind) {
  QList<FilterColumn> c(std::begin(kPartnerColumns), std::end(kPartnerColumns));
  if (kind == 1) c.append(QList<FilterColumn>(std::begin(kCardColumns), std::end(kCardColumns)));
  if (kind == 2)
    c.append(QList<FilterColumn>(std::begin(kMemberColumns), std::end(kMemberColumns)));
  return c;
}

// With noBrand the PPMC column is left out, both from the choices and from what 全部 searches.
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

// Joins one "like ?" per column with "or" and adds one value for each placeholder. Text "ab" on BM
// and MC with alias T gives "T.BM like ? or T.MC like ?" and "%ab%" twice. Empty text gives an
// empty condition, which means no restriction. The text is not escaped here, so % and _ in it work
// as wildcards.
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

// Index 0 is 全部, so a freshly filled box searches all its columns.
void fillBox(QComboBox* box, const QStringList& items) {
  if (!box) return;
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(0);
}

// "*" or a list of plain names (with optional "T." alias); anything else is refused.
void checkFieldList(const QString& fields) {
  if (fields.trimmed() == QLatin1String("*")) return;
  for (const QString& part : fields.split(QLatin1Char(','))) {
    // The field list goes into the SQL as text and cannot be bound, so one bad part refuses the
    // whole list before a query is built.
    if (!IsSqlIdentifier(part.trimmed()))
      throw DbError(DbErrorKind::Other, QStringLiteral("字段列表[%1]不合法！").arg(fields));
  }
}

// The key lives in the user role of column 0, where TreeNodeKey reads it back; the visible text is
// not parsed for the code.
void setNodeKey(QTreeWidgetItem* node, const QString& key) { node->setData(0, Qt::UserRole, key); }

QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const QString& key) {
  auto* n = new QTreeWidgetItem(parent, QStringList{text});
  setNodeKey(n, key);
  return n;
}

// Starts with "and", so it must follow an existing where clause. Mode 0 also lists the entries
// that are not enabled.
QString enabledLine(int mode) { return mode > 0 ? QStringLiteral(" and QY_FLAG='T'") : QString(); }

}  // namespace

// ---- conditions ----

SqlCondition& SqlCondition::append(const QString& joiner, const SqlCondition& other) {
  // An empty condition adds neither text nor joiner, so no dangling "and" is left behind.
  if (other.isEmpty()) return *this;
  text += joiner + other.text;
  // Values are added in the same order as the text, because the placeholders are matched by
  // position.
  values += other.values;
  return *this;
}

// Puts a backslash before each character that has a meaning in a like pattern: "a_b%" becomes
// "a\_b\%". "[" is included because it opens a character set in SQL Server. The query using the
// result has to name the backslash as its escape character, as NextCode does.
QString LikeEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\') ||
        c == QLatin1Char('['))
      out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

bool LikeMatch(const QString& value, const QString& pattern, QChar escape) {
  // Iterative wildcard match with one back-tracking point for the last "%".
  const QString v = value.toCaseFolded();
  // Both sides are case-folded, so the match ignores case.
  const QString p = pattern.toCaseFolded();
  qsizetype vi = 0, pi = 0, starP = -1, starV = 0;
  while (vi < v.size()) {
    if (pi < p.size()) {
      const QChar pc = p[pi];
      // An escaped character stands for itself. When it differs from the value, control falls
      // through to the back-tracking below; an escape at the very end of the pattern is compared
      // as an ordinary character.
      if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
        if (p[pi + 1] == v[vi]) {
          pi += 2;
          ++vi;
          continue;
        }
      } else if (pc == QLatin1Char('%')) {
        // Remembers the place of this % and first lets it match nothing; each later failure makes
        // it take one more character.
        starP = pi++;
        starV = vi;
        continue;
      } else if (pc == QLatin1Char('_') || pc == v[vi]) {
        ++pi;
        ++vi;
        continue;
      }
    }
    if (starP < 0) return false;
    // Restarts behind the last % with one more character given to it. For "abcabd" and "%abd" the
    // first try fails at "c", the restarts at "b" and "c" fail too, and the one at the second "a"
    // succeeds.
    pi = starP + 1;
    vi = ++starV;
  }
  while (pi < p.size() && p[pi] == QLatin1Char('%')) ++pi;
  // The value is used up, so the pattern matches only if nothing but % was left in it.
  return pi == p.size();
}

// ---- paging ----

QString PagedQueryText(const QString& table, const QString& key, const QString& fields,
                       const QString& condition, int pageSize, int page) {
  // Page n starts behind the largest key of the pages before it. With 20 rows a page, page 3 takes
  // the top 20 whose key is greater than the maximum of the first 40 keys. This needs a unique
  // key, as rows equal to the boundary key would be skipped. If fewer than 40 rows exist, that
  // maximum is the last key and the page is empty.
  QStringList lines;
  if (pageSize > 0) {
    lines << QStringLiteral("select top %1 %2 from %3").arg(pageSize).arg(fields, table);
    if (!condition.isEmpty()) lines << QStringLiteral("where ") + condition;
    if (page > 1) {
      lines << (condition.isEmpty() ? QStringLiteral("where") : QStringLiteral("and"));
      lines << QStringLiteral("(") + key + QStringLiteral(">(select max(ID) from");
      lines << QStringLiteral("(select top %1 %2 as ID from %3")
                   .arg(qint64(pageSize) * (page - 1))
                   .arg(key, table);
      // The condition stands a second time in the subquery, so its placeholders occur twice and
      // PagedQuery must pass the values twice.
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
  // A seek needs a page size; without one, or for Scan, the text without a seek is used.
  if (pageSize <= 0 || seek.kind == PageSeek::Scan)
    return PagedQueryText(table, key, fields, condition, pageSize, page);
  QStringList lines;
  // Before and Tail read in descending order, because "top" has to take the rows nearest to the
  // boundary or to the end and not the first rows of the table.
  const bool backwards = seek.kind != PageSeek::After;
  // Tail reads as many rows as the caller says the last page has, for example 5 when 45 rows are
  // shown 20 a page; at least one is asked for.
  const int rows = seek.kind == PageSeek::Tail ? qMax(1, seek.rows) : pageSize;
  lines << QStringLiteral("select top %1 %2 from %3").arg(rows).arg(fields, table);
  QStringList where;
  if (!condition.isEmpty()) where << condition;
  // The key placeholder comes after the condition's own, and PagedQuery appends its value in that
  // order.
  if (seek.kind == PageSeek::After) where << key + QStringLiteral(">?");
  if (seek.kind == PageSeek::Before) where << key + QStringLiteral("<?");
  if (!where.isEmpty()) lines << QStringLiteral("where ") + where.join(QStringLiteral("\nand "));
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
  // Names and field list are checked before anything is closed or opened, so a refused name leaves
  // the query as it was.
  const QString t = CheckedTableName(table);
  const QString k = CheckedColumnName(t, key);
  checkFieldList(fields);
  if (page < 1) page = 1;
  QVariantList args = condition.values;
  if (pageSize > 0) {
    // This choice must mirror the one in PagedQueryText: the condition values twice for a scan
    // beyond page 1, the boundary key last for After and Before, nothing extra for Tail. Otherwise
    // the values would not fit the placeholders.
    if (seek.kind == PageSeek::Scan && page > 1)
      args += condition.values;  // the condition again in the subquery
    else if (seek.kind == PageSeek::After || seek.kind == PageSeek::Before)
      args << seek.key;
  }
  query.close();
  query.open(PagedQueryText(t, k, fields, condition.text, pageSize, page, seek), args);
  // An empty page sets both counts to 0, even when the caller asked for no counting.
  if (query.isEmpty()) {
    pageCount = 0;
    recordCount = 0;
    return;
  }
  // The caller's counts stay unchanged here, so a move to another page can keep the earlier totals
  // and save the count query.
  if (pageSize <= 0 || !count) return;
  QString countSql = QStringLiteral("select count(*) from ") + t;
  if (!condition.isEmpty()) countSql += QStringLiteral("\nwhere ") + condition.text;
  // Uses the condition's own values and not args, as the condition occurs just once in this
  // statement.
  recordCount = mainDb().scalar(countSql, condition.values).toInt();
  // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages.
  pageCount = (recordCount + pageSize - 1) / pageSize;
}

QString PageLabelText(int page, int pageCount, int recordCount) {
  return QStringLiteral("第%1页 共%2页 记录总数：%3").arg(page).arg(pageCount).arg(recordCount);
}

// Enables the buttons for the directions that exist: of 5 pages, page 1 allows next and last, page
// 5 first and prior, the pages between all four. Buttons and label may be null. Without a page
// size the label is hidden and the buttons are off.
void UpdatePageButtons(QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                       QAbstractButton* last, QLabel* label, int pageSize, int page, int pageCount,
                       int recordCount) {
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
  if (pageCount <= 1)
    set(false, false, false, false);
  else if (page <= 1)
    set(false, false, true, true);
  else
    set(true, true, page < pageCount, page < pageCount);
}

// ---- filters ----

QStringList PartnerFilterItems(int kind) { return itemTexts(partnerColumns(kind)); }

void FillPartnerFilterItems(QComboBox* box, int kind) { fillBox(box, PartnerFilterItems(kind)); }

// An item that is not in the list for this kind yields no columns and so an empty condition, which
// leaves the rows unfiltered.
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

// The in-memory counterpart of GoodsFilter with the same columns and pattern. A null result means
// no filter is needed.
RowPredicate GoodsFilterPredicate(const QString& item, const QString& text, int noBrand) {
  const QStringList cols = columnsOfItem(goodsColumns(noBrand != 0), item);
  if (text.isEmpty() || cols.isEmpty()) return nullptr;
  const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
  // Columns and pattern are captured by value because the predicate outlives this call inside the
  // data set.
  return [cols, pattern](const DataRow& r) {
    for (const QString& c : cols) {
      // A column that the data set does not have is skipped, so the same predicate works on lists
      // with fewer fields.
      if (r.dataSet().fieldIndex(c) >= 0 && LikeMatch(r.asString(c), pattern)) return true;
    }
    return false;
  };
}

// Mode 1 narrows the rows already loaded, without the brand column, and does nothing on a closed
// data set. Other modes run a new query limited to the first 50 goods by code.
void FilterGoods(const QString& item, const QString& text, DataSet& goods, int mode) {
  if (mode == 1) {
    if (!goods.isOpen()) return;
    // The old filter goes first, so that clearing the search text brings the rows back.
    goods.clearFilter();
    if (RowPredicate p = GoodsFilterPredicate(item, text, mode)) goods.setFilter(std::move(p));
    return;
  }
  const SqlCondition c = GoodsFilter(item, text, QString(), mode);
  QString sql = QStringLiteral("select top 50 * from BM_SP");
  if (!c.isEmpty()) sql += QStringLiteral("\nwhere ") + c.text;
  sql += QStringLiteral("\norder by BM");
  goods.close();
  goods.open(sql, c.values);
}

// ---- category tree ----

QString TreeNodeKey(const QTreeWidgetItem* node) {
  return node ? node->data(0, Qt::UserRole).toString() : QString();
}

// Builds the root and its first level only; deeper levels come from LoadTreeChildren. Mode 0 shows
// all categories, a mode above 0 the enabled ones, and exactly mode 1 adds the goods without a
// known category and two command entries.
void FillCategoryTree(QTreeWidget* tree, const QString& rootText, int mode, const QString& table) {
  const QString t = CheckedTableName(table);
  // The tag is 1 while the tree is being filled. The destructor sets it back to 0 on every way
  // out, also when a query throws.
  SetControlTag(tree, 1);
  struct TagBack {
    QTreeWidget* tree;
    ~TagBack() { SetControlTag(tree, 0); }
  } tagBack{tree};
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setRootIsDecorated(false);
  tree->setIndentation(19);
  tree->setHeaderHidden(true);
  tree->clear();

  auto* root = new QTreeWidgetItem(tree, QStringList{rootText});
  // The root's key depends on the mode. The first-level rows are found by FL = "*" in either case.
  setNodeKey(root, mode > 0 ? QStringLiteral("%") : QStringLiteral("*"));

  const QString sql = QStringLiteral("select BM,MC,FL,QY_FLAG from ") + t +
                      QStringLiteral(" where FL=?") + enabledLine(mode) +
                      QStringLiteral(" order by BM");
  QueryResult rows = mainDb().query(sql, {QStringLiteral("*")});
  if (rows.rows.isEmpty()) {
    try {
      mainDb().exec(QStringLiteral("insert into ") + t +
                        QStringLiteral(" (BM,MC,FL,QY_FLAG) values (?,?,?,?)"),
                    {QStringLiteral("01"), QStringLiteral("第一类"), QStringLiteral("*"),
                     QStringLiteral("T")});
    } catch (const DbError&) {
      // Shown once; the next fill tries again.
    }
    // Has the same four columns in the same order as the select, so the loop below treats it like
    // a row that was read.
    rows.rows.append(
        {QStringLiteral("01"), QStringLiteral("第一类"), QStringLiteral("*"), QStringLiteral("T")});
  }
  for (const QVariantList& r : rows.rows) {
    const QString bm = r[0].toString();
    addNode(root, bm + QLatin1Char('.') + r[1].toString(), bm);
  }
  // Collects the LB values of goods that match no category, including null, so that these goods
  // can still be reached in the tree.
  if (mode == 1) {
    const QueryResult loose = mainDb().query(QStringLiteral(
        "select distinct LB from BM_SP where LB not in (select BM from BM_SPLB) or LB is null"));
    for (const QVariantList& r : loose.rows) {
      QString v = r[0].toString();
      if (v.isEmpty()) v = QStringLiteral("??");
      if (v == QLatin1String("%")) v = QStringLiteral("@@");
      addNode(root, v + QStringLiteral(".请归类"), v);
    }
    // The two commands are siblings of the root and are recognised by their keys, not by their
    // text.
    auto* add = new QTreeWidgetItem(tree, QStringList{QStringLiteral("新增类别")});
    setNodeKey(add, QStringLiteral("AddNewCode"));
    auto* refresh = new QTreeWidgetItem(tree, QStringList{QStringLiteral("刷新列表")});
    setNodeKey(refresh, QStringLiteral("RefreshTreeView"));
  }
  root->setExpanded(true);
  // Runs while the tag is still 1, since it is reset only when the function returns.
  tree->setCurrentItem(root);
}

// Loads the children of the current node on demand. The caller passes the code belonging to that
// node, as parentCode is used for the query and is not compared with the node's key.
void LoadTreeChildren(QObject* sender, QTreeWidget* tree, const QString& parentCode, int mode,
                      const QString& table) {
  QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
  if (!node) return;
  // A null sender asks for a reload. takeChildren hands over ownership of the old nodes, so they
  // have to be deleted here.
  if (!sender) qDeleteAll(node->takeChildren());
  // Children that are already there are kept; a node without any is queried again on the next
  // call.
  if (node->childCount() > 0) return;
  const QString t = CheckedTableName(table);
  const QueryResult rows =
      mainDb().query(QStringLiteral("select BM,MC from ") + t + QStringLiteral(" where FL=?") +
                         enabledLine(mode) + QStringLiteral(" order by BM"),
                     {parentCode});
  for (const QVariantList& r : rows.rows) {
    const QString bm = r[0].toString();
    addNode(node, bm + QLatin1Char('.') + r[1].toString(), bm);
  }
  node->setExpanded(true);
}

// ---- codes and names ----

bool RegenerateJP(const QString& sourceColumn, const QString& pinyinColumn, DataSet& query,
                  const QString& table, const QString& keyFields, QWidget* owner) {
  // Rewrites the pinyinColumn of the whole list from the sourceColumn. The new values are first
  // posted to the data set and then applied to the table in one transaction. False means declined,
  // not open or failed.
  if (!AskYesNo(QStringLiteral("您确信要重新生成简拼吗？"), QStringLiteral("提示"), owner))
    return false;
  if (!query.isOpen()) return false;
  BusyCursor wait;
  try {
    const QString t = CheckedTableName(table);
    query.fetchAll();  // every row of the list, also those the grid has not scrolled to
    {
      DataSet::DisableControls quiet(query);
      // Goes from the last row to the first and checks the count again each time, so a list that
      // becomes shorter after a post is not addressed beyond its end.
      for (int row = query.recordCount() - 1; row >= 0; --row) {
        if (row >= query.recordCount()) continue;
        query.setCurrentRow(row);
        query.edit();
        query.setValue(pinyinColumn, MakeJP(query.asString(sourceColumn)));
        query.post();
      }
    }
    Transaction tx(mainDb());
    query.applyUpdates(t, keyFields);
    tx.commit();
    // Called only after the database commit; if applying or committing throws, this line is not
    // reached.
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

// Picks the level with the highest ZK and, among equals, the lowest code: of 01 with 100, 02 with
// 95 and 03 with 100 it takes 01. With an empty table the price kind and discount get defaults,
// but levelCode keeps the caller's value.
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

// True means the code must not be deleted, and the user has already been told why. A database
// error also answers true, so a check that could not be completed blocks the deletion.
bool CheckCodeInUse(const QString& column, const QString& code, const QString& caption,
                    QWidget* owner) {
  try {
    if (!IsSqlIdentifier(column))
      throw DbError(DbErrorKind::Other, QStringLiteral("字段名[%1]不合法！").arg(column));
    const Catalogue& cat = AccountCatalogue();
    // GG_TB_MX lists which tables have a column of this name, so the tables to search come from
    // data and not from a list in the code.
    const QueryResult tables = mainDb().query(
        QStringLiteral("select distinct TableName from GG_TB_MX where MC=?"), {column});
    for (const QVariantList& row : tables.rows) {
      const CatalogueTable* ct = cat.table(row[0].toString().trimmed());
      if (!ct || !ct->isUsed()) continue;  // listed, but not a table of this account set
      const QString t = CheckedTableName(ct->name);
      const QString c = CheckedColumnName(t, column);
      // One matching row is enough; a table without one is passed over, and the first table with
      // one ends the search.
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
    return true;
  }
  return false;
}

// Adds one to a string of digits and keeps its leading zeros: "0099" becomes "0100". Working on
// text avoids any limit on the length. Empty input or a character other than 0 to 9 gives an empty
// result.
QString IncrementDigits(const QString& digits) {
  if (digits.isEmpty()) return {};
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  QString out = digits;
  for (qsizetype i = out.size() - 1; i >= 0; --i) {
    if (out[i] != QLatin1Char('9')) {
      out[i] = QChar(out[i].unicode() + 1);
      return out;
    }
    out[i] = QLatin1Char('0');
  }
  // Reached only when all digits were 9, so the result is one digit longer: "999" becomes "1000".
  return QLatin1Char('1') + out;
}

// Moves the data set to its last row and leaves it there; an empty set gives an empty code. It is
// the highest code only if the rows are sorted by BM.
QString LastRowCode(DataSet& rows) {
  rows.last();
  return rows.currentRow() >= 0 ? rows.asString(QStringLiteral("BM")) : QString();
}

// Proposes the code after the highest one in use. On entry code may hold a code to count from, on
// return it holds the proposal or is empty when none can be made. The selector limits the search
// to a parent (fl), a category prefix (lb) or a kind (dwlx); other values search the whole table.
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
      // The value is escaped before the % is added, so a % or _ inside a category code matches
      // only itself.
      args << LikeEscape(filterValue) + QLatin1Char('%');
    } else if (sel == QLatin1String("dwlx")) {
      bool isNumber = false;
      const qlonglong kind = filterValue.toLongLong(&isNumber);
      sql += QStringLiteral(" where DWLX=?");
      args << (isNumber ? QVariant(kind) : QVariant(filterValue));
    }
    QString max = mainDb().scalar(sql, args).toString();
    // The caller's code wins if it sorts higher or is longer. The length test is needed because
    // text order puts "100" before "99".
    if (QString::compare(code, max, Qt::CaseSensitive) > 0 || code.size() > max.size()) max = code;
    if (max.isEmpty()) {
      // The first code of a group is the group's value plus firstCode, for example "01" and "01"
      // give "0101"; at the top level, "*", it is firstCode alone.
      code = filterValue == QLatin1String("*") ? firstCode : filterValue + firstCode;
      return;
    }
    // Counts only the part behind the prefix, so the prefix cannot change: "0109" under "01"
    // becomes "0110", and "0199" becomes "01100" instead of running into "0200".
    if (!filterValue.isEmpty() && max.startsWith(filterValue)) {
      const QString rest = IncrementDigits(max.mid(filterValue.size()));
      code = rest.isEmpty() ? QString() : filterValue + rest;
    } else {
      code = IncrementDigits(max);
    }
    if (code.isEmpty()) return;
    // The maximum came from one group only, so the proposal is looked up in the whole table; a
    // code already taken is dropped and no further one is tried.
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
