/*
 * Shows the stock ledger of one goods for a warehouse, batch and period, and starts corrections
 * from it. The filter fills the goods list, the current goods fills the batch list, and tbHZClick
 * passes both with the warehouse and dates to ledger.run, which fills the rows of the large grid.
 * ledger.state keeps what the last run was made for, and the stock update, the cost change and the
 * printed period rely on it because the controls may have moved since. Both updates therefore need
 * a run that returned rows.
 */
#include "reports/CX_TZForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/InputQueryForm.h"
#include "core/OpenDJForm.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/GridLayout.h"
#include "core/ui/HotKeys.h"
#include "core/ui/ListControls.h"
#include "core/ui/WindowServices.h"
#include "master/ListFilters.h"
#include "reports/ReportForm.h"

namespace jxc {

namespace {

QToolButton* Button(QToolBar* bar, const char* name, const QString& caption) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  bar->addWidget(b);
  return b;
}

void Warn(QWidget* owner, const QString& text) {
  ShowBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
}

}  // namespace

// The three datasets share the main connection. Loading comes before the signals are connected, so
// the first fill runs once and in a fixed order.
TFormCX_TZ::TFormCX_TZ(QWidget* parent)
    : QWidget(parent),
      SQL_BM_SP(&DM().MainConnection),
      SQL_PH(&DM().MainConnection),
      SQL_BM_CK(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormCX_TZ"));
  setWindowTitle(QStringLiteral("商品进销存台帐"));
  // Closing deletes the window, so a pointer obtained from OpenForGoods must not be used after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  tbHZ = Button(bar, "tbHZ", QStringLiteral("汇总[&H]"));
  tbPrint = Button(bar, "tbPrint", QStringLiteral("打印[&P]"));
  tbDC = Button(bar, "tbDC", QStringLiteral("导出[&O]"));
  tbUpdateKC = Button(bar, "tbUpdateKC", QStringLiteral("更新库存[&U]"));
  tbUpdateCB = Button(bar, "tbUpdateCB", QStringLiteral("重摊成本[&C]"));
  tbExit = Button(bar, "tbExit", QStringLiteral("退出[&E]"));
  main->addWidget(bar);

  auto* group = new QGroupBox(QStringLiteral("汇总条件"), this);
  auto* gl = new QHBoxLayout(group);
  DBLookupComboBox_CK = new QComboBox(group);
  DBLookupComboBox_CK->setObjectName(QStringLiteral("DBLookupComboBox_CK"));
  DBLookupComboBox_CK->setMinimumWidth(120);
  // Falls back to the computer's clock when Pub_Today is not set. The period opens on the first of
  // that month: with today the 17th, it runs from the 1st to the 17th.
  const QDate today = Pub_Today.isValid() ? Pub_Today : QDate::currentDate();
  DateTimePicker1 = new QDateEdit(QDate(today.year(), today.month(), 1), group);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(today, group);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  gl->addWidget(new QLabel(QStringLiteral("仓库："), group));
  gl->addWidget(DBLookupComboBox_CK);
  gl->addWidget(new QLabel(QStringLiteral("日期："), group));
  gl->addWidget(DateTimePicker1);
  gl->addWidget(new QLabel(QStringLiteral("至"), group));
  gl->addWidget(DateTimePicker2);
  ProgressBar1 = new QProgressBar(group);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  // QProgressBar ignores values outside its range, so the smallest step it can show is 1 and the
  // callbacks raise lower values to that.
  ProgressBar1->setRange(1, 13);
  ProgressBar1->setValue(1);
  gl->addWidget(ProgressBar1, 1);
  main->addWidget(group);

  auto* split = new QSplitter(this);
  auto* left = new QWidget(split);
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  auto* fl = new QHBoxLayout;
  ComboBox_FilterItems = new QComboBox(left);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  FillGoodsFilterItems(ComboBox_FilterItems, false);
  Edit_FilterContent = new QLineEdit(left);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  fl->addWidget(new QLabel(QStringLiteral("商品过滤"), left));
  fl->addWidget(ComboBox_FilterItems);
  fl->addWidget(Edit_FilterContent, 1);
  ll->addLayout(fl);
  DBGridEh1 = new DataGrid(left);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  DBGridEh1->setToolTip(QStringLiteral("双击查询"));
  ll->addWidget(DBGridEh1, 3);
  DBGridEh3 = new DataGrid(left);
  DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
  DBGridEh3->setReadOnly(true);
  DBGridEh3->setToolTip(QStringLiteral("双击查询"));
  ll->addWidget(DBGridEh3, 1);
  DBGridEh2 = new DataGrid(split);
  DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
  DBGridEh2->setReadOnly(true);
  DBGridEh2->setToolTip(QStringLiteral("双击 － 打开单据"));
  split->addWidget(left);
  split->addWidget(DBGridEh2);
  split->setStretchFactor(1, 3);
  main->addWidget(split, 1);

  ledger.priceDecimals = Pub_DJ_XSW;
  // The cost columns are hidden on the dataset's fields first; SyncColumnVisibility then carries
  // the flags to the grid, so it has to follow setDataSet.
  if (Pub_HideCost)
    for (const char* f : {"RKDJ", "RKJE", "CKDJ", "CKJE", "CBJJ", "JCJE"})
      ledger.rows.field(QString::fromLatin1(f)).visible = false;
  DBGridEh2->setDataSet(&ledger.rows);
  SyncColumnVisibility(*DBGridEh2);

  // A database error is reported and the window still opens, with whatever was loaded before the
  // failure.
  try {
    OpenWarehouses(SQL_BM_CK, QStringLiteral("ALL"));
    FillCodeBox(DBLookupComboBox_CK, SQL_BM_CK, QStringLiteral("%"));
    reloadGoods();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开商品列表"), e.text(), this);
  }
  DBGridEh1->setDataSet(&SQL_BM_SP);
  SyncColumnVisibility(*DBGridEh1);
  DBGridEh3->setDataSet(&SQL_PH);

  // Text typed for one filter column makes no sense for another, so it is dropped. If there was
  // text, clearing it fires textChanged and reloads the list.
  connect(ComboBox_FilterItems, &QComboBox::currentTextChanged, this,
          [this] { Edit_FilterContent->clear(); });
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this] { reloadGoods(); });
  // Connected after the first load, for which reloadGoods has already called reloadBatches itself.
  // From here on each move in the goods list refreshes the batches.
  SQL_BM_SP.setAfterScroll([this](DataSet&) { reloadBatches(); });
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormCX_TZ::tbHZClick);
  connect(DBGridEh3->view(), &QTableView::doubleClicked, this, &TFormCX_TZ::tbHZClick);
  connect(DBGridEh2->view(), &QTableView::doubleClicked, this, &TFormCX_TZ::DBGridEh2DblClick);
  connect(tbHZ, &QToolButton::clicked, this, &TFormCX_TZ::tbHZClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormCX_TZ::tbPrintClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormCX_TZ::tbDCClick);
  connect(tbUpdateKC, &QToolButton::clicked, this, &TFormCX_TZ::tbUpdateKCClick);
  connect(tbUpdateCB, &QToolButton::clicked, this, &TFormCX_TZ::tbUpdateCBClick);
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
}

