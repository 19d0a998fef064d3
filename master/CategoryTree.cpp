/*
 * Builds the category tree one level at a time from a table of codes (BM), names (MC) and parent
 * codes (FL). FillCategoryTree clears the tree and creates the root with its top level, the rows
 * whose FL is "*"; LoadTreeChildren later adds the level below the current node. Both keep a
 * node's key in its item data, where TreeNodeKey reads it back.
 */
#include "master/CategoryTree.h"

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

void setNodeKey(QTreeWidgetItem* node, const QString& key) { node->setData(0, Qt::UserRole, key); }

QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const QString& key) {
  auto* n = new QTreeWidgetItem(parent, QStringList{text});
  setNodeKey(n, key);
  return n;
}

// Modes above 0 add this condition to the where clause, so disabled categories stay out at each
// level; mode 0 lists them too.
QString enabledLine(int mode) { return mode > 0 ? QStringLiteral(" and QY_FLAG='T'") : QString(); }

}  // namespace

QString TreeNodeKey(const QTreeWidgetItem* node) {
  return node ? node->data(0, Qt::UserRole).toString() : QString();
}

void FillCategoryTree(QTreeWidget* tree, const QString& rootText, int mode, const QString& table) {
  // A table name cannot be bound as a parameter, so it passes CheckedTableName before it is joined
  // into the SQL; the values are bound.
  const QString t = CheckedTableName(table);
  SetControlTag(tree, 1);
  // Resets the control's tag to 0 on every way out, including a DbError thrown by a query.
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
    rows.rows.append(
        {QStringLiteral("01"), QStringLiteral("第一类"), QStringLiteral("*"), QStringLiteral("T")});
  }
  for (const QVariantList& r : rows.rows) {
    const QString bm = r[0].toString();
    // A row with BM 01 and MC 第一类 shows as "01.第一类" and has the key "01".
    addNode(root, bm + QLatin1Char('.') + r[1].toString(), bm);
  }
  if (mode == 1) {
    // Finds the LB values of goods that have no row in BM_SPLB, plus a missing LB, each once.
    const QueryResult loose = mainDb().query(QStringLiteral(
        "select distinct LB from BM_SP where LB not in (select BM from BM_SPLB) or LB is null"));
    for (const QVariantList& r : loose.rows) {
      QString v = r[0].toString();
      if (v.isEmpty()) v = QStringLiteral("??");
      // "%" is already the root's key in this mode, so a category of that name is keyed "@@" to
      // keep the two apart.
      if (v == QLatin1String("%")) v = QStringLiteral("@@");
      addNode(root, v + QStringLiteral(".请归类"), v);
    }
    auto* add = new QTreeWidgetItem(tree, QStringList{QStringLiteral("新增类别")});
    setNodeKey(add, QStringLiteral("AddNewCode"));
    auto* refresh = new QTreeWidgetItem(tree, QStringList{QStringLiteral("刷新列表")});
    setNodeKey(refresh, QStringLiteral("RefreshTreeView"));
  }
  root->setExpanded(true);
  // Selected while the tag is still 1, so a selection handler can tell this change from a user's
  // click by the tag.
  tree->setCurrentItem(root);
}

void LoadTreeChildren(QObject* sender, QTreeWidget* tree, const QString& parentCode, int mode,
                      const QString& table) {
  QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
  if (!node) return;
  // Emptying the node first makes the child count below 0, so a reload always reaches the query.
  if (!sender) qDeleteAll(node->takeChildren());
  // Children loaded earlier are kept as they are; changes in the table show up after a reload.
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

}  // namespace jxc
