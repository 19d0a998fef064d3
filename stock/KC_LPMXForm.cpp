/*
 * Builds a dialog whose grid stays unfilled until the user asks for the summary. The constructor
 * loads the category list and binds the grid to SQL_LP without opening it. The summary button then
 * runs OpenMissedGoods on SQL_LP with the document, warehouse and mode fixed at creation plus the
 * two filters read at that moment. Export and print work from the same data set, so they output
 * the result of the last summary and do nothing before the first one.
 */
#include "stock/KC_LPMXForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "stock/StocktakeSheet.h"

namespace jxc {

namespace {

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

// The caller takes the returned dialog and deletes it. The owner passed in is its Qt parent as
// well, and deleting the dialog first is fine because a QObject removes itself from its parent.
TFormKC_LPMX* TFormKC_LPMX::CreateForCheck(QWidget* owner, const QString& docId,
                                           const QString& warehouse, int mode) {
  return new TFormKC_LPMX(owner, docId, warehouse, mode);
}

TFormKC_LPMX::TFormKC_LPMX(QWidget* owner, const QString& docId, const QString& warehouse, int mode)
    : QDialog(owner),
      SQL_LP(&DM().MainConnection),
      m_categories(&DM().MainConnection),
      m_docId(docId),
      m_warehouse(warehouse),
      m_mode(mode) {
  setObjectName(QStringLiteral("FormKC_LPMX"));
  setWindowTitle(QStringLiteral("漏盘商品明细表"));
  resize(960, 560);
  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  tbHZ = toolButton(this, QStringLiteral("tbHZ"), QStringLiteral("汇总[&H]"));
  tbDC = toolButton(this, QStringLiteral("tbDC"), QStringLiteral("导出[&O]"));
  tbPrint = toolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
  tbExit = toolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
  for (QToolButton* b : {tbHZ, tbDC, tbPrint, tbExit}) bar->addWidget(b);
  bar->addSpacing(24);
  bar->addWidget(new QLabel(QStringLiteral("商品类别："), this));
  DBLookupComboboxEh_LB = new QComboBox(this);
  DBLookupComboboxEh_LB->setObjectName(QStringLiteral("DBLookupComboboxEh_LB"));
  DBLookupComboboxEh_LB->setMinimumWidth(140);
  bar->addWidget(DBLookupComboboxEh_LB);
  bar->addWidget(new QLabel(QStringLiteral("货位编号："), this));
  LabeledEdit1 = new QLineEdit(this);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  LabeledEdit1->setMaximumWidth(90);
  bar->addWidget(LabeledEdit1);
  bar->addStretch();
  root->addLayout(bar);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  root->addWidget(DBGridEh1, 1);

  // Categories whose QY_FLAG is not 'T' are left out, and ordering by BM fixes the order of the
  // combo entries.
  m_categories.setSql(QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"));
  OpenLevelList(m_categories, QStringLiteral("ALL"));
  for (int i = 0; i < m_categories.recordCount(); ++i) {
    const DataRow r = m_categories.rowAt(i);
    // The name MC is what the user sees. The code BM travels as item data and is what tbHZClick
    // reads back.
    DBLookupComboboxEh_LB->addItem(r.asString(QStringLiteral("MC")),
                                   r.asString(QStringLiteral("BM")));
  }
  // findData gives -1 when no entry carries "%", and max turns that into 0. With "%" at index 2
  // the box starts there, without it the first entry is chosen.
  DBLookupComboboxEh_LB->setCurrentIndex(
      std::max(0, DBLookupComboboxEh_LB->findData(QStringLiteral("%"))));

  QList<GridColumn> cols;
  for (const auto& [f, t] :
       {std::pair{"BM", "商品编码"}, std::pair{"MC", "商品名称"}, std::pair{"XHGG", "型号规格"},
        std::pair{"SCCJ", "厂家产地"}, std::pair{"FJTX", "附加特性"}, std::pair{"JLDW", "单位"},
        std::pair{"KCSL", "库存数量"}, std::pair{"CBJJ", "成本均价"}, std::pair{"KCJE", "库存金额"},
        std::pair{"HWBH", "货位编号"}}) {
    GridColumn c;
    c.field = QString::fromLatin1(f);
    c.title = QString::fromUtf8(t);
    c.width = 90;
    c.readOnly = true;
    cols << c;
  }
  DBGridEh1->setColumns(cols);
  DBGridEh1->setDataSet(&SQL_LP);
  connect(tbHZ, &QToolButton::clicked, this, &TFormKC_LPMX::tbHZClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormKC_LPMX::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormKC_LPMX::tbPrintClick);
  connect(tbExit, &QToolButton::clicked, this, &QDialog::close);
}

// Filters are read at click time, so changing one has no effect on the grid until the next click.
// A box without a selection yields empty data, which is replaced by "%".
void TFormKC_LPMX::tbHZClick() {
  const QString lb = DBLookupComboboxEh_LB->currentData().toString();
  OpenMissedGoods(SQL_LP, m_mode, m_docId, m_warehouse, lb.isEmpty() ? QStringLiteral("%") : lb,
                  LabeledEdit1->text());
  // Formats and layout are applied again after each query, since they work on the data set that
  // has just been reloaded.
  ApplyDecimalFormats(SQL_LP);
  ApplyGridLayout(*DBGridEh1, QString(), QString());
}

// The title, also used as the heading of the printout, comes from the window so that screen and
// output agree.
void TFormKC_LPMX::tbDCClick() {
  if (SQL_LP.isOpen())
    ExportToExcel(*DBGridEh1, &SQL_LP, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormKC_LPMX::tbPrintClick() {
  if (SQL_LP.isOpen())
    QuickPrintTable(windowTitle(), QString(),
                    QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
                    &SQL_LP, 9, false, 0, 0, this);
}

}  // namespace jxc
