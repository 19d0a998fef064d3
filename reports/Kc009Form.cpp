/*
 * Lists stock rows near or past their shelf-life end, filtered by warehouse, category, expiry
 * state and a day limit. tbHZClick gathers the choices into a ShelfLifeRequest, lets ShelfLifeSql
 * turn them into a query, loads SQL_KCDTB and lays out the grid with totals. Printing and export
 * use that same data set. The form opens from the menu or, through CreateForAlarm, as an alarm
 * that runs at once.
 */
#include "reports/Kc009Form.h"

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
#include "reports/ReportForm.h"

namespace jxc {

TFormKc009::TFormKc009(QWidget* parent, bool autoRun)
    : TStockAlarmFrame(QStringLiteral("FormKc009"), QStringLiteral("商品保质期报警表"), parent),
      SQL_KCDTB(&DM().MainConnection),
      AutoRun(autoRun) {
  tbBL->setObjectName(QStringLiteral("ToolButton1"));
  CheckBox1 = new QCheckBox(QStringLiteral("限制离过期天数<="), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  // The limit starts from the configured number of alarm days and stays editable; its text goes
  // unparsed to ShelfLifeSql, which can refuse it.
  Edit1 = new QLineEdit(QString::number(Pub_BJ_DATE), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaximumWidth(60);
  rb1 = new QRadioButton(QStringLiteral("未过期商品"), this);
  rb1->setObjectName(QStringLiteral("rb1"));
  rb2 = new QRadioButton(QStringLiteral("已过期商品"), this);
  rb2->setObjectName(QStringLiteral("rb2"));
  // Both buttons have the same parent and so exclude each other; one is always checked, and
  // tbHZClick needs to read rb1 only.
  rb1->setChecked(true);
  m_options->addWidget(CheckBox1);
  m_options->addWidget(Edit1);
  m_options->addWidget(rb1);
  m_options->addWidget(rb2);
  m_options->addStretch();
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片)"));
  connect(DBLookupComboBox_ck, &QComboBox::activated, this, [this] { tbHZClick(); });
  fillTree();
  // A click on a leaf loads its sub-categories, enabled or not.
  connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    // An item with children has been loaded already; querying again would add the same
    // sub-categories twice.
    if (!item || item->childCount() > 0) return;
    FlagGuard fillingGuard(m_filling, true);
    try {
      const QueryResult r = DM().MainConnection.query(
          QStringLiteral("select BM,MC from BM_SPLB where FL=? order by BM"), {CategoryCode});
      for (const QVariantList& row : r.rows) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, row.value(0).toString() + QLatin1Char('.') + row.value(1).toString());
        // The bare code is kept beside the "code.name" text, so nobody has to cut it out of the
        // caption.
        child->setData(0, Qt::UserRole, row.value(0).toString());
      }
      item->setExpanded(true);
    } catch (const DbError& e) {
      ShowFailure(QStringLiteral("读取类别"), e.text(), this);
    }
  });
  // The picture belongs to the current record of the data set, so an unopened or empty result has
  // none to show.
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
    if (SQL_KCDTB.isOpen() && !SQL_KCDTB.isEmpty())
      ShowGoodsPicture(SQL_KCDTB.asString(QStringLiteral("BM")), QString());
  });
  connect(tbPrint, &QToolButton::clicked, this, [this] {
    if (SQL_KCDTB.isOpen())
      QuickPrintTable(
          PrintTitle, QString(),
          QStringLiteral("制表日期:") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
          &SQL_KCDTB, 8, true, 0, 0, this);
  });
  connect(tbDC, &QToolButton::clicked, this, [this] {
    if (SQL_KCDTB.isOpen())
      ExportToExcel(*DBGridEh1, &SQL_KCDTB, windowTitle(), QStringLiteral("黑体"), 18, this);
  });
  connect(tbBL, &QToolButton::clicked, this,
          [this] { ShowColumnSetup(*DBGridEh1, QStringLiteral("KC009"), QString(), this); });
  // Must stay last: the run reads the widgets created above. Called from a constructor, it reaches
  // this class's tbHZClick, not an override in a derived class.
  if (AutoRun) tbHZClick();
}

// The query has already run when this returns, since the constructor got autoRun. Without a page
// control the form is shown as a window of its own.
TFormKc009* TFormKc009::CreateForAlarm(QWidget* owner) {
  auto* w = new TFormKc009(owner, true);
  // Shown in the working area like the menu's window, yet never registered as its
  // instance: closing it leaves the menu's window (and its registration) alone.
  if (Pub_MainPageControl)
    Pub_MainPageControl->addChild(w);
  else
    w->show();
  return w;
}

