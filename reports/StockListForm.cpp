/*
 * Shows the stock list as a detail, where each row has its warehouse, or as a summary, as the
 * constructor's flag decides. tbHZClick turns the boxes and the tree node into a request, opens
 * SQL_KCDTB with it, computes Totals and rebuilds columns and footers. The text filter then
 * narrows the opened rows without a new query. The commands on a goods row first call
 * TakeCurrentGoods, which copies the row into the members they pass on. m_filling keeps the tree
 * from starting runs while nodes are loaded.
 */
#include "reports/StockListForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/print/ExcelExport.h"
#include "core/print/PrintFormat.h"
#include "core/print/QuickPrint.h"
#include "core/print/Report.h"
#include "core/text/NumberText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/ListControls.h"
#include "core/ui/SlotControls.h"
#include "core/ui/WindowServices.h"
#include "master/CategoryTree.h"
#include "master/ListFilters.h"
#include "reports/CX_TZForm.h"
#include "reports/Kc004Form.h"
#include "reports/Kc006Form.h"
#include "reports/ReportForm.h"

namespace jxc {

// The calculated and lookup fields are added before a run can open SQL_KCDTB, and the tree's
// signals are connected after its first fill. Keep that order when adding controls: a signal
// connected earlier could start a run on a half-built window.
TStockListForm::TStockListForm(bool detail, QWidget* parent)
    : QWidget(parent),
      SQL_KCDTB(&DM().MainConnection),
      SQL_BM_CK(&DM().MainConnection),
      SQL_BM_PP(&DM().MainConnection),
      m_detail(detail),
      m_report(std::make_unique<Report>()) {
  setObjectName(detail ? QStringLiteral("FormKc001") : QStringLiteral("FormKc002"));
  setWindowTitle(detail ? QStringLiteral("商品库存明细表") : QStringLiteral("商品库存汇总表"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  tbHZ = AddToolBarButton(bar, "tbHZ", QStringLiteral("汇总[&H]"));
  tbTZ = AddToolBarButton(bar, "tbTZ", QStringLiteral("台帐[&T]"));
  tbDelete = AddToolBarButton(bar, "tbDelete", QStringLiteral("删除[&D]"));
  tbDC = AddToolBarButton(bar, "tbDC", QStringLiteral("导出[&O]"));
  tbPrint = AddToolBarButton(bar, "tbPrint", QStringLiteral("打印[&P]"));
  tbPrintFormat = AddToolBarButton(bar, "tbPrintFormat", QStringLiteral("格式[&G]"));
  tbBL = AddToolBarButton(bar, "tbBL", QStringLiteral("表栏[&B]"));
  tbExit = AddToolBarButton(bar, "tbExit", QStringLiteral("退出[&E]"));
  main->addWidget(bar);

  auto* row = new QHBoxLayout;
  DBLookupComboBox_CK = new QComboBox(this);
  DBLookupComboBox_CK->setObjectName(QStringLiteral("DBLookupComboBox_CK"));
  DBLookupComboBox_CK->setMinimumWidth(120);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(StockTypeItems());
  // This box, the warehouse box and the brand box have no change handler here, so a new choice
  // counts from the next run.
  ComboBox1->setCurrentIndex(1);
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  FillGoodsFilterItems(ComboBox_FilterItems, true);
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  DBLookupComboBox_PP = new QComboBox(this);
  DBLookupComboBox_PP->setObjectName(QStringLiteral("DBLookupComboBox_PP"));
  DBLookupComboBox_PP->setMinimumWidth(100);
  row->addWidget(new QLabel(QStringLiteral("仓库："), this));
  row->addWidget(DBLookupComboBox_CK);
  row->addWidget(new QLabel(QStringLiteral("类型："), this));
  row->addWidget(ComboBox1);
  row->addWidget(new QLabel(QStringLiteral("过滤："), this));
  row->addWidget(ComboBox_FilterItems);
  row->addWidget(Edit_FilterContent);
  row->addWidget(new QLabel(QStringLiteral("品牌："), this));
  row->addWidget(DBLookupComboBox_PP);
  row->addStretch();
  main->addLayout(row);

  auto* split = new QSplitter(this);
  tv_lb = new QTreeWidget(split);
  tv_lb->setObjectName(QStringLiteral("tv_lb"));
  tv_lb->setHeaderHidden(true);
  DBGridEh1 = new DataGrid(split);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片)"));
  split->addWidget(tv_lb);
  split->addWidget(DBGridEh1);
  split->setStretchFactor(1, 4);
  split->setSizes({180, 1000});
  main->addWidget(split, 1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto action = [this](const char* name, const QString& text) {
    QAction* a = PopupMenu1->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  RKJL = action("RKJL", QStringLiteral("采购记录(&J)"));
  XSJL = action("XSJL", QStringLiteral("销售记录(&X)"));
  KCFB = action("KCFB", QStringLiteral("库存分布(&F)"));
  PHMX = action("PHMX", QStringLiteral("批号明细(&P)"));
  // The adjustment needs one definite warehouse, which a summary row does not have. KCTZ therefore
  // exists in the detail alone, and the code below tests it before use.
  if (detail) {
    KCTZ = action("KCTZ", QStringLiteral("库存调整(&T)"));
    EnableForSlot(KCTZ, WindowSlot::StockAdjustment);
  }
  DBGridEh1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is opened by hand so that the state of KCTZ can be refreshed each time. The point
  // arrives in viewport coordinates, hence the mapping through the viewport and not the view.
  connect(DBGridEh1->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (KCTZ) EnableForSlot(KCTZ, WindowSlot::StockAdjustment);
    PopupMenu1->popup(DBGridEh1->view()->viewport()->mapToGlobal(p));
  });
  connect(RKJL, &QAction::triggered, this, &TStockListForm::RKJLClick);
  connect(XSJL, &QAction::triggered, this, &TStockListForm::XSJLClick);
  connect(KCFB, &QAction::triggered, this, &TStockListForm::KCFBClick);
  connect(PHMX, &QAction::triggered, this, &TStockListForm::PHMXClick);
  if (KCTZ) connect(KCTZ, &QAction::triggered, this, &TStockListForm::KCTZClick);

  // The average cost and, in the detail, the warehouse name are computed per row.
  Field cbjj = DeclaredField(QStringLiteral("CBJJ"), FieldKind::Number, 16, 4);
  cbjj.label = QStringLiteral("成本均价");
  // Quantity and amount are taken from the row itself, so the query need not deliver CBJJ.
  SQL_KCDTB.addCalcField(cbjj, [](const DataRow& r) {
    return StockAverageCost(r.asDouble(QStringLiteral("KCSL")), r.asDouble(QStringLiteral("KCJE")),
                            Pub_DJ_XSW);
  });
  if (detail) {
    Field ckmc = DeclaredField(QStringLiteral("CKMC"), FieldKind::Text, 50);
    ckmc.label = QStringLiteral("仓库");
    // The name is found by matching the row's CKBM with BM in SQL_BM_CK. That set is opened below
    // and has to stay open as long as the list is in use.
    SQL_KCDTB.addLookupField(ckmc, QStringLiteral("CKBM"), &SQL_BM_CK, QStringLiteral("BM"),
                             QStringLiteral("MZ"));
  }

  try {
    ResolveReportPrintFormat(PrintFileName, PrintPreview,
                             detail ? QStringLiteral("KC001") : QStringLiteral("KC002"),
                             m_report.get());
  } catch (const std::exception&) {
    // An empty name is the sign for tbPrintClick to print the plain table, so a format that cannot
    // be resolved does not stop the window from opening.
    PrintFileName.clear();
  }
  // The first database error skips the remaining steps: if the brands fail, the tree stays empty
  // too. The window still opens after the message.
  try {
    OpenWarehouses(SQL_BM_CK, QStringLiteral("ALL"));
    FillCodeBox(DBLookupComboBox_CK, SQL_BM_CK, QStringLiteral("%"));
    SQL_BM_PP.setSql(QStringLiteral("select * from BM_PP where QY_FLAG='T' order by BM"));
    OpenCodeList(SQL_BM_PP, QStringLiteral("ALL"));
    FillCodeBox(DBLookupComboBox_PP, SQL_BM_PP, QStringLiteral("%"));
    FlagGuard fillingGuard(m_filling, true);
    FillCategoryTree(tv_lb, QStringLiteral("商品类别"), 2, QStringLiteral("BM_SPLB"));
  } catch (const DbError& e) {
    m_filling = false;
    ShowFailure(QStringLiteral("打开"), e.text(), this);
  }

  // Children are loaded level by level, when a node without any is clicked. Qt changes the current
  // node on the press and sends itemClicked on the release, so for a newly chosen node tbHZClick
  // has already put its code into CategoryCode. The flag keeps the inserted nodes from starting
  // another run.
  connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (!item || item->childCount() > 0) return;
    try {
      FlagGuard fillingGuard(m_filling, true);
      LoadTreeChildren(tv_lb, tv_lb, CategoryCode, 1, QStringLiteral("BM_SPLB"));
    } catch (const DbError& e) {
      m_filling = false;
      ShowFailure(QStringLiteral("读取类别"), e.text(), this);
    }
  });
  connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this] {
    if (!m_filling) tbHZClick();
  });
  // Clearing a filled box fires textChanged, which lifts the old filter from the rows at once.
  connect(ComboBox_FilterItems, &QComboBox::currentTextChanged, this,
          [this] { Edit_FilterContent->clear(); });
  // Before the first run there is nothing to filter; the text stays in the box and tbHZClick
  // applies it after opening.
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this] {
    if (!SQL_KCDTB.isOpen()) return;
    FilterGoods(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), SQL_KCDTB, 1);
    setFooters();  // the footers keep the unfiltered totals
  });
  connect(DBGridEh1, &DataGrid::titleClicked, this,
          [this](int c) { SortByColumn(&SQL_KCDTB, DBGridEh1, c); });
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
    if (SQL_KCDTB.isOpen() && !SQL_KCDTB.isEmpty())
      ShowGoodsPicture(SQL_KCDTB.asString(QStringLiteral("BM")), QString());
  });
  connect(tbHZ, &QToolButton::clicked, this, &TStockListForm::tbHZClick);
  connect(tbTZ, &QToolButton::clicked, this, &TStockListForm::tbTZClick);
  connect(tbDelete, &QToolButton::clicked, this, &TStockListForm::tbDeleteClick);
  connect(tbPrint, &QToolButton::clicked, this, &TStockListForm::tbPrintClick);
  connect(tbPrintFormat, &QToolButton::clicked, this, [this] {
    const QString code = m_detail ? QStringLiteral("KC001") : QStringLiteral("KC002");
    ShowPrintFormatSetup(QStringLiteral("BB"), code, this);
    // Cleared first, so that the name from before the dialog does not survive if no format is
    // found now.
    PrintFileName.clear();
    ResolveReportPrintFormat(PrintFileName, PrintPreview, code, m_report.get());
  });
  connect(tbDC, &QToolButton::clicked, this, [this] {
    if (SQL_KCDTB.isOpen())
      ExportToExcel(*DBGridEh1, &SQL_KCDTB, windowTitle(), QStringLiteral("黑体"), 18, this);
  });
  connect(tbBL, &QToolButton::clicked, this,
          [this] { ShowColumnSetup(*DBGridEh1, layoutKey(), QString(), this); });
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
}

