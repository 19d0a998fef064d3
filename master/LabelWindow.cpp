/*
 * Builds the label and price tag window around one LabelList and turns buttons, hot keys and grid
 * events into calls on it. The constructor creates the widgets, connects them, and only then fills
 * the combo boxes and opens the list, so the filling itself already passes through the connected
 * handlers. The warehouse, category and tick box choices are copied into the list, where the
 * extractions use them. The grid and the navigator share the list's rows with the list itself.
 * Printing runs in a fixed order: save, make the print copy, load the format, bind, then preview
 * or print.
 */
#include "master/LabelWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/CX_CKDJForm.h"
#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// Takes the column by value and returns the changed copy, so it can wrap a ListColumn call
// directly. Only columns left editable get this title colour.
GridColumn blue(GridColumn c) {
  c.titleColor = kEditableTitleColor;
  return c;
}

// Builds the columns in display order. Labels get eleven, with SPTM placed right after SPBM; price
// tags get the same set without SPTM, so ten. Only SPBM, SPTM and SL can be edited, since the
// other columns are set read-only here.
QList<GridColumn> listColumns(bool barcode) {
  GridColumn xh = ListColumn("XH", "序号", 40);
  xh.readOnly = true;
  GridColumn bm = blue(ListColumn("SPBM", "商品编码", 110));
  bm.editor = ColumnEditor::Ellipsis;
  bm.footer = FooterValue::Text;
  bm.footerText = QStringLiteral("合  计");
  GridColumn sl = blue(ListColumn("SL", "打印数量", 70));
  sl.footer = FooterValue::Sum;
  QList<GridColumn> cols{xh, bm};
  if (barcode) cols << blue(ListColumn("SPTM", "商品条码", 120));
  for (const auto& [f, t, w] :
       {std::tuple{"SPMC", "商品名称", 160}, std::tuple{"XHGG", "型号规格", 90},
        std::tuple{"SCCJ", "厂家产地", 100}, std::tuple{"FJTX", "附加特性", 80},
        std::tuple{"JLDW", "单位", 50}}) {
    GridColumn c = ListColumn(f, t, w);
    c.readOnly = true;
    cols << c;
  }
  cols << sl;
  for (const auto& [f, t] : {std::pair{"LSJ", "零售价"}, std::pair{"HYJ", "会员价"}}) {
    GridColumn c = ListColumn(f, t, 70);
    c.readOnly = true;
    cols << c;
  }
  return cols;
}

// Keeps the code in the item data and shows either code and name or the name alone. A row with BM
// 01 and MC Main reads "01  Main" when withCode is set, while the row with code % shows just its
// name. Selections must therefore be looked up with findData and read with currentData, not
// through the visible text.
void fillCombo(QComboBox* box, DataSet& ds, bool withCode) {
  box->clear();
  for (int r = 0; r < ds.recordCount(); ++r) {
    const QString bm = ds.valueAt(r, ds.fieldIndex(QStringLiteral("BM"))).toString();
    const QString mc = ds.valueAt(r, ds.fieldIndex(QStringLiteral("MC"))).toString();
    box->addItem(
        withCode && bm != QLatin1String("%") ? bm + QStringLiteral("  ") + mc.trimmed() : mc, bm);
  }
}

}  // namespace

