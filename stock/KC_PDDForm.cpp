/*
 * Adds stocktaking controls to the shared stock document window and forwards their clicks to the
 * StocktakingDocument behind it. The constructor hands that document to the base class, builds a
 * panel with the two ways of generating lines, connects everything, and then lets finishSetup
 * complete the window. The follow lambda switches the controls with the document's state.
 * Generating or searching changes the document first and then calls refreshHeader, so the header
 * shows the new state. The counting sheet and the missed-goods list run as modal dialogs on the
 * current warehouse.
 */
#include "stock/KC_PDDForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "stock/KC_LPMXForm.h"
#include "stock/KC_PdzbbForm.h"

namespace jxc {

namespace {

// Refills the box from scratch with MC as text and BM as data, then selects the entry whose data
// is "%". If there is none, findData returns -1 and the first entry is used instead.
void fillLevelBox(QComboBox* box, const DataSet& ds) {
  box->clear();
  for (int i = 0; i < ds.recordCount(); ++i) {
    const DataRow r = ds.rowAt(i);
    box->addItem(r.asString(QStringLiteral("MC")), r.asString(QStringLiteral("BM")));
  }
  const int all = box->findData(QStringLiteral("%"));
  box->setCurrentIndex(all < 0 ? 0 : all);
}

}  // namespace

// The document created here is always a StocktakingDocument, which is what makes the static_cast
// in stocktake() valid. Passing another kind to the base would break that accessor.
TFormKC_PDD::TFormKC_PDD(QWidget* parent)
    : StockDocForm(std::make_unique<StocktakingDocument>(DM().MainConnection), parent),
      m_categories(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormKC_PDD"));
  auto* panel = new QWidget(this);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  auto* one = new QGroupBox(QStringLiteral("盘点方式一"), panel);
  auto* oneRow = new QHBoxLayout(one);
  btPdzbb = new QPushButton(QStringLiteral("<1> 登记盘点准备表"), one);
  btPdzbb->setObjectName(QStringLiteral("btPdzbb"));
  btGenerate1 = new QPushButton(QStringLiteral("<2> 根据盘点准备表生成盘点单明细"), one);
  btGenerate1->setObjectName(QStringLiteral("btGenerate1"));
  oneRow->addWidget(btPdzbb);
  oneRow->addWidget(btGenerate1);
  auto* two = new QGroupBox(QStringLiteral("盘点方式二"), panel);
  auto* twoRow = new QHBoxLayout(two);
  twoRow->addWidget(new QLabel(QStringLiteral("<1> 商品类别："), two));
  DBLookupComboboxEh_LB = new QComboBox(two);
  DBLookupComboboxEh_LB->setObjectName(QStringLiteral("DBLookupComboboxEh_LB"));
  DBLookupComboboxEh_LB->setMinimumWidth(120);
  twoRow->addWidget(DBLookupComboboxEh_LB);
  twoRow->addWidget(new QLabel(QStringLiteral("货位编号："), two));
  LabeledEdit1 = new QLineEdit(two);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  LabeledEdit1->setMaximumWidth(80);
  twoRow->addWidget(LabeledEdit1);
  CheckBox1 = new QCheckBox(QStringLiteral("含负库存商品"), two);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  twoRow->addWidget(CheckBox1);
  btGenerate2 = new QPushButton(QStringLiteral("<2> 根据库存帐面数据生成盘点单明细"), two);
  btGenerate2->setObjectName(QStringLiteral("btGenerate2"));
  twoRow->addWidget(btGenerate2);
  row->addWidget(one);
  row->addWidget(two);
  auto* side = new QVBoxLayout;
  auto* sel = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("全选"), panel);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("全撤"), panel);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  sbLPSP = new QPushButton(QStringLiteral("漏盘商品[&L]"), panel);
  sbLPSP->setObjectName(QStringLiteral("sbLPSP"));
  sel->addWidget(BitBtn1);
  sel->addWidget(BitBtn2);
  sel->addWidget(sbLPSP);
  side->addLayout(sel);
  CheckBox_Veryfy = new QCheckBox(QStringLiteral("[审核通过]时先验证[帐面数量]是否变化"), panel);
  CheckBox_Veryfy->setObjectName(QStringLiteral("CheckBox_Veryfy"));
  CheckBox_Veryfy->setChecked(true);
  side->addWidget(CheckBox_Veryfy);
  row->addLayout(side);
  row->addStretch();
  // The base class has already built the window's layout, and position 4 counts the items it
  // placed there. A change in the order of the base layout therefore moves this panel.
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) root->insertWidget(4, panel);

  m_categories.setSql(QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"));
  OpenLevelList(m_categories, QStringLiteral("ALL"));
  fillLevelBox(DBLookupComboboxEh_LB, m_categories);
  // Restores the choice that onClosing wrote under the same section and key. With no ini object
  // the box stays unticked, the same result as a missing entry.
  if (Pub_DefaultIni)
    CheckBox1->setChecked(
        Pub_DefaultIni->ReadBool(QStringLiteral("PDD"), QStringLiteral("Show_FKC"), false));

  connect(btPdzbb, &QPushButton::clicked, this, &TFormKC_PDD::btPdzbbClick);
  connect(btGenerate1, &QPushButton::clicked, this, &TFormKC_PDD::btGenerate1Click);
  connect(btGenerate2, &QPushButton::clicked, this, &TFormKC_PDD::btGenerate2Click);
  // Both selection buttons share Choice: 1 comes from select all and 0 from deselect all.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { stocktake().Choice(1); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { stocktake().Choice(0); });
  connect(sbLPSP, &QPushButton::clicked, this, &TFormKC_PDD::sbLPSPClick);
  // The box was ticked before this connection exists, so the document hears of later toggles and
  // not of the initial tick.
  connect(CheckBox_Veryfy, &QCheckBox::toggled, this,
          [this](bool on) { stocktake().setVerifyBook(on); });
  // The generation controls follow the document's state like the header's editors.
  auto follow = [this] {
    // The generating controls need an editable document, while the missed-goods button needs just
    // an open one. It therefore stays usable when an open document can no longer be edited.
    const bool on = stocktake().editable();
    for (QWidget* w :
         std::initializer_list<QWidget*>{btPdzbb, btGenerate1, DBLookupComboboxEh_LB, LabeledEdit1,
                                         CheckBox1, btGenerate2, BitBtn1, BitBtn2})
      w->setEnabled(on);
    sbLPSP->setEnabled(stocktake().isOpen());
  };
  connect(&stocktake(), &Document::stateChanged, this, follow);
  // follow is connected before finishSetup, so state changes raised during setup are seen. The
  // direct call afterwards sets the controls even if no signal came.
  finishSetup();
  follow();
  DBGridEh1->setTitleClickSorts(true);
  DBGridEh1->setToolTip(QString());
}