// Defined here, where Report.h is included, because deleting through the unique_ptr m_report needs
// the complete type.
TStockListForm::~TStockListForm() = default;

// The key under which the column layout is applied and set up. Detail and summary have different
// columns, so each has its own key; tbBL and tbHZClick must use the same one.
QString TStockListForm::layoutKey() const {
  return m_detail ? QStringLiteral("FormKc001") : QStringLiteral("FormKc002");
}

// Runs the query and rebuilds the grid from its result. The steps depend on each other: totals
// before the filter, columns before the saved layout, and footers last, because they are written
// into the finished columns.
void TStockListForm::tbHZClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StockListRequest r;
  r.detail = m_detail;
  r.warehouseKey = CodeBoxKey(DBLookupComboBox_CK);
  r.typeIndex = ComboBox1->currentIndex();
  // No current node, an empty key and the key "*" all mean every category and are sent as "%".
  r.categoryCode = tv_lb->currentItem() ? TreeNodeKey(tv_lb->currentItem()) : QStringLiteral("%");
  if (r.categoryCode.isEmpty() || r.categoryCode == QLatin1String("*"))
    r.categoryCode = QStringLiteral("%");
  r.brandKey = CodeBoxKey(DBLookupComboBox_PP);
  CategoryCode = r.categoryCode;
  const QString kind =
      m_detail ? QStringLiteral("库存商品明细表") : QStringLiteral("库存商品汇总表");
  WarehouseKey = r.warehouseKey;
  WarehouseName = DBLookupComboBox_CK->currentText().trimmed();
  // Kept apart from WarehouseKey because TakeCurrentGoods overwrites that one. In the summary the
  // row commands go back to these values, so they use the warehouse of the last run even if the
  // box was changed since.
  m_lastWarehouseKey = WarehouseKey;
  m_lastWarehouseName = WarehouseName;
  // A warehouse named "A" gives the detail the title "A库存商品明细表"; with "%" the title is "库存商品明细表"
  // alone.
  PrintTitle = r.warehouseKey != QLatin1String("%") ? WarehouseName + kind : kind;
  try {
    DataSet::DisableControls off(SQL_KCDTB);
    SQL_KCDTB.open(StockListSql(r));
  } catch (const DbError& e) {
    // With the set closed, the handlers that test isOpen do nothing until a run succeeds. The busy
    // cursor is taken back before the message, which waits for the user.
    SQL_KCDTB.close();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShowFailure(QStringLiteral("汇总"), e.text(), this);
    return;
  }
  // Computed while the set still holds the whole result, so the footers and the printed totals do
  // not depend on the text filter.
  Totals = ComputeStockTotals(SQL_KCDTB, Pub_DJ_XSW);
  if (DBGridEh1->dataSet() != &SQL_KCDTB) DBGridEh1->setDataSet(&SQL_KCDTB);
  QList<GridColumn> cols;
  auto col = [&cols](const char* field, const QString& title, int width, bool visible = true) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    c.visible = visible;
    cols << c;
  };
  col("BM", QStringLiteral("商品编码"), 100);
  col("TM", QStringLiteral("商品条码"), 100, false);
  col("MC", QStringLiteral("商品名称"), 160);
  col("XHGG", QStringLiteral("型号规格"), 80);
  col("SCCJ", QStringLiteral("厂家产地"), 80);
  col("FJTX", QStringLiteral("附加特性"), 70);
  col("PPMC", QStringLiteral("品牌"), 70);
  col("JLDW", QStringLiteral("单位"), 40);
  col("KCSL", QStringLiteral("库存数量"), 80);
  col("CBJJ", QStringLiteral("成本均价"), 80);
  col("KCJE", QStringLiteral("库存金额"), 90);
  col("LSJ", QStringLiteral("零售价"), 80);
  col("HYJ", QStringLiteral("会员价"), 80);
  if (m_detail) col("CKMC", QStringLiteral("仓库"), 100);
  col("HWBH", QStringLiteral("货位编号"), 70);
  DBGridEh1->setColumns(cols);
  for (const char* f : {"KCSL", "KCJE", "LSJ", "HYJ", "CBJJ"})
    SQL_KCDTB.field(QString::fromLatin1(f)).displayFormat = QStringLiteral("0.00");
  // The row commands read both fields, so they stay in the set and are merely hidden. The index
  // test allows for a result that lacks one of them.
  for (const char* f : {"CKBM", "CB_FLAG"})
    if (SQL_KCDTB.fieldIndex(QString::fromLatin1(f)) >= 0)
      SQL_KCDTB.field(QString::fromLatin1(f)).visible = false;
  DBGridEh1->setFrozenColumns(2);
  DBGridEh1->setFooterVisible(true);
  // Has to follow setColumns, which puts the default titles and widths back on each run.
  ApplyGridLayout(*DBGridEh1, layoutKey(), QString());
  // Text typed before this run still stands in the box, so it is applied to the new rows as well.
  if (!Edit_FilterContent->text().isEmpty())
    FilterGoods(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), SQL_KCDTB, 1);
  setFooters();
  SQL_KCDTB.first();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Writes the footers as ready text from Totals instead of letting the grid add up the visible