TLabelWindow::TLabelWindow(LabelKind kind, const char* objectName, const char* caption)
    : TMasterWindow(objectName, caption),
      m_list(std::make_unique<LabelList>(kind, DM().MainConnection)),
      m_warehouses(&DM().MainConnection),
      m_categories(&DM().MainConnection),
      m_hotKeys(&DM().MainConnection) {
  const bool barcode = kind == LabelKind::Barcode;
  m_list->owner = this;
  tbSave = AddToolButton(this, ToolBar1, "tbSave", "保存[&S]");
  tbDelete = AddToolButton(this, ToolBar1, "tbDelete", "删除[&D]");
  tbPrint = AddToolButton(this, ToolBar1, "tbPrint", "打印[&P]");
  tbPrintFormat = AddToolButton(this, ToolBar1, "tbPrintFormat", "格式[&G]");
  // Price tags leave tbGenerate null, and btReference further down as well, so code serving both
  // kinds must test these pointers before using them.
  if (barcode) tbGenerate = AddToolButton(this, ToolBar1, "tbGenerate", "生成[&G]");
  tbSZBL = AddToolButton(this, ToolBar1, "tbSZBL", "表栏[&B]");
  tbHotKey = AddToolButton(this, ToolBar1, "tbHotKey", "热键[&H]");
  tbExit = AddToolButton(this, ToolBar1, "tbExit", "退出[&E]");
  ToolBar1->addStretch();

  auto* conditions = new QHBoxLayout;
  conditions->addWidget(new QLabel(QStringLiteral("仓库："), this));
  ComboBox_CK = new QComboBox(this);
  ComboBox_CK->setObjectName(QStringLiteral("ComboBox_CK"));
  ComboBox_CK->setMinimumWidth(150);
  conditions->addWidget(ComboBox_CK);
  conditions->addWidget(new QLabel(QStringLiteral("商品类别："), this));
  ComboBox_LB = new QComboBox(this);
  ComboBox_LB->setObjectName(QStringLiteral("ComboBox_LB"));
  ComboBox_LB->setMinimumWidth(150);
  conditions->addWidget(ComboBox_LB);
  CheckBox1 =
      new QCheckBox(barcode ? QStringLiteral("仅提取没有条码(即值为空)或条码是以20开头的商品")
                            : QStringLiteral("库存数量大于零"),
                    this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  conditions->addWidget(CheckBox1);
  btGenerate =
      AddToolButton(this, conditions, "btGenerate",
                    barcode ? "根据条件从库存中提取商品[&T]" : "根据条件从库存中提取商品[&K]");
  if (barcode)
    btReference = AddToolButton(this, conditions, "btReference", "从[采购入库单]中提取商品[&K]");
  conditions->addStretch();
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataSet(&m_list->rows);
  conditions->addWidget(DBNavigator1);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片) "));
  DBGridEh1->setColumns(listColumns(barcode));
  DBGridEh1->setFooterVisible(true);
  DBGridEh1->setDataSet(&m_list->rows);
  // The button in the code cell opens the same picker as the ChooseGoods hot key; both end in
  // DBGridEh1Columns1EditButtonClick.
  DBGridEh1->setEllipsisHandler([this](DataGrid&, int) { DBGridEh1Columns1EditButtonClick(); });
  DBNavigator1->setGrid(DBGridEh1, QStringLiteral("SPBM"));
  m_grid = DBGridEh1;

  auto* v = new QVBoxLayout(this);
  v->addLayout(ToolBar1);
  v->addLayout(conditions);
  v->addWidget(DBGridEh1, 1);

  connect(tbSave, &QPushButton::clicked, this, &TLabelWindow::tbSaveClick);
  connect(tbDelete, &QPushButton::clicked, this, &TLabelWindow::tbDeleteClick);
  connect(tbPrint, &QPushButton::clicked, this, [this] { tbPrintClick(); });
  connect(tbPrintFormat, &QPushButton::clicked, this, &TLabelWindow::tbPrintFormatClick);
  connect(tbSZBL, &QPushButton::clicked, this,
          [this] { ShowColumnSetup(*DBGridEh1, m_list->shortName(), QString(), this); });
  connect(tbHotKey, &QPushButton::clicked, this,
          [this] { DefineHotKeys(DM().MainConnection, m_list->shortName(), &m_hotKeys, this); });
  connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
  connect(btGenerate, &QPushButton::clicked, this, &TLabelWindow::btGenerateClick);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { DBGridEh1DblClick(); });
  connect(ComboBox_CK, &QComboBox::currentIndexChanged, this,
          [this] { m_list->warehouse = ComboBox_CK->currentData().toString(); });
  // Clearing the box leaves no current item, so currentData gives an empty string. That is
  // replaced by %, the category the list starts with, and the list never receives an empty
  // category from here.
  connect(ComboBox_LB, &QComboBox::currentIndexChanged, this, [this] {
    m_list->category = ComboBox_LB->currentData().toString();
    if (m_list->category.isEmpty()) m_list->category = QStringLiteral("%");
  });
  // One tick box drives both flags, because each kind of list has its own meaning for it:
  // limitBarcodes for labels, stockOnly for price tags.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
    m_list->limitBarcodes = on;
    m_list->stockOnly = on;
  });

  RunReported(this, [&] {
    ApplyGridLayout(*DBGridEh1, m_list->shortName(), QString());
    GetPrintFormat();
    LoadHotKeys(m_list->shortName(), m_hotKeys);
    OpenWarehouses(m_warehouses, QString());
    fillCombo(ComboBox_CK, m_warehouses, true);
    // findData gives -1 when the default warehouse is not among the items, and qMax turns that
    // into the first one. With an empty box the index stays -1 and the warehouse below becomes an
    // empty string.
    ComboBox_CK->setCurrentIndex(qMax(0, ComboBox_CK->findData(Pub_MRCK)));
    // Read explicitly because setCurrentIndex emits nothing when the index is already the wanted
    // one, so the connected handler cannot be relied on here.
    m_list->warehouse = ComboBox_CK->currentData().toString();
    m_categories.setSql(QStringLiteral("select * from BM_SPLB where QY_FLAG='T'  order by BM"));
    OpenLevelList(m_categories, QStringLiteral("ALL"));
    fillCombo(ComboBox_LB, m_categories, false);
    ComboBox_LB->setCurrentIndex(qMax(0, ComboBox_LB->findData(QStringLiteral("%"))));
    // Price tags always start ticked. Labels take the value last stored by closing(), and start
    // ticked when there is no ini file or no stored value.
    const bool tick =
        !barcode || !Pub_DefaultIni ||
        Pub_DefaultIni->ReadBool(QStringLiteral("SPTM"), QStringLiteral("Limit"), true);
    CheckBox1->setChecked(tick);
    // A new check box is unticked, so setChecked(false) changes nothing and toggled is not
    // emitted. Without this line a stored false would leave both flags at their initial true while
    // the box shows no tick.
    m_list->limitBarcodes = m_list->stockOnly = tick;
    m_list->open();
  });
  DBGridEh1->setCurrentCell(0, DBGridEh1->columnIndex(QStringLiteral("SPBM")));
}

