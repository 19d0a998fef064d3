#pragma once
// The check tree of the menu rights with its propagation, without widgets.
#include <QList>
#include <QString>
#include <QStringList>

namespace jxc {

struct RightsNode {
  QString code;
  QString text;
  int parent = -1;
  QList<int> children;
  bool checked = false;
};

// The menu tree: main-menu nodes in menu order, then "前台" ('POS') and its eight codes.
class MenuRightsTree {
 public:
  void clear() { m_nodes.clear(); }
  // Appends a node under Parent (-1: a top node); returns its index.
  int addNode(int parent, const QString& code, const QString& text);
  // The counter program's group, last.
  void addCounterGroup();
  const QList<RightsNode>& nodes() const { return m_nodes; }
  int indexOf(const QString& code) const;
  bool isChecked(const QString& code) const;

  // Ticks each node whose quoted code occurs in the text.
  void load(const QString& qxcd);
  // A click on a node's box: a ticked node ticks its direct parent; an unticked one
  // unticks it only when none of the parent's children is ticked; every descendant takes
  // the node's state.
  void click(int node, bool checked);
  void setAll(bool checked);
  // The quoted codes of the ticked nodes in tree order (depth first).
  QString rightsText() const;

 private:
  void setSubtree(int node, bool checked);
  void collect(int node, QStringList* out) const;
  QList<RightsNode> m_nodes;
};

// The tree of the program's main menu as the menu model gives it (sub-menus where the
// main window places them), plus the counter group.
void BuildMenuRightsFromModel(MenuRightsTree* tree);

}  // namespace jxc
