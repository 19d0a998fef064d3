#pragma once
// The category tree of the master-data windows and pickers, loaded level by level.
#include <QString>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

// Key of a tree node ("%", "*", a code, "AddNewCode", "RefreshTreeView").
QString TreeNodeKey(const QTreeWidgetItem* node);
// Builds the root (key "%" for mode 1 and 2, "*" for mode 0) and the top-level rows of
// Table (enabled only for modes above 0); an empty table gets its first row "01"
// "第一类". Mode 1 adds the goods categories no row knows (".请归类") and the two action
// nodes. The root ends expanded and current. Throws DbError.
void FillCategoryTree(QTreeWidget* tree, const QString& rootText, int mode, const QString& table);
// Loads the children of the tree's current node (parent code ParentCode) unless it has
// some; a null sender deletes them first (a reload). Throws DbError.
void LoadTreeChildren(QObject* sender, QTreeWidget* tree, const QString& parentCode, int mode,
                      const QString& table);

}  // namespace jxc
