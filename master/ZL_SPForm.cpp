/*
 * Builds the goods window: a category tree on the left and the goods of the selected category,
 * page by page, in a grid on the right. The selected node, filter and page state live in the
 * GoodsList; handlers change them and then call ShowSPInfo, which loads the list and refreshes the
 * paging footer. When a load fails, the tree goes back to the node it came from, so that tree and
 * list agree. Grid, navigator, export and printing work on the same query, and its current row
 * decides which goods the split, assemble and supplier dialogs open with.
 */
#include "master/ZL_SPForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/WindowServices.h"
#include "master/CX_GHSForm.h"
#include "master/CategoryTree.h"
#include "master/CheckErrorForm.h"
#include "master/GoodsGrid.h"
#include "master/ImportDataForm.h"
#include "master/ListFilters.h"
#include "master/MasterLists.h"
#include "master/PickerParts.h"
#include "master/SPAssembleForm.h"
#include "master/SPSplitForm.h"

namespace jxc {

namespace {
// Grid layout, column setup and page size all go by this name, so changing it cuts the window off
// from settings stored under it.
const QString kForm = QStringLiteral("FormZL_SP");
const QString kTree = QStringLiteral("BM_SPLB");
}  // namespace

TFormZL_SP::TFormZL_SP()
    : TMasterWindow("FormZL_SP", "商品资料"), m_logic(std::make_unique<GoodsList>(this)) {
  tbSave = AddToolButton(this, ToolBar1, "tbSave", "保存[&S]");
  tbImport = AddToolButton(this, ToolBar1, "tbImport", "导入[&I]");
  tbDC = AddToolButton(this, ToolBar1, "tbDC", "导出[&O]");
  tbPrint = AddToolButton(this, ToolBar1, "tbPrint", "打印[&P]");
  tbJP = AddToolButton(this, ToolBar1, "tbJP", "简拼[&J]");
  tbSplit = AddToolButton(this, ToolBar1, "tbSplit", "拆零[&L]");
  tbAssemble = AddToolButton(this, ToolBar1, "tbAssemble", "组装[&Z]");
  tbCheck = AddToolButton(this, ToolBar1, "tbCheck", "检测[&C]");
  tbBL = AddToolButton(this, ToolBar1, "tbBL", "表栏[&B]");
  tbExit = AddToolButton(this, ToolBar1, "tbExit", "退出[&E]");
  ToolBar1->addStretch();

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("过滤(F1)："), this));
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  FillGoodsFilterItems(ComboBox_FilterItems, false);
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  filter->addWidget(ComboBox_FilterItems);
  filter->addWidget(Edit_FilterContent, 1);
  btCopyRow = AddToolButton(this, filter, "btCopyRow", "整行复制(&F)");
  btPasteRow = AddToolButton(this, filter, "btPasteRow", "整行粘贴(&N)");
  // Stays disabled until a copy has left something to paste.
  btPasteRow->setEnabled(false);
  btSupplier = AddToolButton(this, filter, "btSupplier", "供货商(&G)");
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  // The navigator and the grid share one query, so moving in either moves the current row of both.
  DBNavigator1->setDataSet(&m_logic->query);
  filter->addWidget(DBNavigator1);

  tv_lb = new QTreeWidget(this);
  tv_lb->setObjectName(QStringLiteral("tv_lb"));
  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("Ctrl+C =>复制 ；Ctrl+V => 粘贴 "));
  SetUpGoodsGrid(*DBGrid1, m_logic->rows, false);
  DBGrid1->setDataSet(&m_logic->query);
  ApplyInputMethodName(DBGrid1);
  m_grid = DBGrid1;

  auto* bottom = new QHBoxLayout;
  Panel_Page = new TPagingFooter(this);
  Label_Costing =
      new QLabel(QStringLiteral("(成本核算方式：N-不核算 M-移动加权 A-先进先出或批次法)"), this);
  Label_Costing->setObjectName(QStringLiteral("Label_Costing"));
  bottom->addWidget(Panel_Page, 1);
  bottom->addWidget(Label_Costing);

  auto* right = new QWidget(this);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->addLayout(filter);
  rl->addWidget(DBGrid1, 1);
  rl->addLayout(bottom);
  auto* split = new QSplitter(this);
  split->addWidget(tv_lb);
  split->addWidget(right);
  // Index 1 is the right-hand pane: it takes the extra width when the window grows, while the tree
  // keeps about its own.
  split->setStretchFactor(1, 1);
  split->setSizes({200, 900});
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(ToolBar1);
  lay->addWidget(split, 1);

  connect(tbSave, &QPushButton::clicked, this, &TFormZL_SP::tbSaveClick);
  connect(tbImport, &QPushButton::clicked, this, &TFormZL_SP::tbImportClick);
  connect(tbSplit, &QPushButton::clicked, this, &TFormZL_SP::tbSplitClick);
  connect(tbAssemble, &QPushButton::clicked, this, &TFormZL_SP::tbAssembleClick);
  connect(tbCheck, &QPushButton::clicked, this, &TFormZL_SP::tbCheckClick);
  connect(btSupplier, &QPushButton::clicked, this, &TFormZL_SP::btSupplierClick);
  connect(tbDC, &QPushButton::clicked, this, &TFormZL_SP::tbDCClick);
  connect(tbPrint, &QPushButton::clicked, this, &TFormZL_SP::tbPrintClick);
  connect(tbJP, &QPushButton::clicked, this, &TFormZL_SP::tbJPClick);
  connect(tbBL, &QPushButton::clicked, this, &TFormZL_SP::tbBLClick);
  connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
  connect(btCopyRow, &QPushButton::clicked, this, [this] {
    m_logic->rows.copyRow();
    // Asks canPaste instead of assuming success, since there may have been no row to copy.
    btPasteRow->setEnabled(m_logic->rows.canPaste());
  });
  connect(btPasteRow, &QPushButton::clicked, this,
          [this] { RunReported(this, [this] { m_logic->rows.pasteRow(); }); });
  connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] {
    const DataSet& q = m_logic->query;
    // A double click can arrive while the list is closed or has no current row; there is no code
    // to look up then.
    if (q.isOpen() && q.currentRow() >= 0)
      ShowGoodsPicture(q.asString(QStringLiteral("BM")), QString());
  });
  WireListFilterAndPaging(this, ComboBox_FilterItems, Edit_FilterContent, Panel_Page,
                          m_logic->filterItem, m_logic->filterText, m_logic->pages,
                          [this](int page) {
                            m_logic->pages.page = page;
                            ShowSPInfo();
                          });

  Panel_Page->show(m_logic->pages);
  RunReported(this, [this] {
    ApplyGridLayout(*DBGrid1, kForm, QString());
    FillCategoryTree(tv_lb, QStringLiteral("商品类别"), 1, kTree);
  });
  // The first node is taken and loaded by hand, before the tree's signals are connected. Connected
  // earlier, filling the tree would already run tv_lbChange and load the list during construction.
  takeNode(tv_lb->currentItem());
  ShowSPInfo();
  connect(tv_lb, &QTreeWidget::currentItemChanged, this, &TFormZL_SP::tv_lbChange);
  connect(tv_lb, &QTreeWidget::itemClicked, this, &TFormZL_SP::tv_lbClick);
}