// Goods code and batch get an ellipsis button in the cell, and FLAG is drawn as a check box. The
// footers of SL and JE are declared as text without a value here, unlike the SPBM footer, which
// carries its fixed caption.
QList<GridColumn> TFormKC_PDD::gridColumns() const {
  QList<GridColumn> cols;
  cols << column("XH", "序号", 40, false);
  GridColumn spbm = column("SPBM", "商品编码", 110, true);
  spbm.editor = ColumnEditor::Ellipsis;
  spbm.footer = FooterValue::Text;
  spbm.footerText = QStringLiteral("合  计");
  cols << spbm;
  cols << column("SPMC", "商品名称", 150, false) << column("XHGG", "型号规格", 90, false)
       << column("SCCJ", "厂家产地", 90, false) << column("FJTX", "附加特性", 80, false)
       << column("JLDW", "单位", 50, false);
  GridColumn ph = column("PH", "批号", 80, true);
  ph.editor = ColumnEditor::Ellipsis;
  cols << ph << column("BZQZ", "保质期至", 90, true) << column("SCRQ", "生产日期", 90, true, false);
  cols << column("ZMSL", "帐面数量", 70, false) << column("SPSL", "实盘数量", 70, true);
  GridColumn sl = column("SL", "盈亏数量", 70, false);
  sl.footer = FooterValue::Text;
  cols << sl << column("DJ", "单价", 70, true);
  GridColumn je = column("JE", "盈亏金额", 90, true);
  je.footer = FooterValue::Text;
  cols << je << column("KCJE", "帐面金额", 90, false) << column("HWBH", "货位编号", 70, false);
  GridColumn flag = column("FLAG", "选择", 40, true);
  flag.editor = ColumnEditor::CheckBox;
  cols << flag;
  return cols;
}

