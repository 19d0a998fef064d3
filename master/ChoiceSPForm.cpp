/*
 * Builds the goods picker dialog and joins its controls to m_logic, the GoodsPicker that holds the
 * query, the filter, the paging state and the ticks. Picking a tree node runs treeChanged, which
 * sets the category and calls loadList; the filter and the footer reach loadList through
 * WireListFilterAndPaging. Grid and navigator are bound to the same query, so both follow each
 * load. The caller's list gives the mode at construction, is emptied, and gets codes again in
 * tbChooseClick. Both tbChooseClick and mayLeave close the query and store the page size before
 * the dialog goes away.
 */
#include "master/ChoiceSPForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DialogParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/HotKeys.h"
#include "core/ui/SlotControls.h"
#include "core/ui/WindowServices.h"
#include "master/CategoryTree.h"
#include "master/GoodsGrid.h"
#include "master/ListFilters.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

const QString kFormName = QStringLiteral("FormChoiceSP");

}  // namespace

TFormChoiceSP* TFormChoiceSP::CreateWithParams(QWidget* owner, QStringList& list) {
  return new TFormChoiceSP(owner, list);
}

TFormChoiceSP::TFormChoiceSP(QWidget* owner, QStringList& list)
    : LeaveCheckedDialog(owner),
      m_list(list),
      m_logic(std::make_unique<GoodsPicker>(GoodsPicker::ModeOf(list), this)) {
  // ModeOf has already read this same list in the initializer list, so clearing it must not move
  // ahead of that. m_list is a reference: the caller's list has to outlive the dialog, and it
  // stays empty unless a choice is accepted.
  m_list.clear();
  setObjectName(kFormName);
  setWindowTitle(QStringLiteral("<<商品资料>>选择"));

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("过滤："), this));
  ComboBox_Filter = new QComboBox(this);
  ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
  top->addWidget(ComboBox_Filter);
  Edit_Filter = new QLineEdit(this);
  Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
  top->addWidget(Edit_Filter, 1);
  btSelectAll = AddPickerButton(this, top, "btSelectAll", "全选(&C)");
  btUnselectAll = AddPickerButton(this, top, "btUnselectAll", "全撤(&R)");
  btCopyRow = AddPickerButton(this, top, "btCopyRow", "整行复制(&F)");
  btPasteRow = AddPickerButton(this, top, "btPasteRow", "整行粘贴(&N)");
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setDataSet(&m_logic->query);
  top->addWidget(DBNavigator1);

  auto* tools = new QHBoxLayout;
  tbSave = AddPickerButton(this, tools, "tbSave", "保存[&S]");
  tbChoose = AddPickerButton(this, tools, "tbChoose", "选中[&O]");
  tbJP = AddPickerButton(this, tools, "tbJP", "简拼[&J]");
  tbColumns = AddPickerButton(this, tools, "tbColumns", "表栏[&B]");
  tbHelp = AddPickerButton(this, tools, "tbHelp", "帮助[&H]");
  tbExit = AddPickerButton(this, tools, "tbExit", "退出[&E]");
  tools->addStretch();

  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("双击或+ => 选中；Ctrl+C => 复制 ；Ctrl+V => 粘贴"));
  SetUpGoodsGrid(*DBGrid1, m_logic->rows, true);
  DBGrid1->setDataSet(&m_logic->query);
  auto* split = new QSplitter(this);
  split->addWidget(TreeView1);
  split->addWidget(DBGrid1);
  // Index 1 is the grid, so extra width goes to it while the tree keeps about its starting 200
  // pixels.
  split->setStretchFactor(1, 1);
  split->setSizes({200, 1000});

  auto* bottom = new QHBoxLayout;
  Panel_Page = new TPagingFooter(this);
  Label_CB =
      new QLabel(QStringLiteral("(成本核算方式：N-不核算 M-移动加权 A-先进先出或批次法)"), this);
  Label_CB->setObjectName(QStringLiteral("Label_CB"));
  CheckBox_DblClick = new QCheckBox(QStringLiteral("双击选中"), this);
  CheckBox_DblClick->setObjectName(QStringLiteral("CheckBox_DblClick"));
  CheckBox_DblClick->setChecked(true);
  bottom->addWidget(Panel_Page, 1);
  bottom->addWidget(Label_CB);
  bottom->addWidget(CheckBox_DblClick);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addLayout(tools);
  lay->addWidget(split, 1);
  lay->addLayout(bottom);
  resize(1100, 620);
  setWindowState(windowState() | Qt::WindowMaximized);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  N_CGJL = PopupMenu1->addAction(QStringLiteral("采购记录(&J)"));
  N_CGJL->setObjectName(QStringLiteral("N_CGJL"));
  N_XSJL = PopupMenu1->addAction(QStringLiteral("销售记录(&X)"));
  N_XSJL->setObjectName(QStringLiteral("N_XSJL"));
  N_KCFB = PopupMenu1->addAction(QStringLiteral("库存分布(&F)"));
  N_KCFB->setObjectName(QStringLiteral("N_KCFB"));
  // Purchase records show cost, so this entry also depends on Pub_HideCost; the other two depend
  // on their window slot alone.
  EnableForSlot(N_CGJL, WindowSlot::PurchaseRecords, !Pub_HideCost);
  EnableForSlot(N_XSJL, WindowSlot::SalesRecords);
  EnableForSlot(N_KCFB, WindowSlot::StockDistribution);
  // Without this policy the view never emits customContextMenuRequested, and showPopup would not
  // run.
  DBGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);

  const bool single = !m_logic->multi();
  btSelectAll->setEnabled(!single);
  btUnselectAll->setEnabled(!single);
  // Paste stays off until a row has been copied; the btCopyRow handler then sets it from
  // canPaste().
  btPasteRow->setEnabled(false);

  // The callback reads the tree at the moment it is called, so it gives the node current then, not
  // the one at construction. With no current node the name is empty and the child flag is false.
  m_logic->rows.setCategorySource([this] {
    QTreeWidgetItem* n = TreeView1->currentItem();
    return CategoryNode{TreeNodeKey(n), n ? n->text(0) : QString(), n && n->childCount() > 0};
  });

  connect(tbSave, &QPushButton::clicked, this, &TFormChoiceSP::tbSaveClick);
  connect(tbChoose, &QPushButton::clicked, this, &TFormChoiceSP::tbChooseClick);
  connect(tbJP, &QPushButton::clicked, this, &TFormChoiceSP::tbJPClick);
  connect(tbColumns, &QPushButton::clicked, this, &TFormChoiceSP::tbColumnsClick);
  connect(tbHelp, &QPushButton::clicked, this, &TFormChoiceSP::tbHelpClick);
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(btSelectAll, &QPushButton::clicked, this, [this] { m_logic->selectAll(); });
  connect(btUnselectAll, &QPushButton::clicked, this, [this] { m_logic->unselectAll(); });
  connect(btCopyRow, &QPushButton::clicked, this, [this] {
    m_logic->rows.copyRow();
    btPasteRow->setEnabled(m_logic->rows.canPaste());
  });
  connect(btPasteRow, &QPushButton::clicked, this,
          [this] { RunReported(this, [this] { m_logic->rows.pasteRow(); }); });
  // A click toggles the tick just in the XZ column. If the grid has no such column, columnIndex
  // gives a negative number, which a valid index never matches.
  connect(DBGrid1->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.isValid() && i.column() == DBGrid1->columnIndex(QStringLiteral("XZ")))
      m_logic->toggleRow(i.row());
  });
  connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] {
    if (CheckBox_DblClick->isChecked()) tbChooseClick();
  });
  connect(DBGrid1->view(), &QWidget::customContextMenuRequested, this, &TFormChoiceSP::showPopup);
  // A closed query gives an empty code and the handler stops there. Pub_HideCost is tested again
  // here, apart from the enabling of the menu entry.
  connect(N_CGJL, &QAction::triggered, this, [this] {
    const QString code = m_logic->query.isOpen() ? m_logic->query.asString("BM") : QString();
    if (code.isEmpty() || Pub_HideCost) return;
    ShowPurchaseRecords(this, QStringLiteral("%"), QStringLiteral("全部"), code,
                        m_logic->query.asString("MC"));
  });
  connect(N_XSJL, &QAction::triggered, this, [this] {
    const QString code = m_logic->query.isOpen() ? m_logic->query.asString("BM") : QString();
    if (code.isEmpty()) return;
    ShowSalesRecords(this, QStringLiteral("%"), QStringLiteral("全部"), code,
                     m_logic->query.asString("MC"));
  });
  connect(N_KCFB, &QAction::triggered, this, [this] {
    const QString code = m_logic->query.isOpen() ? m_logic->query.asString("BM") : QString();
    if (!code.isEmpty()) ShowStockDistribution(this, code);
  });
  WireListFilterAndPaging(this, ComboBox_Filter, Edit_Filter, Panel_Page, m_logic->filterItem,
                          m_logic->filterText, m_logic->pages,
                          [this](int page) { loadList(page); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { treeChanged(node); });
  // The mouse press has already moved the current item, so treeChanged ran first and category
  // holds the clicked node's key, or the former key if that load was turned down.
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*) {
    RunReported(this, [this] {
      LoadTreeChildren(TreeView1, TreeView1, m_logic->category, 1, QStringLiteral("BM_SPLB"));
    });
  });
  m_keys = new PickerKeyFilter(this, [this](QWidget* w, QKeyEvent* k) { return onKey(w, k); });

  // Creation: the user's layout, the page size, the filter items, the tree (its root
  // loads the first page).
  RunReported(this, [this] { ApplyGridLayout(*DBGrid1, kFormName, QString()); });
  // Has to follow ApplyGridLayout, so that in single choice the XZ column ends up hidden whatever
  // the layout says about it.
  hideMarkInSingleChoice();
  Panel_Page->show(m_logic->pages);
  FillGoodsFilterItems(ComboBox_Filter, false);
  // The double-click box is hidden but stays checked, so in this mode a double click still
  // chooses.
  if (m_logic->mode == GoodsPicker::Mode::AddNewCode) {
    Panel_Page->hide();
    Label_CB->hide();
    CheckBox_DblClick->hide();
  }
  RunReported(this, [this] {
    FillCategoryTree(TreeView1, QStringLiteral("商品类别"), 2, QStringLiteral("BM_SPLB"));
  });
  // Selection signals that arrive while the tree's tag is 1 are dropped by treeChanged. This
  // direct call loads page 1 for the node that is current after the fill, and does nothing if
  // there is none.
  treeChanged(TreeView1->currentItem());
}