// The callback captures this, so it is removed before the datasets are destroyed and can no longer
// reach reloadBatches.
TFormCX_TZ::~TFormCX_TZ() { SQL_BM_SP.setAfterScroll(nullptr); }

// Opens the ledger from another window with its conditions filled in and runs it at once. Returns
// null when no window of this type could be opened.
TFormCX_TZ* TFormCX_TZ::OpenForGoods(const QString& warehouse, const QDate& from, const QDate& to,
                                     const QString& goods) {
  auto* w = qobject_cast<TFormCX_TZ*>(OpenWorkingWindow(QStringLiteral("KC_TZ")));
  if (!w) return nullptr;
  const int i = w->DBLookupComboBox_CK->findData(warehouse);
  // An unknown warehouse key gives -1 from findData and falls back to the first entry in the list.
  w->DBLookupComboBox_CK->setCurrentIndex(i < 0 ? 0 : i);
  w->DateTimePicker1->setDate(from);
  w->DateTimePicker2->setDate(to);
  // Must come before the text is set, because a change of filter column clears the edit.
  w->ComboBox_FilterItems->setCurrentText(QStringLiteral("编码"));
  w->Edit_FilterContent->setText(goods);
  // setText reloads through textChanged only if the text really changed; this call covers a window
  // that already held the same code, and leaves a goods row current for tbHZClick.
  w->reloadGoods();
  w->tbHZClick();
  return w;
}