TFormZL_SP::~TFormZL_SP() = default;

void TFormZL_SP::takeNode(QTreeWidgetItem* node) {
  // Without a node the previous one stays in force, for example when filling the tree failed.
  if (!node) return;
  m_logic->node = CategoryNode{TreeNodeKey(node), node->text(0), node->childCount() > 0};
}

// Returns false both when load() declines and when it ends in an error, because shown is set only
// by a completed call. The footer is refreshed in either case, so it follows the page state the
// logic holds.
bool TFormZL_SP::ShowSPInfo() {
  bool shown = false;
  RunReported(this, [&] { shown = m_logic->load(); });
  Panel_Page->show(m_logic->pages);
  return shown;
}

void TFormZL_SP::tv_lbChange(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (m_reverting || !current) return;
  // Copied before takeNode overwrites it, so that a failed load can put it back.
  const CategoryNode before = m_logic->node;
  takeNode(current);
  // A page number of the old category means nothing in the new one.
  m_logic->pages.page = 1;
  if (!ShowSPInfo()) {
    // The changes still belong to the page listed: stay there until they are saved.
    m_logic->node = before;
    // setCurrentItem emits currentItemChanged at once; without the flag this handler would run
    // again for the way back and start another load.
    FlagGuard revertingGuard(m_reverting, true);
    tv_lb->setCurrentItem(previous);
  }
}

void TFormZL_SP::tv_lbClick(QTreeWidgetItem* node) {
  // Qt changes the current item on the press and reports the click afterwards. If tv_lbChange has
  // moved the selection back meanwhile, the clicked node is no longer current and must not be
  // acted on.
  if (!node || node != tv_lb->currentItem()) return;
  const QString key = TreeNodeKey(node);
  // Nodes with this key or the next one are commands, not categories: they ask first and return
  // before any children are loaded.
  if (key == QLatin1String("AddNewCode")) {
    if (AskYesNo(QStringLiteral("您确信要新增类别吗?"), QStringLiteral("提示："), this))
      OpenWorkingWindow(QStringLiteral("ZL_SPLB"));
    return;
  }
  if (key == QLatin1String("RefreshTreeView")) {
    if (!AskYesNo(QStringLiteral("您确信要刷新列表吗?"), QStringLiteral("提示："), this)) return;
    // Refilling replaces the tree's items and moves the current one; the flag keeps tv_lbChange
    // from loading the list for each such step.
    FlagGuard revertingGuard(m_reverting, true);
    RunReported(this, [this] { FillCategoryTree(tv_lb, QStringLiteral("商品类别"), 1, kTree); });
    // Restored before the explicit call, which would otherwise return at once and leave the list
    // on the old category. The previous item is passed as null because the refill has replaced the
    // items.
    revertingGuard.restore();
    tv_lbChange(tv_lb->currentItem(), nullptr);
    return;
  }
  RunReported(this, [&] { LoadTreeChildren(this, tv_lb, key, 1, kTree); });
  // Taken again because loading children can change childCount, and the node kept by the logic
  // records whether it has any.
  takeNode(node);
}

