/*
 * Edits the rights of one employee or one permission group. Choosing an entry in tv reads its
 * texts into m_texts, ShowQX spreads them over the menu tree and the three grids, and tbSaveClick
 * gathers the widgets back into m_texts and writes them. m_code names the entry being edited;
 * while it is empty, saving, updating members and taking over a group do nothing. Ticks live in
 * the widgets until the save, so moving on to another entry drops them.
 */
#include "maintenance/SetupQXForm.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/MainForm.h"
#include "core/app/DMForm.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/ui/WindowServices.h"
#include "maintenance/MyTreeView.h"
#include "maintenance/ZL_QXZForm.h"

namespace jxc {

namespace {

// The tree from the main window's menu as it stands (visible items only), else from the
// menu model.
void BuildMenuTree(MenuRightsTree* tree) {
  QMenuBar* bar =
      Pub_MainForm ? Pub_MainForm->findChild<QMenuBar*>(QStringLiteral("MainMenu1")) : nullptr;
  if (!bar) {
    BuildMenuRightsFromModel(tree);
    return;
  }
  tree->clear();
  // A std::function because the lambda has to call itself for submenus. Top-level menus get parent
  // -1, and the number addNode returns for a menu becomes the parent of its items.
  std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& actions,
                                                              int parent) {
    for (QAction* a : actions) {
      // Skipping a menu also skips everything below it, since the descent comes after this test.
      // The object name identifies the node, so an action without one has nothing to be stored
      // under.
      if (a->isSeparator() || !a->isVisible() || a->objectName().isEmpty()) continue;
      const int node = tree->addNode(parent, a->objectName(), MenuNodeText(a->text()));
      if (QMenu* m = a->menu()) walk(m->actions(), node);
    }
  };
  walk(bar->actions(), -1);
  tree->addCounterGroup();
}

QTableWidget* NewGrid(QWidget* parent, const char* name, const QStringList& titles) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(QLatin1String(name));
  g->setColumnCount(int(titles.size()));
  g->setHorizontalHeaderLabels(titles);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Without the editable flag the cell can be ticked but not typed into. The state is set even when
// off, because an item without a check state shows no box.
QTableWidgetItem* CheckItem(bool on) {
  auto* i = new QTableWidgetItem;
  i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  return i;
}

QTableWidgetItem* TextItem(const QString& text) {
  auto* i = new QTableWidgetItem(text);
  i->setFlags(Qt::ItemIsEnabled);
  return i;
}

}  // namespace

