/*
 * Builds the pricing window on top of a PriceManagerList and carries data between its controls and
 * that object. takeBoxes() copies the boxes into the logic just before a listing or an adjustment,
 * while the text filter is passed on as it is typed. The grid shows and edits the logic's query
 * directly, so edits stay cached there until they are saved. Choosing a category starts a new
 * listing, which first offers to save what is pending; closing stores the percentages and drops
 * the rest.
 */
#include "master/PriceManagerForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "master/CategoryTree.h"
#include "master/ListFilters.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {
// Loading the grid layout and setting up its columns must use the same key, or a changed layout
// would not be found again at the next opening.
const QString kForm = QStringLiteral("FormPriceManager");
const QString kTree = QStringLiteral("BM_SPLB");
}  // namespace

// The logic object is created before the body runs because the body already needs it: the grid is
// given its query and the percentage boxes its settings. Signals are connected after the boxes are
// filled, so that filling them does not set off the handlers.
TFormPriceManager::TFormPriceManager()
    : TMasterWindow("FormPriceManager", "定价管理"),
      m_logic(std::make_unique<PriceManagerList>(this)) {
  tbHZ = AddToolButton(this, ToolBar1, "tbHZ", "汇总[&H]");
  tbPrice = AddToolButton(this, ToolBar1, "tbPrice", "调价[&T]");
  tbSave = AddToolButton(this, ToolBar1, "tbSave", "保存[&S]");
  tbBL = AddToolButton(this, ToolBar1, "tbBL", "表栏[&B]");
  tbExit = AddToolButton(this, ToolBar1, "tbExit", "退出[&E]");
  ToolBar1->addStretch();

  // Base price and the two percentages.
  auto* adjust = new QGroupBox(QStringLiteral("在[基准价格]基础上的调价幅度(%)"), this);
  auto* al = new QGridLayout(adjust);
  ComboBox_Base = new QComboBox(this);
  ComboBox_Base->setObjectName(QStringLiteral("ComboBox_Base"));
  // The index selected here is the one takeBoxes() hands over, in the order of PriceTexts(): 0 is
  // 进价, 1 is 零售价 and 2 is 会员价. The base price therefore starts at 进价 and the conditions below at
  // 零售价.
  PriceManagerList::AddPriceList(ComboBox_Base, 0);
  Edit_LSJ = new QLineEdit(this);
  Edit_LSJ->setObjectName(QStringLiteral("Edit_LSJ"));
  Edit_HYJ = new QLineEdit(this);
  Edit_HYJ->setObjectName(QStringLiteral("Edit_HYJ"));
  auto* clearRow = new QHBoxLayout;
  spClear = AddToolButton(this, clearRow, "spClear", "清空幅度[&C]");
  al->addWidget(new QLabel(QStringLiteral("零售价："), this), 0, 0);
  al->addWidget(Edit_LSJ, 0, 1);
  al->addWidget(new QLabel(QStringLiteral("会员价："), this), 1, 0);
  al->addWidget(Edit_HYJ, 1, 1);
  al->addLayout(clearRow, 2, 1);

  auto* cond = new QGroupBox(QStringLiteral("汇总条件："), this);
  auto* cl = new QGridLayout(cond);
  const char* const ops[] = {"等于", "大于", "小于"};
  // Row i belongs to conditions[i] of the logic, so the order of the operator texts must stay 等于,
  // 大于, 小于.
  for (int i = 0; i < 3; ++i) {
    ComboBox_Price[i] = new QComboBox(this);
    ComboBox_Price[i]->setObjectName(QStringLiteral("ComboBox_Price%1").arg(i + 1));
    PriceManagerList::AddPriceList(ComboBox_Price[i], 1);
    Edit_Value[i] = new QLineEdit(this);
    Edit_Value[i]->setObjectName(QStringLiteral("Edit_Value%1").arg(i + 1));
    cl->addWidget(ComboBox_Price[i], i, 0);
    cl->addWidget(new QLabel(QString::fromUtf8(ops[i]), this), i, 1);
    cl->addWidget(Edit_Value[i], i, 2);
  }

  auto* baseRow = new QHBoxLayout;
  baseRow->addWidget(new QLabel(QStringLiteral("基准价格："), this));
  baseRow->addWidget(ComboBox_Base);
  baseRow->addStretch();
  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("过滤(F1)："), this));
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  FillGoodsFilterItems(ComboBox_FilterItems, false);
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  filter->addWidget(ComboBox_FilterItems);
  filter->addWidget(Edit_FilterContent, 1);

  auto* top = new QHBoxLayout;
  auto* leftTop = new QVBoxLayout;
  leftTop->addLayout(baseRow);
  leftTop->addWidget(adjust);
  top->addLayout(leftTop);
  top->addWidget(cond);
  top->addStretch();

  tv_lb = new QTreeWidget(this);
  tv_lb->setObjectName(QStringLiteral("tv_lb"));
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  QList<GridColumn> cols{ListColumn("BM", "商品编码", 90),   ListColumn("MC", "商品名称", 168),
                         ListColumn("XHGG", "型号规格", 80), ListColumn("SCCJ", "厂家产地", 80),
                         ListColumn("FJTX", "附加特性", 80), ListColumn("PPMC", "品牌", 80),
                         ListColumn("JLDW", "单位", 30)};
  // This runs before the price and flag columns are appended, so it locks just the descriptive
  // columns and leaves the later ones editable.
  for (GridColumn& c : cols) c.readOnly = true;
  for (const auto& [f, t] : {std::pair{"JJ", "进价"}, {"LSJ", "零售价"}, {"HYJ", "会员价"}}) {
    GridColumn c = ListColumn(f, t, 50);
    c.titleColor = kEditableTitleColor;
    cols << c;
  }
  for (const auto& [f, t] : {std::pair{"DZ_FLAG", "打折"}, {"JF_FLAG", "积分"}}) {
    GridColumn c = CheckColumn(f, t, 30);
    c.titleColor = kEditableTitleColor;
    cols << c;
  }
  DBGridEh1->setColumns(cols);
  DBGridEh1->setDataSet(&m_logic->query);
  ApplyInputMethodName(DBGridEh1);
  m_grid = DBGridEh1;

  auto* right = new QWidget(this);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->addLayout(filter);
  rl->addWidget(DBGridEh1, 1);
  auto* split = new QSplitter(this);
  split->addWidget(tv_lb);
  split->addWidget(right);
  // Extra width goes to the grid side; the tree keeps its own.
  split->setStretchFactor(1, 1);
  split->setSizes({200, 900});
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(ToolBar1);
  lay->addLayout(top);
  lay->addWidget(split, 1);

  m_logic->readSettings();
  Edit_LSJ->setText(m_logic->retailPercent);
  Edit_HYJ->setText(m_logic->memberPercent);

  connect(tbHZ, &QPushButton::clicked, this, &TFormPriceManager::tbHZClick);
  connect(tbPrice, &QPushButton::clicked, this, &TFormPriceManager::tbPriceClick);
  connect(tbSave, &QPushButton::clicked, this, &TFormPriceManager::tbSaveClick);
  connect(tbBL, &QPushButton::clicked, this, &TFormPriceManager::tbBLClick);
  connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
  connect(spClear, &QPushButton::clicked, this, &TFormPriceManager::spClearClick);
  // The item is stored before the text is cleared, because clear() emits textChanged when there
  // was text, and that handler filters again with the new item. With an empty box no signal comes,
  // and there is no filter to redo.
  connect(ComboBox_FilterItems, &QComboBox::currentTextChanged, this, [this](const QString& item) {
    m_logic->filterItem = item;
    Edit_FilterContent->clear();
  });
  // Another price choice drops the text filter but does not read the goods again; the condition
  // takes effect at the next listing.
  for (QComboBox* box : ComboBox_Price)
    connect(box, &QComboBox::currentIndexChanged, this, [this] { Edit_FilterContent->clear(); });
  // This narrows the rows already listed, so no new listing is needed while typing.
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_logic->filterText = text;
    m_logic->applyFilter();
  });

  // The tree is filled before currentItemChanged is connected, so that selecting a node during the
  // filling does not start a listing.
  RunReported(this, [this] {
    ApplyGridLayout(*DBGridEh1, kForm, QString());
    FillCategoryTree(tv_lb, QStringLiteral("商品类别"), 2, kTree);
  });
  connect(tv_lb, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { tv_lbChange(current); });
  connect(tv_lb, &QTreeWidget::itemClicked, this, &TFormPriceManager::tv_lbClick);
  // The first listing is started by hand, since the selection made while filling went unheard.
  // Without a current node nothing is listed.
  tv_lbChange(tv_lb->currentItem());
}

