/*
 * Builds the window that both stock alarms share, with the toolbar, warehouse box, category tree
 * and read-only grid. The run button and a change of tree node both call the pure virtual
 * tbHZClick, so a derived class supplies the query. The constructor fills the warehouse box but
 * leaves the tree empty until fillTree is called. While m_filling is set, a change of the current
 * node starts no run. Besides tbHZ, just tbExit is connected here; a derived class connects the
 * other buttons itself.
 */
#include "reports/StockAlarmFrame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/text/NumberText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/WindowServices.h"
#include "master/CategoryTree.h"
#include "reports/ReportForm.h"

namespace jxc {

// Qt keeps override cursors on a stack, and one restore takes off one of them. After two set calls
// a single restore would still show the busy cursor, hence the loop.
void TStockAlarmFrame::RestoreCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

TStockAlarmFrame::TStockAlarmFrame(const QString& objectName, const QString& caption,
                                   QWidget* parent)
    : QWidget(parent), SQL_BM_CK(&DM().MainConnection) {
  setObjectName(objectName);
  setWindowTitle(caption);
  // Closing the window, also through tbExit, destroys it, so a pointer kept elsewhere must not be
  // used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  tbHZ = AddToolBarButton(bar, "tbHZ", QStringLiteral("汇总[&H]"));
  tbDC = AddToolBarButton(bar, "tbDC", QStringLiteral("导出[&O]"));
  tbPrint = AddToolBarButton(bar, "tbPrint", QStringLiteral("打印[&P]"));
  tbBL = AddToolBarButton(bar, "tbSZBL", QStringLiteral("表栏[&B]"));
  tbExit = AddToolBarButton(bar, "tbExit", QStringLiteral("退出[&E]"));
  main->addWidget(bar);
  m_options = new QHBoxLayout;
  DBLookupComboBox_ck = new QComboBox(this);
  DBLookupComboBox_ck->setObjectName(QStringLiteral("DBLookupComboBox_ck"));
  DBLookupComboBox_ck->setMinimumWidth(120);
  m_options->addWidget(new QLabel(QStringLiteral("仓库："), this));
  m_options->addWidget(DBLookupComboBox_ck);
  main->addLayout(m_options);
  auto* split = new QSplitter(this);
  tv_lb = new QTreeWidget(split);
  tv_lb->setObjectName(QStringLiteral("tv_lb"));
  tv_lb->setHeaderHidden(true);
  DBGridEh1 = new DataGrid(split);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  split->addWidget(tv_lb);
  split->addWidget(DBGridEh1);
  split->setStretchFactor(1, 4);
  split->setSizes({180, 1000});
  main->addWidget(split, 1);
  // The lambda resolves the virtual call at click time. The constructor itself must not call
  // tbHZClick, which has no body at this level.
  connect(tbHZ, &QToolButton::clicked, this, [this] { tbHZClick(); });
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this] {
    if (!m_filling) tbHZClick();
  });
  try {
    OpenWarehouses(SQL_BM_CK, QStringLiteral("ALL"));
    FillCodeBox(DBLookupComboBox_ck, SQL_BM_CK, QStringLiteral("%"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开仓库列表"), e.text(), this);
  }
}

// No current node, an empty key and the key "*" all become "%", the code for no restriction.
QString TStockAlarmFrame::currentCategory() const {
  const QString k = tv_lb->currentItem() ? TreeNodeKey(tv_lb->currentItem()) : QString();
  return k.isEmpty() || k == QLatin1String("*") ? QStringLiteral("%") : k;
}

// The flag is up while nodes are inserted, so the node changes this causes start no runs.
void TStockAlarmFrame::fillTree() {
  FlagGuard fillingGuard(m_filling, true);
  try {
    FillCategoryTree(tv_lb, QStringLiteral("商品类别"), 2, QStringLiteral("BM_SPLB"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("读取类别"), e.text(), this);
  }
}

void TStockAlarmFrame::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ActivateMdiTab(this);
}

}  // namespace jxc
