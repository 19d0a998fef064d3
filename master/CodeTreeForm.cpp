/*
 * Shows a code tree beside an editable grid of the selected node's children, both fed by one
 * CodeTreeList. Selecting a node offers to save pending edits and then opens that node's rows;
 * clicking the current node or saving refreshes its children in the tree. If a wanted save fails,
 * the selection goes back to the previous node, so tree and grid keep showing the same parent.
 */
#include "master/CodeTreeForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/NumericFields.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"
#include "master/CategoryTree.h"
#include "master/PickerParts.h"

namespace jxc {

TCodeTreeForm::TCodeTreeForm(const char* objectName, const char* caption, const char* rootText,
                             std::unique_ptr<CodeTreeList> logic, const QList<GridColumn>& columns,
                             const QStringList& memo)
    : TMasterWindow(objectName, caption),
      m_logic(std::move(logic)),
      m_rootText(QString::fromUtf8(rootText)) {
  tbSave = AddToolButton(this, ToolBar1, "tbSave", "保存[&S]");
  tbDC = AddToolButton(this, ToolBar1, "tbDC", "导出[&O]");
  tbPrint = AddToolButton(this, ToolBar1, "tbPrint", "打印[&P]");
  tbExit = AddToolButton(this, ToolBar1, "tbExit", "退出[&E]");
  ToolBar1->addSpacing(16);
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataSet(&m_logic->query);
  ToolBar1->addWidget(DBNavigator1);
  ToolBar1->addStretch();

  tv_lb = new QTreeWidget(this);
  tv_lb->setObjectName(QStringLiteral("tv_lb"));
  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setColumns(columns);
  DBGrid1->setDataSet(&m_logic->query);
  ApplyInputMethodName(DBGrid1);
  m_grid = DBGrid1;
  Memo1 = NewMemoPanel(this, "Memo1", memo);

  auto* right = new QWidget(this);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->addWidget(DBGrid1, 3);
  rl->addWidget(Memo1, 2);
  auto* split = new QSplitter(this);
  split->addWidget(tv_lb);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({220, 800});
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(ToolBar1);
  lay->addWidget(split, 1);

  connect(tbSave, &QPushButton::clicked, this, &TCodeTreeForm::tbSaveClick);
  connect(tbDC, &QPushButton::clicked, this, &TCodeTreeForm::tbDCClick);
  connect(tbPrint, &QPushButton::clicked, this, &TCodeTreeForm::tbPrintClick);
  connect(tbExit, &QPushButton::clicked, this, &QWidget::close);

  // The tree is filled and the root's rows are opened before the tree signals are connected below;
  // otherwise filling the tree could already start tv_lbChange.
  RunReported(this, [this] {
    ApplyDecimalFormats(m_logic->query);
    FillCategoryTree(tv_lb, m_rootText, 0, m_logic->table());
    m_logic->open(QStringLiteral("*"), 0);
    HookNumericSetText(m_logic->query);
  });
  connect(tv_lb, &QTreeWidget::currentItemChanged, this, &TCodeTreeForm::tv_lbChange);
  connect(tv_lb, &QTreeWidget::itemClicked, this, &TCodeTreeForm::tv_lbClick);
}

// Counts the parents above the node: the root gives 0, its child 1, a grandchild 2. A null node
// also gives 0.
int TCodeTreeForm::NodeDepth(const QTreeWidgetItem* node) {
  int depth = 0;
  for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++depth;
  return depth;
}

void TCodeTreeForm::tv_lbChange(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  // setCurrentItem() below emits this same signal at once; the flag stops that second call from
  // asking and loading again.
  if (m_reverting || !current) return;
  // Only a wanted save that fails holds the user here. After a "no", or a save that worked, the
  // new node is opened.
  if (m_logic->hasPendingChanges() && AskSaveChanges(this) && !m_logic->save()) {
    // The rows still belong to the node listed: stay there until they are saved.
    FlagGuard revertingGuard(m_reverting, true);
    tv_lb->setCurrentItem(previous);
    revertingGuard.restore();
    return;
  }
  RunReported(this, [&] {
    // A row still in insert or edit state is cancelled before the query is opened for another
    // parent.
    if (m_logic->query.isOpen() && m_logic->query.state() != DataSetState::Browse)
      m_logic->query.cancel();
    m_logic->open(TreeNodeKey(current), NodeDepth(current));
  });
}

void TCodeTreeForm::tv_lbClick(QTreeWidgetItem* node) {
  // The click arrives after the change of selection. If that change was taken back, the clicked
  // node is no longer the current one and must not be loaded.
  if (!node || node != tv_lb->currentItem()) return;
  RunReported(this, [&] { LoadTreeChildren(this, tv_lb, TreeNodeKey(node), 0, m_logic->table()); });
}

bool TCodeTreeForm::tbSaveClick() {
  if (!m_logic->save()) return false;
  // The children are read again so that added or renamed codes show in the tree. The rows are
  // already saved by then, so the result stays true whatever this refresh does.
  RunReported(
      this, [this] { LoadTreeChildren(nullptr, tv_lb, m_logic->parentCode, 0, m_logic->table()); });
  return true;
}

void TCodeTreeForm::tbDCClick() {
  // This object lives until the method returns and so spans the whole export; the same holds for
  // printing below.
  GridOutputFields shown(*DBGrid1);
  ExportList(m_logic->query, windowTitle(), this);
}

void TCodeTreeForm::tbPrintClick() {
  GridOutputFields shown(*DBGrid1);
  PrintList(m_logic->query, windowTitle(), 9, this);
}

void TCodeTreeForm::closing() { m_logic->query.close(); }

}  // namespace jxc