void TFormKc009::tbHZClick() {
  ShelfLifeRequest r;
  r.warehouseKey = CodeBoxKey(DBLookupComboBox_ck);
  r.warehouseText = DBLookupComboBox_ck->currentText();
  CategoryCode = currentCategory();
  r.categoryCode = CategoryCode;
  r.notExpired = rb1->isChecked();
  r.limited = CheckBox1->isChecked();
  r.dayLimitText = Edit1->text();
  QString sql, error, title;
  SqlArgs args;
  // Refused input, such as a bad day limit, ends here: the rows on screen and their PrintTitle
  // stay together, as the title is replaced only after this check.
  if (!ShelfLifeSql(DM().MainConnection.dialect(), r, &sql, &args, &title, &error)) {
    ShowBox(this, error, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
    return;
  }
  PrintTitle = title;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // Limited to the try block, so the controls are live again before the columns are set up or a
    // failure is shown.
    DataSet::DisableControls off(SQL_KCDTB);
    SQL_KCDTB.open(sql, args);
  } catch (const DbError& e) {
    SQL_KCDTB.close();
    // The wait cursor goes before the message box opens, or the user would face the box with an
    // hourglass.
    RestoreCursor();
    ShowFailure(QStringLiteral("汇总"), e.text(), this);
    return;
  }
  // The order of this table is the order of the columns, and a field missing from it is hidden
  // below.
  const char* titles[][2] = {{"BM", "商品编码"},   {"MC", "商品名称"},   {"XHGG", "型号规格"},
                             {"SCCJ", "厂家产地"}, {"PH", "批号"},       {"SCRQ", "生产日期"},
                             {"BZQZ", "保质期至"}, {"JLDW", "单位"},     {"KCSL", "数量"},
                             {"CBJJ", "成本均价"}, {"KCJE", "库存金额"}, {"HWBH", "货位编号"}};
  QList<GridColumn> cols;
  double qty = 0, amount = 0;
  // Totals are summed by hand because the footers are fixed texts; they cover the whole result,
  // not just the rows in view.
  for (int i = 0; i < SQL_KCDTB.recordCount(); ++i) {
    qty += SQL_KCDTB.rowAt(i).asDouble(QStringLiteral("KCSL"));
    amount += SQL_KCDTB.rowAt(i).asDouble(QStringLiteral("KCJE"));
  }
  for (const auto& t : titles) {
    GridColumn c;
    c.field = QString::fromLatin1(t[0]);
    c.title = QString::fromUtf8(t[1]);
    c.width = c.field == QLatin1String("MC") ? 160 : 85;
    if (c.field == QLatin1String("BM")) {
      c.footer = FooterValue::Text;
      c.footerText = QStringLiteral("合  计");
    } else if (c.field == QLatin1String("KCSL")) {
      c.footer = FooterValue::Text;
      c.footerText = FormatFloatText(12, Pub_SL_XSW, false, qty);
    } else if (c.field == QLatin1String("KCJE")) {
      c.footer = FooterValue::Text;
      c.footerText = FormatFloatText(12, 2, false, amount);
    }
    cols << c;
  }
  // Extra fields of the query are hidden in the data set as well as left out of the grid, because
  // printing is handed the data set and not the grid.
  for (int i = 0; i < SQL_KCDTB.fieldCount(); ++i) {
    bool shown = false;
    for (const auto& t : titles)
      shown |= SQL_KCDTB.field(i).name.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0;
    if (!shown) SQL_KCDTB.field(i).visible = false;
  }
  for (const char* f : {"SCRQ", "BZQZ"})
    SQL_KCDTB.field(QString::fromLatin1(f)).displayFormat = QStringLiteral("yyyy/mm/dd");
  if (DBGridEh1->dataSet() != &SQL_KCDTB) DBGridEh1->setDataSet(&SQL_KCDTB);
  DBGridEh1->setColumns(cols);
  // The first two columns, goods code and name, stay in place while the rest scrolls.
  DBGridEh1->setFrozenColumns(2);
  DBGridEh1->setFooterVisible(true);
  // Comes after setColumns, which would overwrite the user's layout. The key must match the one
  // ShowColumnSetup gets in the constructor.
  ApplyGridLayout(*DBGridEh1, QStringLiteral("KC009"), QString());
  SQL_KCDTB.first();
  RestoreCursor();
}

}  // namespace jxc