// The order matters: widgets first, then the choice lists, then the connections, and the first
// fill last. RB_YG is checked before its signal is connected, so no handler runs on a half-built
// window.
TFormSetupQX::TFormSetupQX(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormSetupQX"));
  setWindowTitle(QStringLiteral("操作权限设置"));
  auto* bar = new QToolBar(this);
  auto tool = [&](QToolButton** b, const char* name, const QString& text) {
    *b = new QToolButton(this);
    (*b)->setObjectName(QLatin1String(name));
    (*b)->setText(text);
    (*b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(*b);
  };
  tool(&tbSave, "tbSave", QStringLiteral("保存[&S]"));
  tool(&tbQXZ, "tbQXZ", QStringLiteral("权限组"));
  tool(&tbExit, "tbExit", QStringLiteral("退出[&E]"));

  tv = new QListWidget(this);
  tv->setObjectName(QStringLiteral("tv"));
  auto* rg = new QGroupBox(QStringLiteral("操作类型"), this);
  rg->setObjectName(QStringLiteral("RadioGroup1"));
  RB_YG = new QRadioButton(QStringLiteral("设置员工权限"), rg);
  RB_QXZ = new QRadioButton(QStringLiteral("设置权限组权限"), rg);
  RB_YG->setChecked(true);
  auto* rgl = new QVBoxLayout(rg);
  rgl->addWidget(RB_YG);
  rgl->addWidget(RB_QXZ);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  MyTreeView1 = new TMyTreeView(this);
  DBGridEh_DJ =
      NewGrid(this, "DBGridEh_DJ",
              {QStringLiteral("单据类型"), QStringLiteral("查看权"), QStringLiteral("新增权"),
               QStringLiteral("删除权"), QStringLiteral("导出权"), QStringLiteral("打印权"),
               QStringLiteral("审核权"), QStringLiteral("反审权")});
  DBGridEh_CK = NewGrid(this, "DBGridEh_CK", {QStringLiteral("选择"), QStringLiteral("仓库")});
  DBGridEh_QT = NewGrid(this, "DBGridEh_QT", {QStringLiteral("选择"), QStringLiteral("其它权限")});
  PageControl1->addTab(MyTreeView1, QStringLiteral("菜单"));
  PageControl1->addTab(DBGridEh_DJ, QStringLiteral("单据"));
  PageControl1->addTab(DBGridEh_CK, QStringLiteral("仓库"));
  PageControl1->addTab(DBGridEh_QT, QStringLiteral("其它"));

  Label_QXZ = new QLabel(QStringLiteral("当前员工所属权限组："), this);
  DBLookupComboboxEh_QXZ = new QComboBox(this);
  DBLookupComboboxEh_QXZ->setObjectName(QStringLiteral("DBLookupComboboxEh_QXZ"));
  btUpdate = new QPushButton(QStringLiteral("更新当前权限组所属员工权限[&G]"), this);
  btUpdate->setObjectName(QStringLiteral("btUpdate"));
  btSelectALL = new QPushButton(QStringLiteral("全选"), this);
  btSelectALL->setObjectName(QStringLiteral("btSelectALL"));
  btUnSelect = new QPushButton(QStringLiteral("全撤"), this);
  btUnSelect->setObjectName(QStringLiteral("btUnSelect"));

  auto* left = new QVBoxLayout;
  left->addWidget(tv, 1);
  left->addWidget(rg);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label_QXZ);
  bottom->addWidget(DBLookupComboboxEh_QXZ);
  bottom->addWidget(btUpdate);
  bottom->addStretch();
  bottom->addWidget(btSelectALL);
  bottom->addWidget(btUnSelect);
  auto* right = new QVBoxLayout;
  right->addWidget(PageControl1, 1);
  right->addLayout(bottom);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(right, 3);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(bar);
  lay->addLayout(body, 1);

  // These lists supply the grid rows and are loaded once; later only their ticks change. The three
  // loads share one try, so a failure also leaves the lists after it empty, and the window still
  // opens.
  try {
    m_other = LoadOtherRightChoices(DM().MainConnection);
    m_warehouses = LoadWarehouseChoices(DM().MainConnection);
    m_kinds = LoadDocKinds(DM().MainConnection);
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
  }
  // The two buttons exclude each other, so this one signal covers a switch in either direction.
  // Connecting RB_QXZ as well would reload the list twice for one click.
  connect(RB_YG, &QRadioButton::toggled, this, [this] { RadioGroup1Click(); });
  connect(tv, &QListWidget::currentRowChanged, this, [this] { tvChange(); });
  connect(tbSave, &QToolButton::clicked, this, [this] { tbSaveClick(); });
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  // The dialog may have changed the groups. The inner block destroys it before the group list, if
  // shown, and the combo box are read again.
  connect(tbQXZ, &QToolButton::clicked, this, [this] {
    {
      TFormZL_QXZ dlg(this);
      dlg.exec();
    }
    if (mode() == RightsOwner::Group) RadioGroup1Click();
    fillGroups();
  });
  connect(btUpdate, &QPushButton::clicked, this, [this] { btUpdateClick(); });
  connect(btSelectALL, &QPushButton::clicked, this, [this] { selectAll(true); });
  connect(btUnSelect, &QPushButton::clicked, this, [this] { selectAll(false); });
  // The activated signal comes only from a choice by the user. The setCurrentIndex call in
  // tvChange therefore does not reach groupChosen and replace an employee's own rights with those
  // of the group.
  connect(DBLookupComboboxEh_QXZ, &QComboBox::activated, this, [this] { groupChosen(); });
  // Column 1, the view right, leads its row: a change of it is copied to columns 2 to 7, while
  // ticking column 3 alone changes nothing else. m_filling keeps the handler out while showGrids
  // fills the rows, so stored ticks appear as loaded.
  connect(DBGridEh_DJ, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
    if (m_filling || i->column() != 1) return;
    FlagGuard fillingGuard(m_filling, true);
    for (int c = 2; c <= 7; ++c)
      if (QTableWidgetItem* o = DBGridEh_DJ->item(i->row(), c)) o->setCheckState(i->checkState());
  });
  // No button has been toggled since the connections were made, so the first fill is called
  // directly.
  RadioGroup1Click();
}

TFormSetupQX::~TFormSetupQX() = default;

RightsOwner TFormSetupQX::mode() const {
  return RB_QXZ->isChecked() ? RightsOwner::Group : RightsOwner::Employee;
}

