/*
 * Builds the stock variant of the goods picker, where rows can be ticked and chosen but not
 * edited. The constructor turns the caller's list into parameters for m_logic, empties the list,
 * and derives from those parameters which columns to hide. A tree selection, a filter change or a
 * page request ends in loadList, which loads the query shown by the grid and then refreshes the
 * footer. With no pending edits to ask about, there is no leave check: tbChooseClick hands over
 * the codes, and done stores the page size however the dialog ends.
 */
#include "master/ChoiceSP_KCForm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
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
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/SlotControls.h"
#include "core/ui/WindowServices.h"
#include "master/CategoryTree.h"
#include "master/ListFilters.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

const QString kFormName = QStringLiteral("FormChoiceSP_KC");

// Puts the XZ tick column first and then one column for each entry of StockGoodsColumns, in that
// order. Visibility set here is a starting value; the layout, the price columns and the choice
// mode are applied to the grid later in the constructor.
QList<GridColumn> stockColumns() {
  QList<GridColumn> cols;
  GridColumn xz;
  xz.field = QStringLiteral("XZ");
  xz.title = QStringLiteral("选择");
  xz.width = PickerColumnPixels(4);
  xz.editor = ColumnEditor::CheckBox;
  cols << xz;
  for (const GoodsColumnDef& s : StockGoodsColumns()) {
    GridColumn c;
    c.field = QString::fromLatin1(s.field);
    c.title = QString::fromUtf8(s.label);
    c.width = PickerColumnPixels(s.chars);
    c.visible = s.visible;
    // These two fields are flags, so they are drawn as check boxes like XZ rather than as raw
    // values.
    if (c.field == QLatin1String("DZ_FLAG") || c.field == QLatin1String("JF_FLAG"))
      c.editor = ColumnEditor::CheckBox;
    cols << c;
  }
  return cols;
}

}  // namespace

TFormChoiceSP_KC* TFormChoiceSP_KC::CreateWithParams(QWidget* owner, QStringList& list) {
  return new TFormChoiceSP_KC(owner, list);
}

TFormChoiceSP_KC::TFormChoiceSP_KC(QWidget* owner, QStringList& list)
    : QDialog(owner),
      m_list(list),
      m_logic(std::make_unique<StockGoodsPicker>(StockGoodsPicker::ParamsOf(list))) {
  // ParamsOf has already read the list in the initializer list, so it can be emptied now. The
  // caller's list is held by reference and must live as long as the dialog.
  m_list.clear();
  // Kept as a member because the same set is needed twice: by ApplyGridLayout below and by every
  // later call of tbColumnsClick.
  m_extraHidden = StockGoodsPicker::ExtraHiddenColumns(m_logic->params);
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
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setDataSet(&m_logic->query);
  // Rows are not added or removed in this picker, so the navigator is left with its other buttons.
  DBNavigator1->btInsert->hide();
  DBNavigator1->btDelete->hide();
  top->addWidget(DBNavigator1);

  auto* tools = new QHBoxLayout;
  tbChoose = AddPickerButton(this, tools, "tbChoose", "选中[&O]");
  tbColumns = AddPickerButton(this, tools, "tbColumns", "表栏[&B]");
  tbHelp = AddPickerButton(this, tools, "tbHelp", "帮助[&H]");
  tbExit = AddPickerButton(this, tools, "tbExit", "退出[&E]");
  tools->addStretch();

  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("双击或+ => 选中"));
  DBGrid1->setColumns(stockColumns());
  // Cells cannot be edited, so the tick box does not change by itself; the clicked handler below
  // calls toggleRow for the XZ column.
  DBGrid1->setReadOnly(true);
  DBGrid1->setDataSet(&m_logic->query);
  auto* split = new QSplitter(this);
  split->addWidget(TreeView1);
  split->addWidget(DBGrid1);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 1000});

  Panel_Page = new TPagingFooter(this);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addLayout(tools);
  lay->addWidget(split, 1);
  lay->addWidget(Panel_Page);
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
  EnableForSlot(N_CGJL, WindowSlot::PurchaseRecords, !Pub_HideCost);
  EnableForSlot(N_XSJL, WindowSlot::SalesRecords);
  EnableForSlot(N_KCFB, WindowSlot::StockDistribution);
  DBGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);

  // Ticking all rows makes no sense when one goods is to be taken, so both buttons are off in
  // single choice.
  btSelectAll->setEnabled(m_logic->multi());
  btUnselectAll->setEnabled(m_logic->multi());

  connect(tbChoose, &QPushButton::clicked, this, &TFormChoiceSP_KC::tbChooseClick);
  connect(tbColumns, &QPushButton::clicked, this, &TFormChoiceSP_KC::tbColumnsClick);
  connect(tbHelp, &QPushButton::clicked, this, &TFormChoiceSP_KC::tbHelpClick);
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(btSelectAll, &QPushButton::clicked, this, [this] { m_logic->selectAll(); });
  connect(btUnselectAll, &QPushButton::clicked, this, [this] { m_logic->unselectAll(); });
  connect(DBGrid1->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.isValid() && i.column() == DBGrid1->columnIndex(QStringLiteral("XZ")))
      m_logic->toggleRow(i.row());
  });
  // Here a double click chooses at once, on any column, with no check box to switch that off.
  connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] { tbChooseClick(); });
  connect(DBGrid1->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenu1->popup(DBGrid1->view()->viewport()->mapToGlobal(at));
  });
  // Reads a field of the current row and gives an empty string when the query is closed or has no
  // current row, as after a load that found nothing. The menu handlers capture this lambda by copy
  // because the local variable is gone once the constructor returns; the copy holds just the this
  // pointer.
  auto current = [this](const char* field) {
    return m_logic->query.isOpen() && m_logic->query.currentRow() >= 0
               ? m_logic->query.asString(QString::fromLatin1(field))
               : QString();
  };
  connect(N_CGJL, &QAction::triggered, this, [this, current] {
    // No current goods means no window. The cost setting is tested here as well as when the menu
    // entry was enabled.
    if (current("BM").isEmpty() || Pub_HideCost) return;
    ShowPurchaseRecords(this, QStringLiteral("%"), QStringLiteral("全部"), current("BM"),
                        current("MC"));
  });
  connect(N_XSJL, &QAction::triggered, this, [this, current] {
    if (current("BM").isEmpty()) return;
    ShowSalesRecords(this, QStringLiteral("%"), QStringLiteral("全部"), current("BM"),
                     current("MC"));
  });
  connect(N_KCFB, &QAction::triggered, this, [this, current] {
    if (!current("BM").isEmpty()) ShowStockDistribution(this, current("BM"));
  });
  WireListFilterAndPaging(this, ComboBox_Filter, Edit_Filter, Panel_Page, m_logic->filterItem,
                          m_logic->filterText, m_logic->pages,
                          [this](int page) { loadList(page); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { treeChanged(node); });
  // Runs after the press has changed the current item, so treeChanged has already stored the
  // clicked node's key in category.
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*) {
    RunReported(this, [this] {
      LoadTreeChildren(TreeView1, TreeView1, m_logic->category, 1, QStringLiteral("BM_SPLB"));
    });
  });
  m_keys = new PickerKeyFilter(this, [this](QWidget* w, QKeyEvent* k) { return onKey(w, k); });

  // The order matters from here on: the layout first, then the price columns and the tick column,
  // so that these two adjust a grid that already has its layout.
  RunReported(this, [this] { ApplyGridLayout(*DBGrid1, kFormName, m_extraHidden); });
  Panel_Page->show(m_logic->pages);
  FillGoodsFilterItems(ComboBox_Filter, false);
  // The document's own price column is joined with LSJ into one comma-separated list: a
  // priceColumn of "P1" gives "P1,LSJ".
  ShowPriceColumns(*DBGrid1, m_logic->params.priceColumn + QStringLiteral(",LSJ"));
  hideMarkInSingleChoice();
  RunReported(this, [this] {
    FillCategoryTree(TreeView1, QStringLiteral("商品类别"), 2, QStringLiteral("BM_SPLB"));
  });
  // treeChanged ignores selections made while the tree's tag is 1, so the first page is requested
  // here for the node that is current after the fill.
  treeChanged(TreeView1->currentItem());
}