// Refills the goods list from the filter, then shows five columns. The others are hidden but stay
// in the dataset, where CB_FLAG is still read for the batch query and the stock check.
void TFormCX_TZ::reloadGoods() {
  try {
    FilterGoods(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), SQL_BM_SP, 0);
    const char* titles[][2] = {{"BM", "商品编码"},
                               {"MC", "商品名称"},
                               {"XHGG", "型号规格"},
                               {"SCCJ", "厂家产地"},
                               {"JLDW", "单位"}};
    for (int i = 0; i < SQL_BM_SP.fieldCount(); ++i) SQL_BM_SP.field(i).visible = false;
    for (const auto& t : titles) {
      Field& f = SQL_BM_SP.field(QString::fromLatin1(t[0]));
      f.visible = true;
      f.label = QString::fromUtf8(t[1]);
      f.displayWidth = 12;
    }
    // Built after the labels and visibility are set, since the columns are made from the fields.
    DBGridEh1->buildColumnsFromFields();
    SyncColumnVisibility(*DBGridEh1);
    // Called directly so the batch list matches the new goods even when the reload did not trigger
    // the scroll callback.
    reloadBatches();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开商品列表"), e.text(), this);
  }
}

// Lists the batches of the current goods and adds a local 全部 row at the end. With batches A and B
// the list reads A, B, 全部. Every reload puts the cursor on 全部, so a batch has to be picked after
// the goods.
void TFormCX_TZ::reloadBatches() {
  if (!SQL_BM_SP.isOpen()) return;
  try {
    SQL_PH.open(LedgerBatchListSql(SQL_BM_SP.asString(QStringLiteral("BM")),
                                   SQL_BM_SP.asString(QStringLiteral("CB_FLAG"))));
    SQL_PH.field(QStringLiteral("PH")).label = QStringLiteral("批号");
    SQL_PH.append();
    SQL_PH.setValue(QStringLiteral("PH"), QStringLiteral("全部"));
    SQL_PH.post();
    SQL_PH.commitUpdates();  // the local 全部 row is never written
    // The added row is the last one, so this makes 全部 the default batch handed to ledger.run.
    SQL_PH.last();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开批号列表"), e.text(), this);
  }
}