// The visible text is the group's name and the item data its code. The first entry has an empty
// code, which is also what findData looks for when an employee has no group. Only groups with
// QY_FLAG 'T' are offered; if the query fails, the first entry stands alone.
void TFormSetupQX::fillGroups() {
  DBLookupComboboxEh_QXZ->clear();
  DBLookupComboboxEh_QXZ->addItem(QStringLiteral("未分配权限组"), QString());
  try {
    const QueryResult r = DM().MainConnection.query(
        QStringLiteral("select BM,MC from BM_QXZ where QY_FLAG='T' order by BM"));
    for (const QVariantList& row : r.rows)
      DBLookupComboboxEh_QXZ->addItem(row.at(1).toString(), row.at(0).toString());
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
  }
}

// Starts over for the chosen kind of owner. A code is only meaningful together with mode(), so
// m_code is cleared before the list is filled with the other kind.
void TFormSetupQX::RadioGroup1Click() {
  const bool group = mode() == RightsOwner::Group;
  Label_QXZ->setVisible(!group);
  DBLookupComboboxEh_QXZ->setVisible(!group);
  btUpdate->setVisible(group);
  m_code.clear();
  // Clearing and refilling can move the current row, which would call tvChange on a list still
  // being built.
  QSignalBlocker listSignals(tv);
  tv->clear();
  try {
    const QueryResult r =
        DM().MainConnection.query(group ? QStringLiteral("select BM,MC from BM_QXZ order by BM")
                                        : QStringLiteral("select BM,MC from BM_YG order by BM"));
    for (const QVariantList& row : r.rows) {
      auto* item =
          new QListWidgetItem(row.at(0).toString() + QLatin1Char('.') + row.at(1).toString(), tv);
      // The bare code is kept beside the shown text, so tvChange need not cut it out of
      // "code.name".
      item->setData(Qt::UserRole, row.at(0).toString());
    }
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
  }
  // No entry is current afterwards, in step with the empty m_code. This is done while signals are
  // still blocked; the editors are emptied below instead.
  tv->setCurrentRow(-1);
  listSignals.unblock();
  MyTreeView1->rights().clear();
  MyTreeView1->rebuild();
  DBGridEh_DJ->setRowCount(0);
  DBGridEh_CK->setRowCount(0);
  DBGridEh_QT->setRowCount(0);
  fillGroups();
}

// Loads the entry that has become current. A null item means that nothing is selected, and the
// editors then stay as they are.
void TFormSetupQX::tvChange() {
  QListWidgetItem* item = tv->currentItem();
  if (!item) return;
  m_code = item->data(Qt::UserRole).toString();
  QString group;
  try {
    // When no rights are found the texts are blanked; otherwise those of the entry shown before
    // would carry over to this one.
    if (!ReadRights(DM().MainConnection, mode(), m_code, &m_texts, &group)) m_texts = {};
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
    return;
  }
  DBLookupComboboxEh_QXZ->setEnabled(mode() == RightsOwner::Employee);
  // findData gives -1 for a group that is not offered, for example one without QY_FLAG 'T'; the
  // box then shows the first entry.
  const int g = DBLookupComboboxEh_QXZ->findData(group);
  DBLookupComboboxEh_QXZ->setCurrentIndex(g < 0 ? 0 : g);
  ShowQX();
}

// Shows m_texts in all four editors, whether it came from the entry itself or from a group picked
// in groupChosen. The two helpers set the ticks in the lists, and showGrids then copies the lists
// into cells.
void TFormSetupQX::ShowQX() {
  // The nodes must exist before load can tick them, and the view is rebuilt last to show both.
  // Building anew each time picks up the menu's current visible items.
  BuildMenuTree(&MyTreeView1->rights());
  MyTreeView1->rights().load(m_texts.cd);
  MyTreeView1->rebuild();
  ShowDocRights(m_kinds, m_texts.dj);
  ShowChoices(m_warehouses, m_texts.ck);
  ShowChoices(m_other, m_texts.qt);
  showGrids();
}

// Row r of a grid stands for element r of its list, which readGrids relies on. Setting a new item
// deletes the one it replaces, so repeated fills leave nothing behind.
void TFormSetupQX::showGrids() {
  FlagGuard fillingGuard(m_filling, true);
  DBGridEh_DJ->setRowCount(int(m_kinds.size()));
  for (int r = 0; r < m_kinds.size(); ++r) {
    DBGridEh_DJ->setItem(r, 0, TextItem(m_kinds[r].djmc));
    // Right n sits in column n + 1, because column 0 holds the name: qx[0] is 查看权 in column 1 and
    // qx[6] is 反审权 in column 7.
    for (int n = 0; n < 7; ++n) DBGridEh_DJ->setItem(r, n + 1, CheckItem(m_kinds[r].qx[size_t(n)]));
  }
  for (auto [grid, rows] :
       {std::pair{DBGridEh_CK, &m_warehouses}, std::pair{DBGridEh_QT, &m_other}}) {
    grid->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
      grid->setItem(r, 0, CheckItem(rows->at(r).selected));
      grid->setItem(r, 1, TextItem(rows->at(r).name));
    }
  }
}