TLabelWindow::~TLabelWindow() = default;

// Stores the tick for labels only, under the same section and key the constructor reads.
void TLabelWindow::closing() {
  if (m_list->isBarcode() && Pub_DefaultIni)
    Pub_DefaultIni->WriteBool(QStringLiteral("SPTM"), QStringLiteral("Limit"),
                              CheckBox1->isChecked());
}

// Returning true means the key has been dealt with. Hot keys are looked up first, so one defined
// on Insert or Ctrl+Delete still runs its command inside the grid. After that, Insert and
// Ctrl+Delete are swallowed in the grid and its child widgets, while Delete without Ctrl goes on
// to the base class.
bool TLabelWindow::windowKey(QWidget* receiver, QKeyEvent* k) {
  const int command = FindHotKey(k, m_hotKeys);
  if (command != 0) {
    runCommand(command);
    return true;
  }
  const bool inGrid = DBGridEh1 == receiver || DBGridEh1->isAncestorOf(receiver);
  if (inGrid && (k->key() == Qt::Key_Insert ||
                 (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))))
    return true;  // rows are added and removed through the list's own buttons and keys
  if (k->key() == Qt::Key_Escape) return false;  // Esc does not close this window
  return TMasterWindow::windowKey(receiver, k);
}

// Commands not listed here do nothing, yet windowKey still reports their key as handled.
void TLabelWindow::runCommand(int command) {
  DataSet& rows = m_list->rows;
  switch (command) {
    case hk::ChooseGoods:
      DBGridEh1->setFocus();
      // currentRow can be negative when there is no current row; the cursor then goes to row 0.
      DBGridEh1->setCurrentCell(qMax(0, rows.currentRow()),
                                DBGridEh1->columnIndex(QStringLiteral("SPBM")));
      DBGridEh1Columns1EditButtonClick();
      return;
    case hk::GoodsPicture:
      DBGridEh1DblClick();
      return;
    case hk::SearchGoods:
      SearchGoods(rows, 0);
      return;
    case hk::PrintFormatSetup:
      tbPrintFormatClick();
      return;
    case hk::DeleteLine:
      if (rows.isOpen() && !rows.isEmpty() && !rows.bof())
        RunReported(this, [&] { rows.deleteRecord(); });
      return;
    default:
      return;
  }
}