TFormPriceManager::~TFormPriceManager() = default;

// Base price, percentages and conditions reach the logic here and not when they are edited, so a
// handler that depends on them has to call this first.
void TFormPriceManager::takeBoxes() {
  m_logic->basePrice = ComboBox_Base->currentIndex();
  m_logic->retailPercent = Edit_LSJ->text();
  m_logic->memberPercent = Edit_HYJ->text();
  for (int i = 0; i < 3; ++i) {
    m_logic->conditions[i].price = ComboBox_Price[i]->currentIndex();
    m_logic->conditions[i].value = Edit_Value[i]->text();
  }
  m_logic->filterItem = ComboBox_FilterItems->currentText();
  m_logic->filterText = Edit_FilterContent->text();
}

// Lists the goods of the selected node. If the user wants the pending changes saved and saving
// fails, the listing is given up, so that the edits stay in the grid; if the user declines, it
// goes on without saving.
void TFormPriceManager::tbHZClick() {
  QTreeWidgetItem* node = tv_lb->currentItem();
  if (!node) return;
  // Changes made to the list shown are offered for saving before it is read again.
  if (m_logic->hasPendingChanges() && AskSaveChanges(this) && !tbSaveClick()) return;
  takeBoxes();
  m_logic->category = TreeNodeKey(node);
  RunReported(this, [this] { m_logic->list(); });
}