// The reverse of showGrids, to be called before the texts are built from the lists. The rowCount
// bound covers grids that RadioGroup1Click has emptied; rows that do exist have all their cells.
void TFormSetupQX::readGrids() {
  for (int r = 0; r < m_kinds.size() && r < DBGridEh_DJ->rowCount(); ++r)
    for (int n = 0; n < 7; ++n)
      m_kinds[r].qx[size_t(n)] = DBGridEh_DJ->item(r, n + 1)->checkState() == Qt::Checked;
  // The pairs hold pointers to the lists, so the ticks are written to the members and not to
  // copies.
  for (auto [grid, rows] :
       {std::pair{DBGridEh_CK, &m_warehouses}, std::pair{DBGridEh_QT, &m_other}})
    for (int r = 0; r < rows->size() && r < grid->rowCount(); ++r)
      (*rows)[r].selected = grid->item(r, 0)->checkState() == Qt::Checked;
}

// Gives the employee being edited the rights of the picked group as a starting point that can
// still be changed. Picking the entry with the empty code leaves the ticks alone, as does a group
// for which ReadRights finds nothing.
void TFormSetupQX::groupChosen() {
  const QString group = DBLookupComboboxEh_QXZ->currentData().toString();
  if (group.isEmpty() || m_code.isEmpty() || mode() != RightsOwner::Employee) return;
  RightsTexts t;
  try {
    if (!ReadRights(DM().MainConnection, RightsOwner::Group, group, &t)) return;
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
    return;
  }
  m_texts = t;  // in memory until 保存
  ShowQX();
}

void TFormSetupQX::tbSaveClick() {
  if (m_code.isEmpty()) return;
  readGrids();
  // The values must stand in the member order of RightsTexts: menu, documents, warehouses, others.
  // The menu text comes straight from the tree, the other three from the lists readGrids has just
  // updated.
  m_texts = {MyTreeView1->rights().rightsText(), DocRightsText(m_kinds), ChoicesText(m_warehouses),
             ChoicesText(m_other)};
  try {
    SaveRights(DM().MainConnection, mode(), m_code, m_texts,
               DBLookupComboboxEh_QXZ->currentData().toString());
  } catch (const DbError& e) {
    ShowBoxWithReason(this, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示"));
    return;
  }
  ShowBox(this, QStringLiteral("保存成功！"), QStringLiteral("提示"));
}

// Only the group's code is handed over, so ticks not yet saved take no part in the update.
void TFormSetupQX::btUpdateClick() {
  if (m_code.isEmpty() || mode() != RightsOwner::Group) return;
  try {
    UpdateGroupMembers(DM().MainConnection, m_code);
  } catch (const DbError& e) {
    ShowBoxWithReason(this, QStringLiteral("更新失败！"), e.text(), QStringLiteral("提示"));
    return;
  }
  ShowBox(this, QStringLiteral("更新成功！"), QStringLiteral("提示"));
}

// Acts on the visible page alone. The indexes follow the addTab order in the constructor: 0 menu,
// 1 documents, 2 warehouses, 3 others.
void TFormSetupQX::selectAll(bool on) {
  switch (PageControl1->currentIndex()) {
    case 0:
      MyTreeView1->rights().setAll(on);
      MyTreeView1->refreshChecks();
      break;
    case 1:
      // Only the view right is set here; the itemChanged handler carries a change of it to the
      // other six columns.
      for (int r = 0; r < DBGridEh_DJ->rowCount(); ++r)
        DBGridEh_DJ->item(r, 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      break;
    default: {
      QTableWidget* g = PageControl1->currentIndex() == 2 ? DBGridEh_CK : DBGridEh_QT;
      for (int r = 0; r < g->rowCount(); ++r)
        g->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
  }
}

// The operator may have edited their own rights, so these are read again and applied to the main
// menu without a new login. A failed read does not stop the closing; the menu is then set from the
// rights already held.
void TFormSetupQX::closeEvent(QCloseEvent* ev) {
  try {
    ReloadOwnRights(DM().MainConnection);
  } catch (const DbError&) {
  }
  ApplyMainMenuRights();
  QWidget::closeEvent(ev);
}

}  // namespace jxc