// Runs the ledger for the current goods and batch. Also reached by a double click in either left
// grid, by OpenForGoods and after a cost change, so it checks for itself that a goods is selected.
void TFormCX_TZ::tbHZClick() {
  if (!SQL_BM_SP.isOpen() || SQL_BM_SP.asString(QStringLiteral("BM")).isEmpty()) return;
  ledger.priceDecimals = Pub_DJ_XSW;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ProgressBar1->setValue(1);
  // The grid is disabled while its rows are being refilled, because events are processed during
  // the run.
  DBGridEh2->setEnabled(false);
  QString error;
  const bool ok = ledger.run(
      DM().MainConnection, CodeBoxKey(DBLookupComboBox_CK),
      SQL_BM_SP.asString(QStringLiteral("BM")),
      SQL_PH.isOpen() ? SQL_PH.asString(QStringLiteral("PH")) : QString(), DateTimePicker1->date(),
      DateTimePicker2->date(),
      [this](int s) {
        ProgressBar1->setValue(qMax(1, s));
        // Lets the window repaint between steps but holds back clicks and keys, so the user cannot
        // start a second run or close the window in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      },
      &error);
  // The layout is applied only to a completed result; after a failure the grid keeps the one it
  // had.
  if (ok) ApplyGridLayout(*DBGridEh2, QString(), QString());
  DBGridEh2->setEnabled(true);
  ProgressBar1->setValue(13);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // A run can fail without a text, and then ends without a message.
  if (!ok && !error.isEmpty()) ShowFailure(QStringLiteral("汇总"), error, this);
}

// Overwrites the stock row with the ledger's closing figures. CheckOtherRight returning true means
// the user is refused, and an empty ledger has nothing to write.
void TFormCX_TZ::tbUpdateKCClick() {
  if (ledger.rows.isEmpty() || CheckOtherRight(this, QStringLiteral("KCTZ"))) return;
  const QString method =
      SQL_BM_SP.isOpen() ? SQL_BM_SP.asString(QStringLiteral("CB_FLAG")) : QString();
  // The state of the last run and the goods' CB_FLAG decide whether its result may replace the
  // stock row; any answer but Ok is explained to the user and ends the action before the question
  // is asked.
  const StockRebuildCheck c = CheckStockRebuild(ledger.state, method);
  if (c != StockRebuildCheck::Ok) {
    Warn(this, StockRebuildMessage(c));
    return;
  }
  if (ShowBox(this, QStringLiteral("您确信要以台帐中的结存数量.均价.金额更新库存明细(动态)表吗?"),
              QStringLiteral("提示："), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Warehouse, goods and batch come from ledger.state, that is from the run on screen, so changing
  // a selection afterwards does not redirect the update to another stock row.
  const StockRebuildResult r = RebuildStockRow(
      DM().MainConnection, ledger.state.LedgerWarehouse, ledger.state.LedgerGoods,
      ledger.state.LedgerBatch, Pub_DJ_XSW, [this](int s) { ProgressBar1->setValue(qMax(1, s)); });
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (!r.ok) ShowFailure(QStringLiteral("更新库存"), r.error, this);
}

void TFormCX_TZ::tbUpdateCBClick() {
  if (ledger.rows.isEmpty() || CheckOtherRight(this, QStringLiteral("KCTZ"))) return;
  // Copied out now because tbHZClick below refills the rows and moves the cursor, while these
  // values are still needed to find the line again.
  const QString lx = ledger.rows.asString(QStringLiteral("LX"));
  const QString id = ledger.rows.asString(QStringLiteral("ID"));
  const QString ph = ledger.rows.asString(QStringLiteral("PH"));
  // An empty code marks a kind of document whose cost cannot be reapportioned; the message lists
  // the kinds that can.
  if (ReapportionKindCode(lx).isEmpty()) {
    Warn(this, QStringLiteral("[重摊成本]仅适用于") + kReapportionKinds + QStringLiteral("！"));
    return;
  }
  // The proposal worked out from the current row is put into the input box, and InputText changes
  // value in place when confirmed.
  QString value = ReapportionProposal(ledger.rows, ledger.rows.currentRow());
  if (!InputText(QStringLiteral("重新分摊成本"), QStringLiteral("请输入新分摊的成本均价："), 0,
                 value))
    return;
  bool okNumber = false;
  const double cost = value.trimmed().toDouble(&okNumber);
  if (!okNumber) {
    Warn(this,
         QStringLiteral("数值转换失败！原因：'") + value + QStringLiteral("' 不是有效的数值"));
    return;
  }
  const ReapportionResult r =
      ReapportionCost(DM().MainConnection, lx, id, ledger.state.LedgerGoods, ph, cost, Pub_DJ_XSW);
  if (!r.ok) {
    ShowBox(this, QStringLiteral("重新分摊成本失败！原因：") + r.error, QStringLiteral("提示："),
            MsgIcon::Warning, MsgButtons::Ok);
    return;
  }
  ShowBox(this, QStringLiteral("重新分摊成本成功！"), QStringLiteral("提示："),
          MsgIcon::Information, MsgButtons::Ok);
  // The change affects figures in the ledger on screen, so it is run again before the cursor is
  // restored.
  tbHZClick();
  // Returns to the first line with the same LX and ID, ignoring case. If the document no longer
  // appears in the ledger, the cursor stays where the run left it.
  for (int i = 0; i < ledger.rows.recordCount(); ++i) {
    const DataRow row = ledger.rows.rowAt(i);
    if (row.asString(QStringLiteral("LX")).compare(lx, Qt::CaseInsensitive) == 0 &&
        row.asString(QStringLiteral("ID")).compare(id, Qt::CaseInsensitive) == 0) {
      ledger.rows.setCurrentRow(i);
      break;
    }
  }
}

void TFormCX_TZ::tbPrintClick() {
  if (!SQL_BM_SP.isOpen()) return;
  // The period printed is the one the last run used, taken from ledger.state, not the present
  // content of the date edits.
  QuickPrintTable(windowTitle(),
                  QStringLiteral("商品编码：") + SQL_BM_SP.asString(QStringLiteral("BM")) +
                      QStringLiteral("  商品名称：") + SQL_BM_SP.asString(QStringLiteral("MC")),
                  QStringLiteral("日期:") + ledger.state.DateFromText + QStringLiteral("至") +
                      ledger.state.DateToText,
                  &ledger.rows, 8, true, 1, 0, this);
}

void TFormCX_TZ::tbDCClick() {
  if (!SQL_BM_SP.isOpen()) return;
  // Nothing here asks for a run first; an empty ledger is passed to the export as it is.
  ExportToExcel(*DBGridEh2, &ledger.rows, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormCX_TZ::DBGridEh2DblClick() {
  // Rows with SORT 99 do not open anything; for the others LX names the kind of document and ID
  // the document itself.
  if (ledger.rows.isEmpty() || ledger.rows.asInteger(QStringLiteral("SORT")) == 99) return;
  OpenDocumentByKind(ledger.rows.asString(QStringLiteral("LX")),
                     ledger.rows.asString(QStringLiteral("ID")));
}

void TFormCX_TZ::keyPressEvent(QKeyEvent* e) {
  int key = e->key();
  // Enter moves to the next field; when EnterAsTab has handled the key, the base class must not
  // get it too.
  if (EnterAsTab(this, focusWidget(), &key, 0)) return;
  QWidget::keyPressEvent(e);
}

// Runs each time the window is shown, not only at the first opening, so its tab comes forward
// again.
void TFormCX_TZ::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ActivateMdiTab(this);
}

}  // namespace jxc
