/*
 * Lists goods whose stock has passed the lower or the upper limit, for a warehouse and a category
 * picked in a tree. The constructor wires the tools and adds the calculated column CY; tbHZClick
 * runs the query and sets up the grid. LastKind links the two: it records which limit the shown
 * rows were tested against, and the difference column, print title and export title follow it even
 * after the radio buttons change.
 */
#include "reports/Kc003Form.h"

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
#include "core/ui/GridLayout.h"
#include "core/ui/WindowServices.h"
#include "master/CategoryTree.h"
#include "reports/ReportForm.h"

namespace jxc {

TFormKc003::TFormKc003(QWidget* parent)
    : TStockAlarmFrame(QStringLiteral("FormKc003"), QStringLiteral("商品库存报警表"), parent),
      SQL_ZB(&DM().MainConnection) {
  RB1 = new QRadioButton(QStringLiteral("下限报警"), this);
  RB1->setObjectName(QStringLiteral("RB1"));
  RB2 = new QRadioButton(QStringLiteral("上限报警"), this);
  RB2->setObjectName(QStringLiteral("RB2"));
  RB1->setChecked(true);
  m_options->addWidget(RB1);
  m_options->addWidget(RB2);
  m_options->addStretch();
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片) "));
  // CY does not come from the query; it is worked out per row from MIN_KC, MAX_KC and SL, so the
  // statement has to return these three.
  Field cy = DeclaredField(QStringLiteral("CY"), FieldKind::Number, 16, 4);
  cy.label = QStringLiteral("差异数量");
  cy.displayFormat = QStringLiteral("0.00");
  // The kind of the last run, not the radio buttons as they are now.
  SQL_ZB.addCalcField(cy, [this](const DataRow& r) -> QVariant {
    return AlarmDifference(LastKind, r.asDouble(QStringLiteral("MIN_KC")),
                           r.asDouble(QStringLiteral("MAX_KC")), r.asDouble(QStringLiteral("SL")));
  });
  fillTree();
  connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    // Tree levels are read on demand: a node that already has children was loaded before, and
    // reading it again is skipped.
    if (!item || item->childCount() > 0) return;
    // m_filling is set while nodes are added, and the guard puts it back even when the read
    // throws.
    FlagGuard fillingGuard(m_filling, true);
    try {
      LoadTreeChildren(tv_lb, tv_lb, CategoryCode, 1, QStringLiteral("BM_SPLB"));
    } catch (const DbError& e) {
      ShowFailure(QStringLiteral("读取类别"), e.text(), this);
    }
  });
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
    if (SQL_ZB.isOpen() && !SQL_ZB.isEmpty())
      ShowGoodsPicture(SQL_ZB.asString(QStringLiteral("BM")), QString());
  });
  connect(tbPrint, &QToolButton::clicked, this, [this] {
    // Before the first successful run there is no open set, and print and export do nothing.
    if (SQL_ZB.isOpen())
      QuickPrintTable(
          windowTitle() + QLatin1Char('-') + AlarmKindText(), QString(),
          QStringLiteral("制表日期:") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")), &SQL_ZB,
          9, true, 0, 0, this);
  });
  connect(tbDC, &QToolButton::clicked, this, [this] {
    if (SQL_ZB.isOpen())
      ExportToExcel(*DBGridEh1, &SQL_ZB, windowTitle() + QLatin1Char('-') + AlarmKindText(),
                    QStringLiteral("黑体"), 18, this);
  });
  connect(tbBL, &QToolButton::clicked, this,
          [this] { ShowColumnSetup(*DBGridEh1, QStringLiteral("FormKc003"), QString(), this); });
}

void TFormKc003::tbHZClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CategoryCode = currentCategory();
  const AlarmKind kind = RB1->isChecked() ? AlarmKind::Lower : AlarmKind::Upper;
  try {
    // The grid is held still while the set is reopened; the guard ends with the try block, also on
    // an error.
    DataSet::DisableControls off(SQL_ZB);
    SQL_ZB.open(StockAlarmSql(CodeBoxKey(DBLookupComboBox_ck), CategoryCode, kind));
  } catch (const DbError& e) {
    SQL_ZB.close();
    // The wait cursor is taken off before the message, or the user would face the dialog with it
    // still showing.
    RestoreCursor();
    ShowFailure(QStringLiteral("汇总"), e.text(), this);
    return;
  }
  // Set only once the query has opened, so a failed run leaves the earlier kind in place.
  LastKind = kind;
  const char* titles[][2] = {{"BM", "商品编码"},   {"TM", "商品条码"},     {"MC", "商品名称"},
                             {"XHGG", "型号规格"}, {"SCCJ", "厂家产地"},   {"FJTX", "附加特性"},
                             {"JLDW", "单位"},     {"MIN_KC", "最低库存"}, {"MAX_KC", "最高库存"},
                             {"SL", "当前库存"},   {"CY", "差异数量"},     {"HWBH", "货位编号"}};
  QList<GridColumn> cols;
  for (const auto& t : titles) {
    GridColumn c;
    c.field = QString::fromLatin1(t[0]);
    c.title = QString::fromUtf8(t[1]);
    c.width = c.field == QLatin1String("MC") ? 160 : 85;
    // The barcode column starts hidden, but it is in the list and so stays available to the column
    // setup.
    c.visible = c.field != QLatin1String("TM");
    cols << c;
  }
  // Fields without a title, such as helper columns of the query, are hidden. Names are compared
  // without regard to case.
  for (int i = 0; i < SQL_ZB.fieldCount(); ++i) {
    bool shown = false;
    for (const auto& t : titles)
      shown |= SQL_ZB.field(i).name.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0;
    if (!shown) SQL_ZB.field(i).visible = false;
  }
  if (DBGridEh1->dataSet() != &SQL_ZB) DBGridEh1->setDataSet(&SQL_ZB);
  DBGridEh1->setColumns(cols);
  // The stored layout comes after setColumns, which would otherwise replace it with the default
  // widths and visibility.
  ApplyGridLayout(*DBGridEh1, QStringLiteral("FormKc003"), QString());
  RestoreCursor();
}

}  // namespace jxc