TFormChoiceSP::~TFormChoiceSP() = default;

// Switches category as a unit: the new key is set first because load works on m_logic->category,
// and is put back if loading fails. Going from "01" to "02" with a failed load leaves category
// "01" and moves the tree selection back to the "01" node.
void TFormChoiceSP::treeChanged(QTreeWidgetItem* node) {
  if (!node || ControlTag(TreeView1) == 1) return;  // being filled
  const QString before = m_logic->category;
  m_logic->category = TreeNodeKey(node);
  if (loadList(1)) {
    m_shownNode = node;
    return;
  }
  // The pending rows could not be saved: the list and the tree stay on their category.
  m_logic->category = before;
  // Moving the selection back would emit currentItemChanged and enter this method again, so the
  // tree's signals are blocked until return. m_shownNode is null until a first load succeeds, and
  // then the selection is left alone.
  const QSignalBlocker quiet(TreeView1);
  if (m_shownNode) TreeView1->setCurrentItem(m_shownNode);
}

// loaded starts as false, so a load that ends in a reported error counts as not loaded. The footer
// is refreshed either way, to match the paging state m_logic is left with.
bool TFormChoiceSP::loadList(int page) {
  bool loaded = false;
  RunReported(this, [&] { loaded = m_logic->load(page); });
  showPages();
  return loaded;
}

