/*
 * Builds a report window with a filtered goods list on the left and the report of one goods on the
 * right. Changing the filter text re-queries the goods list through reloadGoods. A double click or
 * the 汇总 button hands the current goods code to the derived report's runGoods, which opens SQL_1
 * for the right grid. Print, export and title sorting all work on that same SQL_1, so they show
 * whatever the last run left there. Database errors are caught in both query paths and shown to
 * the user.
 */
#include "reports/GoodsListReportForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/ListControls.h"
#include "core/ui/WindowServices.h"
#include "master/ListFilters.h"
#include "reports/ReportForm.h"

namespace jxc {

// Both data sets use the shared main connection. Only the goods list is loaded here: runGoods is
// pure virtual and cannot be dispatched to the derived report during base construction, so the
// result grid stays unbound until the first run.
TGoodsListReportForm::TGoodsListReportForm(const QString& objectName, const QString& caption,
                                           QWidget* parent)
    : QWidget(parent), SQL_BM_SP(&DM().MainConnection), SQL_1(&DM().MainConnection) {
  setObjectName(objectName);
  setWindowTitle(caption);
  // Closing destroys the window together with its data sets, so a pointer kept elsewhere is
  // invalid afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  auto button = [bar](const char* name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    bar->addWidget(b);
    return b;
  };
  tbHZ = button("tbHZ", QStringLiteral("汇总[&H]"));
  tbDC = button("tbDC", QStringLiteral("导出[&O]"));
  tbPrint = button("tbPrint", QStringLiteral("打印[&P]"));
  tbExit = button("tbExit", QStringLiteral("退出[&E]"));
  main->addWidget(bar);
  auto* row = new QHBoxLayout;
  // The system date steps in when no valid working date is set. With a working date of 2024-05-17
  // the pickers start at 2024-01-01 and 2024-05-17.
  const QDate today = Pub_Today.isValid() ? Pub_Today : QDate::currentDate();
  DateTimePicker1 = new QDateEdit(QDate(today.year(), 1, 1), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(today, this);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  ComboBox_sd = new QComboBox(this);
  ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
  FillPeriodList(ComboBox_sd);
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  FillGoodsFilterItems(ComboBox_FilterItems, false);
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  row->addWidget(new QLabel(QStringLiteral("日期范围："), this));
  row->addWidget(DateTimePicker1);
  row->addWidget(new QLabel(QStringLiteral("至"), this));
  row->addWidget(DateTimePicker2);
  row->addWidget(ComboBox_sd);
  row->addWidget(new QLabel(QStringLiteral("过滤："), this));
  row->addWidget(ComboBox_FilterItems);
  row->addWidget(Edit_FilterContent);
  row->addStretch();
  main->addLayout(row);
  auto* split = new QSplitter(this);
  DBGridEh1 = new DataGrid(split);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  DBGridEh1->setToolTip(QStringLiteral("双击查询"));
  DBGridEh2 = new DataGrid(split);
  DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
  DBGridEh2->setReadOnly(true);
  split->addWidget(DBGridEh1);
  split->addWidget(DBGridEh2);
  // Index 1 is the result grid, so it takes most of the extra width when the window grows.
  split->setStretchFactor(1, 2);
  main->addWidget(split, 1);

  // The signals are connected after both combo boxes are filled, so filling them neither moves the
  // dates nor triggers a query.
  connect(ComboBox_sd, &QComboBox::currentTextChanged, this,
          [this](const QString& t) { PeriodToDates(t, DateTimePicker1, DateTimePicker2); });
  // Clearing non-empty text emits textChanged, which reloads the list through the next connection.
  // If the box is already empty, Qt emits nothing and the list stays as it is.
  connect(ComboBox_FilterItems, &QComboBox::currentTextChanged, this,
          [this] { Edit_FilterContent->clear(); });
  // Each edit of the text runs the goods query again, without waiting for Enter.
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this] { reloadGoods(); });
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TGoodsListReportForm::tbHZClick);
  connect(DBGridEh2, &DataGrid::titleClicked, this,
          [this](int c) { SortByColumn(&SQL_1, DBGridEh2, c); });
  connect(tbHZ, &QToolButton::clicked, this, &TGoodsListReportForm::tbHZClick);
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tbPrint, &QToolButton::clicked, this, [this] {
    if (SQL_1.isOpen())
      QuickPrintTable(
          windowTitle(), QString(),
          QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")), &SQL_1,
          9, true, 1, 0, this);
  });
  connect(tbDC, &QToolButton::clicked, this, [this] {
    if (SQL_1.isOpen())
      ExportToExcel(*DBGridEh2, &SQL_1, windowTitle(), QStringLiteral("黑体"), 18, this);
  });
  reloadGoods();
  DBGridEh1->setDataSet(&SQL_BM_SP);
  // Repeated here because the call inside reloadGoods ran before the grid had its data set.
  SyncColumnVisibility(*DBGridEh1);
}

// Catches DbError itself, so neither typing in the filter nor the constructor has to handle a
// failed query.
void TGoodsListReportForm::reloadGoods() {
  try {
    FilterGoods(ComboBox_FilterItems->currentText(), Edit_FilterContent->text(), SQL_BM_SP, 0);
    const char* titles[][2] = {{"BM", "商品编码"},
                               {"MC", "商品名称"},
                               {"XHGG", "型号规格"},
                               {"SCCJ", "厂家产地"},
                               {"JLDW", "单位"}};
    // Hides every field first, then shows the five listed ones, so extra columns of the query stay
    // readable in code without appearing in the grid.
    for (int i = 0; i < SQL_BM_SP.fieldCount(); ++i) SQL_BM_SP.field(i).visible = false;
    for (const auto& t : titles) {
      Field& f = SQL_BM_SP.field(QString::fromLatin1(t[0]));
      f.visible = true;
      f.label = QString::fromUtf8(t[1]);
      f.displayWidth = 12;
    }
    DBGridEh1->buildColumnsFromFields();
    SyncColumnVisibility(*DBGridEh1);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开商品列表"), e.text(), this);
  }
}

void TGoodsListReportForm::tbHZClick() {
  if (!SQL_BM_SP.isOpen()) return;
  try {
    // An empty goods list finds nothing.
    runGoods(SQL_BM_SP.isEmpty() ? QString() : SQL_BM_SP.asString(QStringLiteral("BM")));
    // The grid is attached once, after runGoods has opened SQL_1. The columns are rebuilt on every
    // run, because they come from the fields of the data set just opened, and the layout is
    // applied to those new columns.
    if (DBGridEh2->dataSet() != &SQL_1) DBGridEh2->setDataSet(&SQL_1);
    DBGridEh2->buildColumnsFromFields();
    ApplyGridLayout(*DBGridEh2, QString(), QString());
  } catch (const DbError& e) {
    // Closing drops any earlier or partial result, so it cannot pass for the failed goods, and the
    // isOpen checks turn print and export into no-ops.
    SQL_1.close();
    ShowFailure(QStringLiteral("汇总"), e.text(), this);
  }
}

void TGoodsListReportForm::keyPressEvent(QKeyEvent* e) {
  int key = e->key();
  // A true return means the key was used to move the focus, so the base class must not see it. The
  // helper gets a copy of the key code, and otherwise the event is passed on unchanged.
  if (EnterAsTab(this, focusWidget(), &key, 0)) return;
  QWidget::keyPressEvent(e);
}

void TGoodsListReportForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ActivateMdiTab(this);
}

}  // namespace jxc