// rows. It runs after each run and each filter change.
void TStockListForm::setFooters() {
  auto footer = [this](const char* field, const QString& text) {
    const int c = DBGridEh1->columnIndex(QString::fromLatin1(field));
    // A column the grid does not have is skipped, so callers need not know the layout.
    if (c < 0) return;
    DBGridEh1->column(c).footer = FooterValue::Text;
    DBGridEh1->column(c).footerText = text;
  };
  footer("BM", QStringLiteral("合  计"));
  footer("KCSL", FormatFloatText(12, Pub_SL_XSW, false, Totals.qty));
  footer("KCJE", FormatFloatText(12, 2, false, Totals.amount));
  footer("LSJ", FormatFloatText(12, 2, false, Totals.retail));
  footer("HYJ", FormatFloatText(12, 2, false, Totals.member));
  // With 12 rows the summary shows "共[12]个品种". In the detail the same goods can stand in several
  // warehouses, so a row count would not be a count of goods.
  if (!m_detail)
    footer("MC", QStringLiteral("共[") + QString::number(Totals.rows) + QStringLiteral("]个品种"));
  DBGridEh1->applyColumns();
}

// Copies the current row into GoodsCode, GoodsName, WarehouseKey and WarehouseName; each row
// command calls it before using them. False means no open list, no rows or a row without a code,
// and the command then ends silently. The detail takes the warehouse from the row, even after a
// run over all of them. The summary takes it from the last run, so after a run with "%" the
// commands receive "%".
bool TStockListForm::TakeCurrentGoods() {
  if (!SQL_KCDTB.isOpen() || SQL_KCDTB.isEmpty()) return false;
  GoodsCode = SQL_KCDTB.asString(QStringLiteral("BM"));
  GoodsName = SQL_KCDTB.asString(QStringLiteral("MC"));
  if (GoodsCode.isEmpty()) return false;
  if (m_detail) {
    WarehouseKey = SQL_KCDTB.asString(QStringLiteral("CKBM"));
    WarehouseName = SQL_KCDTB.asString(QStringLiteral("CKMC")).trimmed();
  } else {
    WarehouseKey = m_lastWarehouseKey;
    WarehouseName = m_lastWarehouseName;
  }
  return true;
}

