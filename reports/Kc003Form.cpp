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
#include "master/BLL_1.h"
#include "reports/ReportForm.h"

namespace jxc {

namespace {

QToolButton* Button(QToolBar* bar, const char* name, const QString& text) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(b);
  return b;
}

void RestoreCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

TStockAlarmFrame::TStockAlarmFrame(const QString& objectName, const QString& caption,
                                   QWidget* parent)
    : QWidget(parent), SQL_BM_CK(&DM().MainConnection) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  tbHZ = Button(bar, "tbHZ", QStringLiteral("汇总[&H]"));
  tbDC = Button(bar, "tbDC", QStringLiteral("导出[&O]"));
  tbPrint = Button(bar, "tbPrint", QStringLiteral("打印[&P]"));
  tbBL = Button(bar, "tbSZBL", QStringLiteral("表栏[&B]"));
  tbExit = Button(bar, "tbExit", QStringLiteral("退出[&E]"));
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

QString TStockAlarmFrame::currentCategory() const {
  const QString k = tv_lb->currentItem() ? TreeNodeKey(tv_lb->currentItem()) : QString();
  return k.isEmpty() || k == QLatin1String("*") ? QStringLiteral("%") : k;
}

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

// ---- stock alarm ----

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
    if (!item || item->childCount() > 0) return;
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
    DataSet::DisableControls off(SQL_ZB);
    SQL_ZB.open(StockAlarmSql(CodeBoxKey(DBLookupComboBox_ck), CategoryCode, kind));
  } catch (const DbError& e) {
    SQL_ZB.close();
    RestoreCursor();
    ShowFailure(QStringLiteral("汇总"), e.text(), this);
    return;
  }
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
    c.visible = c.field != QLatin1String("TM");
    cols << c;
  }
  for (int i = 0; i < SQL_ZB.fieldCount(); ++i) {
    bool shown = false;
    for (const auto& t : titles)
      shown |= SQL_ZB.field(i).name.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0;
    if (!shown) SQL_ZB.field(i).visible = false;
  }
  if (DBGridEh1->dataSet() != &SQL_ZB) DBGridEh1->setDataSet(&SQL_ZB);
  DBGridEh1->setColumns(cols);
  ApplyGridLayout(*DBGridEh1, QStringLiteral("FormKc003"), QString());
  RestoreCursor();
}

// ---- shelf-life alarm ----

TFormKc009::TFormKc009(QWidget* parent, bool autoRun)
    : TStockAlarmFrame(QStringLiteral("FormKc009"), QStringLiteral("商品保质期报警表"), parent),
      SQL_KCDTB(&DM().MainConnection),
      AutoRun(autoRun) {
  tbBL->setObjectName(QStringLiteral("ToolButton1"));
  CheckBox1 = new QCheckBox(QStringLiteral("限制离过期天数<="), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  Edit1 = new QLineEdit(QString::number(Pub_BJ_DATE), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaximumWidth(60);
  rb1 = new QRadioButton(QStringLiteral("未过期商品"), this);
  rb1->setObjectName(QStringLiteral("rb1"));
  rb2 = new QRadioButton(QStringLiteral("已过期商品"), this);
  rb2->setObjectName(QStringLiteral("rb2"));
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
    if (!item || item->childCount() > 0) return;
    FlagGuard fillingGuard(m_filling, true);
    try {
      const QueryResult r = DM().MainConnection.query(
          QStringLiteral("select BM,MC from BM_SPLB where FL=? order by BM"), {CategoryCode});
      for (const QVariantList& row : r.rows) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, row.value(0).toString() + QLatin1Char('.') + row.value(1).toString());
        child->setData(0, Qt::UserRole, row.value(0).toString());
      }
      item->setExpanded(true);
    } catch (const DbError& e) {
      ShowFailure(QStringLiteral("读取类别"), e.text(), this);
    }
  });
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
  if (AutoRun) tbHZClick();
}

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
  if (!ShelfLifeSql(DM().MainConnection.dialect(), r, &sql, &args, &title, &error)) {
    ShowBox(this, error, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
    return;
  }
  PrintTitle = title;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    DataSet::DisableControls off(SQL_KCDTB);
    SQL_KCDTB.open(sql, args);
  } catch (const DbError& e) {
    SQL_KCDTB.close();
    RestoreCursor();
    ShowFailure(QStringLiteral("汇总"), e.text(), this);
    return;
  }
  const char* titles[][2] = {{"BM", "商品编码"},   {"MC", "商品名称"},   {"XHGG", "型号规格"},
                             {"SCCJ", "厂家产地"}, {"PH", "批号"},       {"SCRQ", "生产日期"},
                             {"BZQZ", "保质期至"}, {"JLDW", "单位"},     {"KCSL", "数量"},
                             {"CBJJ", "成本均价"}, {"KCJE", "库存金额"}, {"HWBH", "货位编号"}};
  QList<GridColumn> cols;
  double qty = 0, amount = 0;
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
  DBGridEh1->setFrozenColumns(2);
  DBGridEh1->setFooterVisible(true);
  ApplyGridLayout(*DBGridEh1, QStringLiteral("KC009"), QString());
  SQL_KCDTB.first();
  RestoreCursor();
}

}  // namespace jxc