// Saves the negative-stock choice for the next window; without an ini object it is simply not
// kept.
void TFormKC_PDD::onClosing() {
  if (Pub_DefaultIni)
    Pub_DefaultIni->WriteBool(QStringLiteral("PDD"), QStringLiteral("Show_FKC"),
                              CheckBox1->isChecked());
}

// An audited document is searched with argument 0 and the method ends there, leaving cursor and
// header alone. Otherwise the search runs with 1, and the cursor then goes to the counted quantity
// SPSL, the next value to type. A current row of -1 is raised to row 0, and an empty document gets
// no cursor move.
void TFormKC_PDD::searchGoods() {
  StocktakingDocument& d = stocktake();
  if (d.isAudited()) {
    SearchGoods(d.lines, 0);
    return;
  }
  SearchGoods(d.lines, 1);
  const int c = DBGridEh1->columnIndex(QStringLiteral("SPSL"));
  if (c >= 0 && !d.lines.isEmpty()) DBGridEh1->setCurrentCell(std::max(0, d.lines.currentRow()), c);
  refreshHeader();
}

// A true result from CheckCK stops the click, so the sheet is not opened. Otherwise the warehouse
// code and name are taken from the header when the dialog is created.
void TFormKC_PDD::btPdzbbClick() {
  StocktakingDocument& d = stocktake();
  if (d.CheckCK()) return;
  // exec blocks until the sheet is closed, and the unique_ptr then deletes the dialog. Without it
  // each click would leave another dialog alive as a child of this window.
  std::unique_ptr<TFormKC_Pdzbb> w(TFormKC_Pdzbb::CreateForStore(
      this, d.header.asString(QStringLiteral("CKBM")), d.header.asString(QStringLiteral("CKMC"))));
  w->exec();
}

void TFormKC_PDD::btGenerate1Click() {
  stocktake().btGenerate1();
  refreshHeader();
}

// Passes the category code, the location text and the negative-stock choice. Empty category data
// becomes "%", while a code such as "01" goes through unchanged.
void TFormKC_PDD::btGenerate2Click() {
  const QString lb = DBLookupComboboxEh_LB->currentData().toString();
  stocktake().btGenerate2(lb.isEmpty() ? QStringLiteral("%") : lb, LabeledEdit1->text(),
                          CheckBox1->isChecked());
  refreshHeader();
}

// The list compares against a stored document found by its id, so a new document has to be saved
// first. The mode argument 0 selects that comparison; the counting sheet window passes 1.
void TFormKC_PDD::sbLPSPClick() {
  StocktakingDocument& d = stocktake();
  if (!d.isOpen()) return;
  if (d.isNew()) {
    ShowWarning(QStringLiteral("该先保存盘点单！"), QStringLiteral("提示："), this);
    return;
  }
  std::unique_ptr<TFormKC_LPMX> w(
      TFormKC_LPMX::CreateForCheck(this, d.docId(), d.header.asString(QStringLiteral("CKBM")), 0));
  w->exec();
}

}  // namespace jxc