void TLabelWindow::tbSaveClick() {
  RunReported(this, [this] { m_list->save(false); });
}

void TLabelWindow::tbDeleteClick() {
  RunReported(this, [this] { m_list->deleteAll(); });
}

// Both values are reset before the lookup, so a format found earlier cannot survive a lookup that
// finds none. An empty m_printFile is what tbPrintClick tests for.
void TLabelWindow::GetPrintFormat() {
  m_printFile.clear();
  m_preview = false;
  ResolveDocPrintFormat(m_printFile, m_preview, m_list->shortName());
}

// The format is resolved again after the setup, so the next print uses what was chosen there.
void TLabelWindow::tbPrintFormatClick() {
  ShowPrintFormatSetup(QStringLiteral("DJ"), m_list->shortName(), this);
  RunReported(this, [this] { GetPrintFormat(); });
}

// The result stays -1 when saving is refused, no format file is known or the file does not load.
// Once the report is bound it becomes the size of the print copy, for preview and print alike:
// rows with SL 3, 0 and 2 give 5.
int TLabelWindow::tbPrintClick() {
  int labels = -1;
  RunReported(this, [&] {
    // Saving comes first because it posts the current edit and renumbers XH; the copy made below
    // then matches the stored list.
    if (!m_list->save(true)) return;
    if (m_printFile.isEmpty()) {
      ShowWarning(QStringLiteral("没有找到[%1]的打印格式文件！").arg(windowTitle()), kTitle, this);
      return;
    }
    DataSet copy;
    const int n = m_list->fillPrintCopy(copy);
    Report report;
    if (!report.loadFromFile(m_printFile)) return;
    ReportBinding b;
    // The binding holds a pointer to copy, not its rows. copy is declared before report and
    // therefore outlives it; keep that order.
    b.header = &copy;
    b.title = windowTitle();
    BindReportValues(report, b);
    labels = n;
    if (m_preview) {
      report.showPreview(this);
      return;
    }
    if (report.print(QString(), 1)) ShowBox(this, QStringLiteral("打印完成！"), kTitle);
  });
  return labels;
}

// The count returned by the extraction is not used here; the list shows its own refusals through
// owner.
void TLabelWindow::btGenerateClick() {
  RunReported(this, [this] {
    if (m_list->isBarcode())
      m_list->extractFromStock();
    else
      m_list->extractFromGoods();
  });
}

// A cancelled picker or an empty choice leaves the list untouched.
void TLabelWindow::DBGridEh1Columns1EditButtonClick() {
  QStringList codes;
  if (!ChooseGoods(codes) || codes.isEmpty()) return;
  RunReported(this, [&] { m_list->enterChosen(codes); });
}

// Needs a current row, as the goods code is read from it.
void TLabelWindow::DBGridEh1DblClick() {
  DataSet& rows = m_list->rows;
  if (!rows.isOpen() || rows.currentRow() < 0) return;
  ShowGoodsPicture(rows.asString(QStringLiteral("SPBM")), QString());
}

}  // namespace jxc