void TFormChoiceSP::showPages() { Panel_Page->show(m_logic->pages); }

void TFormChoiceSP::hideMarkInSingleChoice() {
  if (m_logic->multi()) return;
  const int xz = DBGrid1->columnIndex(QStringLiteral("XZ"));
  if (xz < 0) return;
  DBGrid1->column(xz).visible = false;
  DBGrid1->applyColumns();
}

void TFormChoiceSP::tbSaveClick() {
  if (m_logic->save()) showPages();
}

// A choice that is refused or fails leaves the dialog open and the caller's list empty. On success
// the codes are copied out before accept(), because the caller reads the list as soon as exec()
// returns.
void TFormChoiceSP::tbChooseClick() {
  bool ok = false;
  RunReported(this, [&] { ok = m_logic->choose(); });
  if (!ok) return;
  m_list = m_logic->chosen.codes();
  m_logic->query.close();
  WritePageSize(kFormName, m_logic->pages.pageSize);
  accept();
}

void TFormChoiceSP::tbJPClick() { m_logic->rows.regenerateJP(); }

void TFormChoiceSP::tbColumnsClick() {
  ShowColumnSetup(*DBGrid1, kFormName, QString(), this);
  // The setup dialog works on all grid columns, so the tick column is hidden again afterwards in
  // single choice.
  hideMarkInSingleChoice();
}

