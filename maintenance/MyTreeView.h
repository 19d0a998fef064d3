#pragma once
// A tree of check boxes over a MenuRightsTree: a click on a node's box applies the
// tree's propagation and shows the result; OnCheckCilck tells the owner.
#include <QTreeWidget>

#include "maintenance/MenuRightsTree.h"

namespace jxc {

class TMyTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TMyTreeView(QWidget* parent = nullptr);

  MenuRightsTree& rights() { return m_tree; }
  // Rebuilds the items from the tree (all expanded).
  void rebuild();
  // Shows the ticks of the tree again.
  void refreshChecks();
  QTreeWidgetItem* itemOf(int node) const { return m_items.value(node); }

 signals:
  void OnCheckCilck(int node, bool checked);

 private:
  void changed(QTreeWidgetItem* item);
  MenuRightsTree m_tree;
  QList<QTreeWidgetItem*> m_items;
  bool m_updating = false;
};

}  // namespace jxc
