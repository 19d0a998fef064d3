/*
 * Keeps the rights tree as one flat list in which parent and children are list indexes, and
 * converts between ticks and the stored text of quoted codes. BuildMenuRightsFromModel fills the
 * tree, load sets the ticks from a text, click changes them with propagation, and rightsText
 * writes them back. Indexes stay valid until clear because nodes are only appended.
 */
#include "maintenance/MenuRightsTree.h"

#include <QHash>
#include <functional>

#include "core/app/MainMenuModel.h"
#include "core/app/Rights.h"
#include "maintenance/RightsSetup.h"

namespace jxc {

namespace {

// The quotes make the match exact: 'QT_XS' is not found in a text that holds just 'QT_XSMX'.
bool Holds(const QString& text, const QString& code) {
  return text.contains(QLatin1Char('\'') + code + QLatin1Char('\''));
}

}  // namespace

// The parent must already be in the list, so its index is lower than that of its children; the
// tree view relies on this when it creates items.
int MenuRightsTree::addNode(int parent, const QString& code, const QString& text) {
  RightsNode n;
  n.code = code;
  n.text = text;
  n.parent = parent;
  m_nodes.append(n);
  const int i = int(m_nodes.size()) - 1;
  if (parent >= 0) m_nodes[parent].children.append(i);
  return i;
}

void MenuRightsTree::addCounterGroup() {
  const int pos = addNode(-1, QStringLiteral("POS"), QStringLiteral("前台"));
  static const char* const codes[][2] = {{"QT_XS", "前台销售"},   {"QT_TH", "前台退货"},
                                         {"QT_JB", "前台交班"},   {"QT_XSMX", "销售明细"},
                                         {"QT_HYGL", "会员管理"}, {"QT_XGMM", "修改密码"},
                                         {"QT_SCXZ", "上传下载"}, {"QT_CSPZ", "参数配置"}};
  for (const auto& c : codes) addNode(pos, QLatin1String(c[0]), QString::fromUtf8(c[1]));
}

// With duplicate codes the first node wins; an unknown code gives -1, which isChecked treats as
// unticked.
int MenuRightsTree::indexOf(const QString& code) const {
  for (int i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i].code == code) return i;
  return -1;
}

bool MenuRightsTree::isChecked(const QString& code) const {
  const int i = indexOf(code);
  return i >= 0 && m_nodes[i].checked;
}

// Overwrites each tick without propagation, so a ticked child under an unticked parent shows as it
// was stored. An empty text unticks the whole tree.
void MenuRightsTree::load(const QString& qxcd) {
  for (RightsNode& n : m_nodes) n.checked = Holds(qxcd, n.code);
}

// Leaves the node itself alone; click has set it beforehand.
void MenuRightsTree::setSubtree(int node, bool checked) {
  for (int c : m_nodes[node].children) {
    m_nodes[c].checked = checked;
    setSubtree(c, checked);
  }
}

void MenuRightsTree::click(int node, bool checked) {
  if (node < 0 || node >= m_nodes.size()) return;
  // Set before the siblings are examined, so that a node being unticked no longer counts as a
  // ticked child. With two children of which one is ticked, unticking that one unticks the parent
  // too; a grandparent keeps its state either way.
  m_nodes[node].checked = checked;
  const int p = m_nodes[node].parent;
  if (p >= 0) {
    if (checked) {
      m_nodes[p].checked = true;
    } else {
      bool any = false;
      for (int c : m_nodes[p].children) any = any || m_nodes[c].checked;
      if (!any) m_nodes[p].checked = false;
    }
  }
  setSubtree(node, checked);
}

void MenuRightsTree::setAll(bool checked) {
  for (RightsNode& n : m_nodes) n.checked = checked;
}

// Goes down into unticked nodes as well, so a ticked child under an unticked parent keeps its code
// in the text.
void MenuRightsTree::collect(int node, QStringList* out) const {
  if (m_nodes[node].checked) *out << m_nodes[node].code;
  for (int c : m_nodes[node].children) collect(c, out);
}

QString MenuRightsTree::rightsText() const {
  QStringList codes;
  for (int i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i].parent < 0) collect(i, &codes);
  return JoinQuotedCodes(codes);
}

void BuildMenuRightsFromModel(MenuRightsTree* tree) {
  tree->clear();
  // A sub-menu stands before the item the main window puts it in front of.
  const QHash<QString, QString> placedBefore{
      {QStringLiteral("XT_QCJZ"), QStringLiteral("XT_ChangeZT")}};
  // Adds the content of one menu under the given node and calls itself for sub-menus, which is why
  // it is a std::function and not a plain lambda.
  std::function<void(const QString&, int)> fill = [&](const QString& menu, int parent) {
    QList<const MenuDef*> subs;
    for (const MenuDef& m : MainMenus())
      if (m.parent == menu) subs << &m;
    auto addSub = [&](const MenuDef* m) {
      fill(m->name, tree->addNode(parent, m->name, MenuNodeText(m->caption)));
    };
    QList<const MenuDef*> pending = subs;
    for (const MenuItemDef& d : MainMenuItems()) {
      if (d.menu != menu) continue;
      // Removing an entry moves the next one to position k, so k advances only when nothing was
      // removed.
      for (qsizetype k = 0; k < pending.size();) {
        if (placedBefore.value(pending[k]->name) == d.name) {
          addSub(pending[k]);
          pending.removeAt(k);
        } else {
          ++k;
        }
      }
      // Report groups come before the first item that is not in a group.
      if (!pending.isEmpty() && menu == QLatin1String("BB")) {
        for (const MenuDef* m : pending) addSub(m);
        // Emptied so that the groups are not added a second time before the next item or after the
        // loop.
        pending.clear();
      }
      tree->addNode(parent, d.name, MenuNodeText(d.caption));
    }
    // Sub-menus that no item has claimed follow the items of their menu.
    for (const MenuDef* m : pending) addSub(m);
  };
  for (const MenuDef& m : MainMenus())
    if (m.parent.isEmpty()) fill(m.name, tree->addNode(-1, m.name, MenuNodeText(m.caption)));
  tree->addCounterGroup();
}

}  // namespace jxc