void TFormChoiceSP::tbHelpClick() {
  ShowBox(this, GoodsPickerHelpText(), QStringLiteral("提示："));
}

void TFormChoiceSP::showPopup(const QPoint& at) {
  // The point arrives in viewport coordinates; mapping it through the view itself would shift the
  // menu by the size of the headers.
  PopupMenu1->popup(DBGrid1->view()->viewport()->mapToGlobal(at));
}

// Returning false keeps the dialog open with the query and the stored page size untouched.
bool TFormChoiceSP::mayLeave() {
  if (!m_logic->rows.mayClose()) return false;
  m_logic->query.close();
  WritePageSize(kFormName, m_logic->pages.pageSize);
  return true;
}

// Returns true for a key that is used up here. "+" is matched by its text, so the keypad key and
// the shifted main key both choose.
bool TFormChoiceSP::onKey(QWidget* w, QKeyEvent* k) {
  if (k->text() == QLatin1String("+")) {
    tbChooseClick();
    return true;
  }
  switch (k->key()) {
    case Qt::Key_F1:
      Edit_Filter->setFocus();
      return true;
    case Qt::Key_F2:
      DBGrid1->view()->setFocus();
      return true;
    case Qt::Key_F3:
      TreeView1->setFocus();
      return true;
    case Qt::Key_Insert:
      // w is the receiving widget, which may be a cell editor inside the grid. Outside the grid
      // the key is passed on, so Insert keeps its usual meaning in the filter box.
      if (DBGrid1->isAncestorOf(w)) {
        DBNavigator1->insertRow();
        return true;
      }
      return false;
    case Qt::Key_Delete:
      // Deleting a row takes Ctrl+Delete; a plain Delete is passed on and still erases text in a
      // cell.
      if (DBGrid1->isAncestorOf(w) && (k->modifiers() & Qt::ControlModifier)) {
        DBNavigator1->deleteRow();
        return true;
      }
      return false;
    default:
      break;
  }
  // The remaining keys go to the handler shared by the pickers. It is told whether paging is on
  // (page size above 0), and its reload callback starts again from page 1.
  return HandlePickerListKey(
      {this, Edit_Filter, DBGrid1, &m_logic->query, m_logic->pages.pageSize > 0,
       [this] { loadList(1); }, [this] { tbChooseClick(); }},
      w, k);
}

}  // namespace jxc
