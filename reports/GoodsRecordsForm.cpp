/*
 * Shows the record list of one goods in a dialog whose filter, sort, print and export share the
 * one DataSet SQL_1. The constructor builds the controls, connects them and runs the query once;
 * later runs come from the tbHZ button. Choosing a period changes just the two dates, while typing
 * in Edit1 filters the loaded rows at once. After a successful run the grid columns are rebuilt
 * from the fields of SQL_1.
 */
#include "reports/GoodsRecordsForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
#include "core/ui/ListControls.h"

namespace jxc {

TGoodsRecordsForm::TGoodsRecordsForm(QWidget* owner, RecordsKind kind, const QString& warehouse,
                                     const QString& warehouseName, const QString& goods,
                                     const QString& goodsName)
    : QDialog(owner),
      SQL_1(&DM().MainConnection),
      m_kind(kind),
      m_warehouse(warehouse),
      m_goods(goods) {
  const bool purchase = kind == RecordsKind::Purchase;
  setObjectName(purchase ? QStringLiteral("FormCX_RKJL") : QStringLiteral("FormCX_XSJL"));
  m_title = purchase ? QStringLiteral("采购入库记录") : QStringLiteral("销售出库记录");
  // The two names serve the title alone and are not kept; the query works with the codes in
  // m_warehouse and m_goods.
  setWindowTitle(
      (purchase ? QStringLiteral("商品采购入库记录") : QStringLiteral("商品销售出库记录")) +
      QStringLiteral("(仓库:") + warehouseName + QStringLiteral("  商品:") + goodsName +
      QStringLiteral(")"));
  auto* main = new QVBoxLayout(this);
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
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // Falls back to the computer's date while Pub_Today is not set. The first period runs from 1
  // January to that day: 2024-05-17 gives 2024-01-01 to 2024-05-17.
  const QDate today = Pub_Today.isValid() ? Pub_Today : QDate::currentDate();
  DateTimePicker1 = new QDateEdit(QDate(today.year(), 1, 1), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(today, this);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2})
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  ComboBox_sd = new QComboBox(this);
  ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
  // Filled before its signal is connected below, so that the first item becoming current does not
  // overwrite the dates just set.
  FillPeriodList(ComboBox_sd);
  row->addWidget(new QLabel(
      purchase ? QStringLiteral("过滤[供货商]：") : QStringLiteral("过滤[客户]："), this));
  row->addWidget(Edit1);
  row->addWidget(new QLabel(QStringLiteral("日期范围："), this));
  row->addWidget(DateTimePicker1);
  row->addWidget(new QLabel(QStringLiteral("至"), this));
  row->addWidget(DateTimePicker2);
  row->addWidget(ComboBox_sd);
  row->addStretch();
  main->addLayout(row);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  main->addWidget(DBGridEh1, 1);
  resize(860, 480);

  connect(ComboBox_sd, &QComboBox::currentTextChanged, this,
          [this](const QString& t) { PeriodToDates(t, DateTimePicker1, DateTimePicker2); });
  connect(Edit1, &QLineEdit::textChanged, this,
          [this](const QString& t) { FilterGoodsRecords(SQL_1, t); });
  connect(DBGridEh1, &DataGrid::titleClicked, this,
          [this](int c) { SortByColumn(&SQL_1, DBGridEh1, c); });
  connect(tbHZ, &QToolButton::clicked, this, &TGoodsRecordsForm::tbHZClick);
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
  // Print and export do nothing while SQL_1 is closed, which is the state a failed run leaves
  // behind.
  connect(tbPrint, &QToolButton::clicked, this, [this] {
    if (SQL_1.isOpen())
      QuickPrintTable(
          m_title, QString(),
          QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")), &SQL_1,
          9, false, 1, 0, this);
  });
  connect(tbDC, &QToolButton::clicked, this, [this] {
    if (SQL_1.isOpen())
      ExportToExcel(*DBGridEh1, &SQL_1, m_title, QStringLiteral("黑体"), 18, this);
  });
  // Must stay last: the run reads the date boxes and Edit1 and fills the grid, so they have to
  // exist by now.
  tbHZClick();
}

void TGoodsRecordsForm::tbHZClick() {
  try {
    RunGoodsRecords(SQL_1, m_kind, m_warehouse, m_goods, DateTimePicker1->date(),
                    DateTimePicker2->date());
    // RunGoodsRecords drops the filter to total the full result, so the text still standing in
    // Edit1 has to be applied again.
    FilterGoodsRecords(SQL_1, Edit1->text());
    // Binds the grid on the first successful run; later runs find the same DataSet there and skip
    // this.
    if (DBGridEh1->dataSet() != &SQL_1) DBGridEh1->setDataSet(&SQL_1);
    // Needs the open result, since the columns come from its fields with their labels and formats.
    // The layout follows because it works on the finished columns.
    DBGridEh1->buildColumnsFromFields();
    ApplyGridLayout(*DBGridEh1, QString(), QString());
  } catch (const DbError& e) {
    SQL_1.close();
    ShowFailure(QStringLiteral("查询"), e.text(), this);
  }
}

}  // namespace jxc