// Recomputes prices in the cached rows; they reach the database when the user saves.
void TFormPriceManager::tbPriceClick() {
  takeBoxes();
  RunReported(this, [this] { m_logic->adjust(); });
}

// The result starts as false and turns true through save() alone, so a save that ends in a
// reported error also counts as failed and stops the listing in tbHZClick().
bool TFormPriceManager::tbSaveClick() {
  bool saved = false;
  RunReported(this, [&] { saved = m_logic->save(); });
  return saved;
}

// An empty percentage means that the price is left alone by the next adjustment. Prices already
// recomputed are not taken back.
void TFormPriceManager::spClearClick() {
  Edit_LSJ->clear();
  Edit_HYJ->clear();
}

void TFormPriceManager::tbBLClick() { ShowColumnSetup(*DBGridEh1, kForm, QString(), this); }

void TFormPriceManager::tv_lbChange(QTreeWidgetItem* current) {
  if (current) tbHZClick();
}

// The children of a node are loaded when it is clicked, separately from the listing that a change
// of the current node starts.
void TFormPriceManager::tv_lbClick(QTreeWidgetItem* node) {
  if (!node) return;
  RunReported(this, [&] { LoadTreeChildren(this, tv_lb, TreeNodeKey(node), 2, kTree); });
}

bool TFormPriceManager::windowKey(QWidget* w, QKeyEvent* k) {
  if (k->key() == Qt::Key_F1) {
    Edit_FilterContent->setFocus();
    return true;
  }
  return TMasterWindow::windowKey(w, k);
}

// Takes the percentages from the boxes once more, as they may have been edited since the last
// takeBoxes(). The conditions and the filter are not handed over here. Changes still cached are
// cancelled before the query closes, so whatever is to be kept must be saved earlier.
void TFormPriceManager::closing() {
  m_logic->retailPercent = Edit_LSJ->text();
  m_logic->memberPercent = Edit_HYJ->text();
  m_logic->writeSettings();
  m_logic->query.cancelUpdates();
  m_logic->query.close();
}

}  // namespace jxc
