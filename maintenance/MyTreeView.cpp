/*
 * Shows a MenuRightsTree as items with check boxes, where an item's position in m_items and its
 * UserRole data are both the node index. A change of a box goes through changed to the tree's
 * click, and refreshChecks then copies the resulting ticks back to the boxes. Setting a box from
 * code also emits itemChanged, so m_updating is held during such updates to stop them from being
 * taken for clicks.
 */
#include "maintenance/MyTreeView.h"

#include "core/base/FlagGuard.h"

namespace jxc {

TMyTreeView::TMyTreeView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("MyTreeView1"));
  setHeaderHidden(true);
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i) { changed(i); });
}

void TMyTreeView::rebuild() {
  FlagGuard updatingGuard(m_updating, true);
  clear();
  m_items.clear();
  const QList<RightsNode>& nodes = m_tree.nodes();
  // Parents come before their children in the list, so the parent's item already exists here.
  for (int i = 0; i < nodes.size(); ++i) {
    QTreeWidgetItem* item = nodes[i].parent < 0 ? new QTreeWidgetItem(this)
                                                : new QTreeWidgetItem(m_items.at(nodes[i].parent));
    item->setText(0, nodes[i].text);
    item->setData(0, Qt::UserRole, i);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, nodes[i].checked ? Qt::Checked : Qt::Unchecked);
    m_items << item;
  }
  expandAll();
}

void TMyTreeView::refreshChecks() {
  FlagGuard updatingGuard(m_updating, true);
  const QList<RightsNode>& nodes = m_tree.nodes();
  // Nodes added since the last rebuild have no item yet, hence the second bound.
  for (int i = 0; i < nodes.size() && i < m_items.size(); ++i)
    m_items[i]->setCheckState(0, nodes[i].checked ? Qt::Checked : Qt::Unchecked);
}

void TMyTreeView::changed(QTreeWidgetItem* item) {
  if (m_updating) return;
  const int node = item->data(0, Qt::UserRole).toInt();
  const bool on = item->checkState(0) == Qt::Checked;
  // Emitted before the tree changes, so a directly connected slot still reads the old ticks from
  // rights().
  emit OnCheckCilck(node, on);
  m_tree.click(node, on);
  refreshChecks();
}

}  // namespace jxc