void TStockListForm::RKJLClick() {
  // With Pub_HideCost set the command does nothing and gives no message. The sales records have no
  // such condition.
  if (!TakeCurrentGoods() || Pub_HideCost) return;
  ShowPurchaseRecords(this, WarehouseKey, WarehouseName, GoodsCode, GoodsName);
}

void TStockListForm::XSJLClick() {
  if (!TakeCurrentGoods()) return;
  ShowSalesRecords(this, WarehouseKey, WarehouseName, GoodsCode, GoodsName);
}

void TStockListForm::KCFBClick() {
  if (!TakeCurrentGoods()) return;
  // exec blocks until the dialog is closed, and the unique_ptr then frees it at once rather than
  // leaving it to the parent window. The warehouse is not passed on, just the goods code.
  std::unique_ptr<TFormKc006> w(TFormKc006::CreateForGoods(this, GoodsCode));
  w->exec();
}

void TStockListForm::PHMXClick() {
  if (!TakeCurrentGoods()) return;
  // Batches are shown for goods whose CB_FLAG is "A" or "a"; for others the command ends silently.
  // KCTZClick tests the same flag the other way round, so a goods is adjusted either there or in
  // the batch detail.
  if (SQL_KCDTB.asString(QStringLiteral("CB_FLAG"))
          .compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
    return;
  std::unique_ptr<TFormKc004> w(
      TFormKc004::CreateForGoods(this, WarehouseKey, GoodsCode, GoodsName));
  w->exec();
}

void TStockListForm::KCTZClick() {
  if (!TakeCurrentGoods()) return;
  // A true result ends the command. The right is tested before the costing method, so a user
  // without it does not get the hint about batches.
  if (CheckOtherRight(this, QStringLiteral("KCTZ"))) return;
  if (SQL_KCDTB.asString(QStringLiteral("CB_FLAG"))
          .compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
    ShowBox(this, QStringLiteral("该商品成本核算方式为[先进先出或批次法]，请在[批号明细]中调整！"),
            QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
    return;
  }
  ShowStockAdjustment(this, WarehouseKey, WarehouseName, GoodsCode, GoodsName, QString());
}

// Opens the ledger for the current goods, provided that the user is admin or has the ledger in the
// menu rights. The code is searched with its quotes, so 'KC_TZ' does not match inside a longer
// code such as 'KC_TZ2'.
void TStockListForm::tbTZClick() {
  if (Pub_DLMC != QLatin1String("admin") && !Pub_QX_CD.contains(QStringLiteral("'KC_TZ'")))
    return;  // silent: the ledger is not among the user's menu items
  if (!TakeCurrentGoods()) return;
  QDate from = Pub_Today, to = Pub_Today;
  // Without an open ledger the period is the current month. An open one keeps the dates in its own
  // pickers, so going from goods to goods does not reset them. The two date edits are never shown;
  // they exist because PeriodToDates writes into such controls.
  if (!OpenedWorkingWindow(QStringLiteral("KC_TZ"))) {
    QDateEdit a, b;
    PeriodToDates(QStringLiteral("本月"), &a, &b);
    from = a.date();
    to = b.date();
  } else if (auto* w = qobject_cast<TFormCX_TZ*>(OpenedWorkingWindow(QStringLiteral("KC_TZ")))) {
    from = w->DateTimePicker1->date();
    to = w->DateTimePicker2->date();
  }
  QCoreApplication::processEvents();
  TFormCX_TZ::OpenForGoods(WarehouseKey, from, to, GoodsCode);
}

// The call receives nothing but the connection, so the deletion does not follow the chosen
// warehouse, category or filter. That is why the right is tested first and the question defaults
// to No.
void TStockListForm::tbDeleteClick() {
  if (CheckOtherRight(this, QStringLiteral("KCTZ"))) return;
  if (ShowBox(this, QStringLiteral("您确信要删除库存数量为零的商品吗?"), QStringLiteral("提示："),
              MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
    return;
  try {
    DeleteEmptyStockRows(DM().MainConnection);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("删除"), e.text(), this);
    return;
  }
  ShowBox(this, QStringLiteral("删除成功！"), QStringLiteral("提示："), MsgIcon::Information,
          MsgButtons::Ok);
}

// Prints through the resolved format if there is one, otherwise as a plain table under PrintTitle.
// Both take their rows from SQL_KCDTB, so a run must have succeeded before.
void TStockListForm::tbPrintClick() {
  if (!SQL_KCDTB.isOpen()) return;
  if (!PrintFileName.isEmpty()) {
    // m_report lives as long as the window, so the source of the previous print is removed before
    // it is added again.
    m_report->clearDataSources();
    m_report->addDataSource(DataSetReportSource(QStringLiteral("frDBDataSet1"), SQL_KCDTB));
    // Supplies the variables a format may name. The sums are those of the last run, before any
    // text filter; a name not listed gives an invalid QVariant.
    m_report->setVariableResolver([this](const QString& n) -> QVariant {
      if (n == QStringLiteral("仓库")) return DBLookupComboBox_CK->currentText().trimmed();
      if (n == QStringLiteral("截止日期")) return Pub_Today.toString(QStringLiteral("yyyy-MM-dd"));
      if (n == QStringLiteral("库存合计")) return Totals.amount;
      if (n == QStringLiteral("零售合计")) return Totals.retail;
      if (n == QStringLiteral("会员合计")) return Totals.member;
      return {};
    });
    if (PrintPreview) {
      m_report->showPreview(this);
    } else {
      m_report->prepare();
      ReportPrintOutcome(m_report->print(), QString(), this);
    }
    return;
  }
  QuickPrintTable(PrintTitle, QString(),
                  QStringLiteral("制表日期:") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
                  &SQL_KCDTB, 9, true, 0, 0, this);
}

void TStockListForm::keyPressEvent(QKeyEvent* e) {
  int key = e->key();
  // The key is passed by address, so EnterAsTab may change it; a true result means the event is
  // used up and must not reach the base class.
  if (EnterAsTab(this, focusWidget(), &key, 0)) return;
  QWidget::keyPressEvent(e);
}

void TStockListForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ActivateMdiTab(this);
}

}  // namespace jxc
