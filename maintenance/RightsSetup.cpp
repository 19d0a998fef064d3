#include "maintenance/RightsSetup.h"

#include <QHash>
#include <functional>

#include "core/app/MainMenuModel.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"

namespace jxc {

namespace {

bool Holds(const QString& text, const QString& code) {
  return text.contains(QLatin1Char('\'') + code + QLatin1Char('\''));
}

QString OwnerTable(RightsOwner o) {
  return o == RightsOwner::Employee ? QStringLiteral("BM_YG") : QStringLiteral("BM_QXZ");
}

}  // namespace

QString JoinQuotedCodes(const QStringList& codes) {
  QStringList q;
  for (const QString& c : codes) q << QLatin1Char('\'') + c + QLatin1Char('\'');
  return q.join(QLatin1Char(','));
}

QString MenuNodeText(const QString& caption) {
  const qsizetype i = caption.indexOf(QStringLiteral("(&"));
  return i < 0 ? caption : caption.left(i);
}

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

int MenuRightsTree::indexOf(const QString& code) const {
  for (int i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i].code == code) return i;
  return -1;
}

bool MenuRightsTree::isChecked(const QString& code) const {
  const int i = indexOf(code);
  return i >= 0 && m_nodes[i].checked;
}

void MenuRightsTree::load(const QString& qxcd) {
  for (RightsNode& n : m_nodes) n.checked = Holds(qxcd, n.code);
}

void MenuRightsTree::setSubtree(int node, bool checked) {
  for (int c : m_nodes[node].children) {
    m_nodes[c].checked = checked;
    setSubtree(c, checked);
  }
}

void MenuRightsTree::click(int node, bool checked) {
  if (node < 0 || node >= m_nodes.size()) return;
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
        pending.clear();
      }
      tree->addNode(parent, d.name, MenuNodeText(d.caption));
    }
    for (const MenuDef* m : pending) addSub(m);
  };
  for (const MenuDef& m : MainMenus())
    if (m.parent.isEmpty()) fill(m.name, tree->addNode(-1, m.name, MenuNodeText(m.caption)));
  tree->addCounterGroup();
}

QList<DocKindRights> LoadDocKinds(Database& db) {
  QList<DocKindRights> rows;
  const QueryResult r = db.query(
      QStringLiteral("select TableName,BillName from GG_TB_ZB where BillName<>'' order by ID"));
  for (const QVariantList& row : r.rows) {
    DocKindRights k;
    k.djlx = row.at(0).toString().left(3);
    k.djmc = row.at(1).toString();
    rows << k;
  }
  for (const auto& [kind, name] :
       {std::pair{"QCKCD", "期初库存单"}, std::pair{"QCWLD", "期初往来单"}}) {
    DocKindRights k;
    k.djlx = QLatin1String(kind);
    k.djmc = QString::fromUtf8(name);
    rows << k;
  }
  return rows;
}

void ShowDocRights(QList<DocKindRights>& rows, const QString& qxdj) {
  for (DocKindRights& k : rows)
    for (int n = 0; n < 7; ++n) k.qx[size_t(n)] = Holds(qxdj, k.djlx + QString::number(n + 1));
}

QString DocRightsText(const QList<DocKindRights>& rows) {
  QStringList codes;
  for (const DocKindRights& k : rows)
    for (int n = 0; n < 7; ++n)
      if (k.qx[size_t(n)]) codes << k.djlx + QString::number(n + 1);
  return JoinQuotedCodes(codes);
}

QList<CodeChoice> LoadWarehouseChoices(Database& db) {
  QList<CodeChoice> rows;
  const QueryResult r =
      db.query(QStringLiteral("select BM,MC,CC from BM_CK where QY_FLAG=? order by BM"),
               {QStringLiteral("T")});
  for (const QVariantList& row : r.rows) {
    const int level = qMax(0, row.at(2).toInt() - 1);
    rows << CodeChoice{row.at(0).toString(),
                       QString(level * 4, QLatin1Char(' ')) + row.at(1).toString()};
  }
  return rows;
}

QList<CodeChoice> LoadOtherRightChoices(Database& db) {
  QList<CodeChoice> rows;
  const QueryResult r = db.query(QStringLiteral("select ZJF,MC from GG_QX order by BM"));
  for (const QVariantList& row : r.rows)
    rows << CodeChoice{row.at(0).toString(), row.at(1).toString()};
  return rows;
}

void ShowChoices(QList<CodeChoice>& rows, const QString& rightsText) {
  for (CodeChoice& c : rows) c.selected = Holds(rightsText, c.code);
}

QString ChoicesText(const QList<CodeChoice>& rows) {
  QStringList codes;
  for (const CodeChoice& c : rows)
    if (c.selected) codes << c.code;
  return JoinQuotedCodes(codes);
}

bool ReadRights(Database& db, RightsOwner owner, const QString& code, RightsTexts* texts,
                QString* group) {
  const QString extra = owner == RightsOwner::Employee ? QStringLiteral(",QXZ") : QString();
  const QueryResult r =
      db.query(QStringLiteral("select QX_CD,QX_DJ,QX_CK,QX_QT") + extra + QStringLiteral(" from ") +
                   OwnerTable(owner) + QStringLiteral(" where BM=?"),
               {code});
  if (r.rows.isEmpty()) return false;
  const QVariantList& row = r.rows.first();
  *texts = {row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString()};
  if (group) *group = owner == RightsOwner::Employee ? row.at(4).toString() : QString();
  return true;
}

void SaveRights(Database& db, RightsOwner owner, const QString& code, const RightsTexts& t,
                const QString& group) {
  QVariantList args{t.cd, t.dj, t.ck, t.qt};
  QString sql = QStringLiteral("update ") + OwnerTable(owner) +
                QStringLiteral(" set QX_CD=?,QX_DJ=?,QX_CK=?,QX_QT=?");
  if (owner == RightsOwner::Employee) {
    sql += QStringLiteral(",QXZ=?");
    args << group;
  }
  sql += QStringLiteral(" where BM=?");
  args << code;
  db.exec(sql, args);
}

int UpdateGroupMembers(Database& db, const QString& groupCode) {
  Transaction tx(db);
  RightsTexts t;
  if (!ReadRights(db, RightsOwner::Group, groupCode, &t)) return 0;
  const int n =
      db.exec(QStringLiteral("update BM_YG set QX_CD=?,QX_DJ=?,QX_CK=?,QX_QT=? where QXZ=?"),
              {t.cd, t.dj, t.ck, t.qt, groupCode});
  tx.commit();
  return n;
}

void ReloadOwnRights(Database& db) {
  RightsTexts t;
  if (!ReadRights(db, RightsOwner::Employee, Pub_CZYBM, &t)) t = {};
  Pub_QX_CD = t.cd;
  Pub_QX_DJ = t.dj;
  Pub_QX_CK = t.ck;
  Pub_QX_QT = t.qt;
  Pub_HideCost = CheckOtherRight(nullptr, QStringLiteral("SEE_CB"));
}

}  // namespace jxc