TFormChoiceSP_KC::~TFormChoiceSP_KC() = default;

// Nothing on the list can be unsaved, so the category is switched without keeping the old one for
// a way back. A new category starts at page 1, since the former page number belongs to another
// list.
void TFormChoiceSP_KC::treeChanged(QTreeWidgetItem* node) {
  if (!node || ControlTag(TreeView1) == 1) return;
  m_logic->category = TreeNodeKey(node);
  loadList(1);
}

void TFormChoiceSP_KC::loadList(int page) {
  RunReported(this, [&] { m_logic->load(page); });
  // Also runs after a load that ended in a reported error, so the footer shows the paging state
  // m_logic really has.
  Panel_Page->show(m_logic->pages);
}

// Leaves the grid alone in multi choice or when it has no XZ column. The visible flag is just data
// until applyColumns passes it to the view.
void TFormChoiceSP_KC::hideMarkInSingleChoice() {
  if (m_logic->multi()) return;
  const int xz = DBGrid1->columnIndex(QStringLiteral("XZ"));
  if (xz < 0) return;
  DBGrid1->column(xz).visible = false;
  DBGrid1->applyColumns();
}

// If choose() refuses, the dialog stays open and the caller's list remains empty. The list is
// filled before accept(), since exec() returns to the caller right after it.
void TFormChoiceSP_KC::tbChooseClick() {
  if (!m_logic->choose()) return;
  m_list = m_logic->chosen.codes();
  accept();
}

void TFormChoiceSP_KC::tbColumnsClick() {
  ShowColumnSetup(*DBGrid1, kFormName, m_extraHidden, this);
  // The user may have switched XZ on in the setup dialog; in single choice it is hidden again.
  hideMarkInSingleChoice();
}

void TFormChoiceSP_KC::tbHelpClick() {
  ShowBox(this, GoodsPickerHelpText(), QStringLiteral("提示："));
}

// accept(), reject() and Escape all end in QDialog::done, so this one override stores the page
// size for a choice and for a cancel alike.
void TFormChoiceSP_KC::done(int r) {
  WritePageSize(kFormName, m_logic->pages.pageSize);
  QDialog::done(r);
}

// Returns true when the key has been used. Insert and Delete have no case here because rows cannot
// be added or removed.
bool TFormChoiceSP_KC::onKey(QWidget* w, QKeyEvent* k) {
  if (k->text() == QLatin1String("+")) {
    tbChooseClick();
    return true;
  }
  switch (k->key()) {
    case Qt::Key_F1:
      ComboBox_Filter->setFocus();
      return true;
    case Qt::Key_F2:
      DBGrid1->view()->setFocus();
      return true;
    case Qt::Key_F3:
      TreeView1->setFocus();
      return true;
    default:
      break;
  }
  // Keys not taken above go to the shared list handler. Its callbacks reload from page 1 and
  // choose, the same two actions the form's own controls trigger.
  return HandlePickerListKey(
      {this, Edit_Filter, DBGrid1, &m_logic->query, m_logic->pages.pageSize > 0,
       [this] { loadList(1); }, [this] { tbChooseClick(); }},
      w, k);
}

}  // namespace jxc