bool TFormZL_SP::tbSaveClick() { return m_logic->save(); }

void TFormZL_SP::tbImportClick() {
  // Import mode lasts exactly as long as the dialog, however it ends.
  struct ImportMode {
    GoodsList& list;
    explicit ImportMode(GoodsList& l) : list(l) { list.setImporting(true); }
    ~ImportMode() { list.setImporting(false); }
  } mode(*m_logic);
  // Declared after mode and therefore destroyed before it, so import mode is still on while the
  // dialog is being torn down.
  std::unique_ptr<TFormImportData> dlg(
      TFormImportData::CreateForGrid(this, *DBGrid1, QStringLiteral("ZL_SP")));
  dlg->exec();
}

bool TFormZL_SP::currentGoods(QString& code, QString& name, QString& method) const {
  const DataSet& q = m_logic->query;
  // On false the three outputs are left untouched, so callers must check the result before using
  // them.
  if (!q.isOpen() || q.currentRow() < 0) return false;
  code = q.asString(QStringLiteral("BM"));
  name = q.asString(QStringLiteral("MC"));
  method = q.asString(QStringLiteral("CB_FLAG"));
  return true;
}

void TFormZL_SP::tbSplitClick() {
  QString code, name, method;
  // Rows without a code and goods with method "N", which the legend under the grid gives as not
  // costed, are passed over without a message.
  if (!currentGoods(code, name, method) || code.isEmpty() || method == QLatin1String("N")) return;
  std::unique_ptr<TFormSPSplit> dlg(TFormSPSplit::CreateForGoods(this, code));
  dlg->exec();
}

void TFormZL_SP::tbAssembleClick() {
  QString code, name, method;
  // Assembling has the same conditions as splitting: a code and a costing method other than "N".
  if (!currentGoods(code, name, method) || code.isEmpty() || method == QLatin1String("N")) return;
  std::unique_ptr<TFormSPAssemble> dlg(TFormSPAssemble::CreateForGoods(this, code));
  dlg->exec();
}

void TFormZL_SP::tbCheckClick() {
  TFormCheckError dlg(this);
  dlg.exec();
}

void TFormZL_SP::btSupplierClick() {
  QString code, name, method;
  // Suppliers can be looked up whatever the costing method, so a current row is enough here.
  if (!currentGoods(code, name, method)) return;
  std::unique_ptr<TFormCX_GHS> dlg(TFormCX_GHS::CreateForGoods(this, code, name));
  dlg->exec();
}

void TFormZL_SP::tbDCClick() {
  // A named local, so that it lives until ExportList has returned; a temporary would be gone
  // before the export starts.
  GridOutputFields shown(*DBGrid1);
  ExportList(m_logic->query, windowTitle(), this);
}

void TFormZL_SP::tbPrintClick() {
  GridOutputFields shown(*DBGrid1);
  PrintList(m_logic->query, windowTitle(), 8, this);
}

void TFormZL_SP::tbJPClick() { m_logic->rows.regenerateJP(); }

void TFormZL_SP::tbBLClick() { ShowColumnSetup(*DBGrid1, kForm, QString(), this); }

// Returning true marks the key as handled; whatever is not handled here goes on to TMasterWindow.
bool TFormZL_SP::windowKey(QWidget* w, QKeyEvent* k) {
  if (k->key() == Qt::Key_F1) {
    Edit_FilterContent->setFocus();
    return true;
  }
  if (w == Edit_FilterContent) {
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
      DataSet& q = m_logic->query;
      // Up and Down move the list's current row while the focus stays in the filter box, so the
      // user can go on typing.
      if (q.isOpen()) k->key() == Qt::Key_Up ? q.prior() : q.next();
      return true;
    }
    // Enter reloads from page 1, since a changed filter may have fewer pages than the one shown.
    // With page size 0 the key falls through to the base class.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_logic->pages.pageSize > 0) {
      m_logic->pages.page = 1;
      ShowSPInfo();
      return true;
    }
  }
  return TMasterWindow::windowKey(w, k);
}

void TFormZL_SP::closing() {
  // Written on each close, whether or not the size was changed.
  WritePageSize(kForm, m_logic->pages.pageSize);
  m_logic->query.close();
}

}  // namespace jxc
