/*
 * Shows the partners of one kind in a grid with a filter and paging, and binds detail tabs to the
 * same query. A radio button sets the kind in the PartnerList, swaps the matching tab in and
 * reloads through ShowWldwInfo(), which paging and the filter use too. If the reload fails,
 * RB1Click() puts kind, button and tabs back to what is still listed. The logic object holds the
 * data, the settings and both the requested and the listed kind; the window keeps m_switching,
 * which silences the radio buttons while code moves them. Settings are read at the end of
 * construction and written in closing().
 */
#include "master/ZL_WLDWForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/app/NumericFields.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "master/ImportDataForm.h"
#include "master/ListFilters.h"
#include "master/MasterLists.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

// The stored layout is applied and the column setup opened under this same key; if the two
// differed, a changed setup would not be found again.
const QString kForm = QStringLiteral("FormZL_WLDW");

// Builds the full column list, including hidden columns for fields that are edited in the detail
// tabs. The order here is the starting order, before ApplyGridLayout() runs in the constructor.
QList<GridColumn> partnerColumns() {
  auto hidden = [](const char* f, const char* t) {
    GridColumn c = ListColumn(f, t, 80);
    c.visible = false;
    return c;
  };
  // The two balances start read-only; the constructor later sets the balance fields again
  // according to isAdmin().
  GridColumn ys = ListColumn("YINSYE", "应收账款", 60);
  ys.readOnly = true;
  GridColumn yf = ListColumn("YINFYE", "应付账款", 60);
  yf.readOnly = true;
  GridColumn rq = ListColumn("DJRQ", "登记日期", 80);
  rq.editor = ColumnEditor::Date;
  return {ListColumn("BM", "编码", 80),
          ListColumn("MC", "名称", 196),
          ListColumn("DZ", "地址", 196),
          ListColumn("DH", "电话", 100),
          ListColumn("SJ", "手机", 100),
          ListColumn("CZ", "传真", 100),
          ListColumn("EMAIL", "邮箱", 100),
          ys,
          yf,
          rq,
          hidden("DWLX", "单位类型"),
          ListColumn("JP", "简拼", 80),
          CheckColumn("QY_FLAG", "启用", 44),
          hidden("XB", "性别"),
          hidden("SR", "生日"),
          hidden("SFZ", "身份证"),
          hidden("LXR", "联系人"),
          hidden("LLR", "联络人"),
          hidden("XQAH", "兴趣爱好"),
          hidden("DWZY", "单位职业"),
          hidden("NSBH", "纳税编号"),
          hidden("ZYYW", "主营业务"),
          hidden("KHYH", "开户银行"),
          hidden("YHZH", "银行帐号"),
          hidden("WEBSITE", "网址"),
          hidden("SYZK", "适用折扣"),
          hidden("BZ", "备注")};
}

// Makes a line edit for a detail tab. The length limit stops longer input at the keyboard, and the
// parent page owns the widget.
QLineEdit* detailEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  ApplyInputMethodName(e);
  return e;
}

}  // namespace

// The order matters from the binder onwards: it must exist before buildTabs(), which binds the
// editors to it, and buildTabs() must run before openHandlers(), because it connects the signal
// that fills the handler box. Settings are read after the signals are connected, and the first
// list is loaded last, when the controls it touches exist.
TFormZL_WLDW::TFormZL_WLDW()
    : TMasterWindow("FormZL_WLDW", "往来单位"), m_logic(std::make_unique<PartnerList>(this)) {
  tbSave = AddToolButton(this, ToolBar1, "tbSave", "保存[&S]");
  tbImport = AddToolButton(this, ToolBar1, "tbImport", "导入[&I]");
  tbDC = AddToolButton(this, ToolBar1, "tbDC", "导出[&O]");
  tbPrint = AddToolButton(this, ToolBar1, "tbPrint", "打印[&P]");
  tbJP = AddToolButton(this, ToolBar1, "tbJP", "简拼[&J]");
  tbBL = AddToolButton(this, ToolBar1, "tbBL", "表栏[&B]");
  tbExit = AddToolButton(this, ToolBar1, "tbExit", "退出[&E]");
  ToolBar1->addStretch();

  auto* filter = new QHBoxLayout;
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataSet(&m_logic->query);
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  FillPartnerFilterItems(ComboBox_FilterItems, 0);
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  RB1 = new QRadioButton(QStringLiteral("供货商"), this);
  RB1->setObjectName(QStringLiteral("RB1"));
  RB2 = new QRadioButton(QStringLiteral("VIP会员"), this);
  RB2->setObjectName(QStringLiteral("RB2"));
  RB3 = new QRadioButton(QStringLiteral("普通客户"), this);
  RB3->setObjectName(QStringLiteral("RB3"));
  auto* kinds = new QButtonGroup(this);
  for (QRadioButton* b : {RB1, RB2, RB3}) kinds->addButton(b);
  filter->addWidget(DBNavigator1);
  filter->addWidget(new QLabel(QStringLiteral("过滤："), this));
  filter->addWidget(ComboBox_FilterItems);
  filter->addWidget(Edit_FilterContent, 1);
  filter->addWidget(RB1);
  filter->addWidget(RB2);
  filter->addWidget(RB3);

  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("Ctrl+C 复制 ；Ctrl+V 粘贴"));
  DBGrid1->setColumns(partnerColumns());
  DBGrid1->setDataSet(&m_logic->query);
  // A row is grey unless its flag is exactly "T", so an empty flag counts as not enabled.
  DBGrid1->setGreyRows(
      [](const DataRow& r) { return r.asString(QStringLiteral("QY_FLAG")) != QLatin1String("T"); });
  ApplyInputMethodName(DBGrid1);
  m_grid = DBGrid1;

  m_binder = new FieldBinder(m_logic->query, this);
  buildTabs();

  auto* bottom = new QHBoxLayout;
  Panel_Page = new TPagingFooter(this);
  Panel_Page->Edit_PageSize->setToolTip(QStringLiteral("值为[0]时不分页"));
  CheckBox1 = new QCheckBox(QStringLiteral("显示合计"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("显示更多属性"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  bottom->addWidget(Panel_Page, 1);
  bottom->addWidget(CheckBox1);
  bottom->addWidget(CheckBox2);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(ToolBar1);
  lay->addLayout(filter);
  lay->addWidget(DBGrid1, 3);
  lay->addWidget(PageControl1, 2);
  lay->addLayout(bottom);

  connect(tbSave, &QPushButton::clicked, this, &TFormZL_WLDW::tbSaveClick);
  connect(tbImport, &QPushButton::clicked, this, &TFormZL_WLDW::tbImportClick);
  connect(tbDC, &QPushButton::clicked, this, &TFormZL_WLDW::tbDCClick);
  connect(tbPrint, &QPushButton::clicked, this, &TFormZL_WLDW::tbPrintClick);
  connect(tbJP, &QPushButton::clicked, this, &TFormZL_WLDW::tbJPClick);
  connect(tbBL, &QPushButton::clicked, this, &TFormZL_WLDW::tbBLClick);
  connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
  // Also runs during construction when the stored setting is on. No list is loaded at that point,
  // which is why applyFooter() asks whether the query is open before it fetches.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
    m_logic->showSum = on;
    applyFooter();
  });
  connect(CheckBox2, &QCheckBox::toggled, this, &TFormZL_WLDW::CheckBox2Click);
  // The callback stores the wanted page first, because ShowWldwInfo() takes no page argument and
  // the logic works from pages.page.
  WireListFilterAndPaging(this, ComboBox_FilterItems, Edit_FilterContent, Panel_Page,
                          m_logic->filterItem, m_logic->filterText, m_logic->pages,
                          [this](int page) {
                            m_logic->pages.page = page;
                            ShowWldwInfo();
                          });
  // Moving from one button to another emits toggled twice, once for the button going off and once
  // for the one coming on. Only the second may load a list, and none while m_switching shows that
  // the code itself moved the button.
  for (QRadioButton* b : {RB1, RB2, RB3})
    connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
      if (on && !m_switching) RB1Click(b);
    });

  m_logic->readSettings();
  CheckBox1->setChecked(m_logic->showSum);
  CheckBox2->setChecked(m_logic->moreProperty);
  // Set directly as well, because a check box that starts unchecked emits no toggled signal when
  // the stored value is false, and the tabs would then stay visible.
  PageControl1->setVisible(m_logic->moreProperty);
  Panel_Page->show(m_logic->pages);
  RunReported(this, [this] {
    ApplyGridLayout(*DBGrid1, kForm, QString());
    m_logic->openHandlers();
  });
  // Balances are corrected by the built-in administrator only.
  SetColumnsReadOnly(*DBGrid1, PartnerList::BalanceFields(), !isAdmin(), QColor());
  // The rights grey out suppliers and members; ordinary customers have no such switch here.
  RB1->setEnabled(m_logic->supplierAllowed());
  RB2->setEnabled(m_logic->memberAllowed());
  const QString first = m_logic->firstKind();
  // Selecting the button is silent under m_switching, so the first list has to be loaded by the
  // explicit RB1Click() call that follows.
  selectKindButton(first);
  RB1Click(first == QLatin1String("1") ? RB1 : first == QLatin1String("2") ? RB2 : RB3);
}

TFormZL_WLDW::~TFormZL_WLDW() = default;

// Builds the four detail pages and binds their editors to fields of the partner query, so they
// edit the row under the grid's cursor. The handler box is the exception: it is created here but
// bound when the handler list arrives.
void TFormZL_WLDW::buildTabs() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* f1 = new QFormLayout(TabSheet1);
  // Adds a labelled line edit and binds it in one step. Labels are Chinese and need fromUtf8;
  // object and field names are plain ASCII.
  auto add = [this](QFormLayout* f, QWidget* page, const char* label, const char* name,
                    const char* field, int len) {
    QLineEdit* e = detailEdit(page, name, len);
    f->addRow(QString::fromUtf8(label), e);
    m_binder->bind(e, QString::fromLatin1(field));
    return e;
  };
  add(f1, TabSheet1, "税号：", "DBEdit_NSBH", "NSBH", 50);
  add(f1, TabSheet1, "该企业联系人：", "DBEdit_LXR", "LXR", 20);
  add(f1, TabSheet1, "开户银行：", "DBEdit_KHYH", "KHYH", 50);
  add(f1, TabSheet1, "银行帐号：", "DBEdit_YHZH", "YHZH", 30);
  add(f1, TabSheet1, "网址：", "DBEdit_WEBSITE", "WEBSITE", 50);
  // Left unbound for now, since its choices come from the handlers data set; the dataReset
  // connection at the end of this method binds it.
  auto* llr = new QComboBox(TabSheet1);
  llr->setObjectName(QStringLiteral("DBLookupComboBox_LLR"));
  f1->addRow(QStringLiteral("本单位联络人："), llr);
  add(f1, TabSheet1, "经营范围：", "DBEdit_ZYYW", "ZYYW", 100);

  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  auto* f2 = new QFormLayout(TabSheet2);
  add(f2, TabSheet2, "单位职业：", "DBEdit_DWZY", "DWZY", 50);
  add(f2, TabSheet2, "兴趣爱好：", "DBEdit_XQAH", "XQAH", 50);
  auto* xb = new QComboBox(TabSheet2);
  xb->setObjectName(QStringLiteral("DBComboBox_XB"));
  f2->addRow(QStringLiteral("性别："), xb);
  // Stored value and shown text are the same character, so the field holds 男 or 女 itself.
  m_binder->bind(
      xb, QStringLiteral("XB"),
      {{QStringLiteral("男"), QStringLiteral("男")}, {QStringLiteral("女"), QStringLiteral("女")}});
  auto* sr = new QWidget(TabSheet2);
  auto* srl = new QHBoxLayout(sr);
  srl->setContentsMargins(0, 0, 0, 0);
  // The birthday is plain text, not a date editor, because the hint beside it lets the form of the
  // text carry the calendar: 0815 means a lunar date and 08-15 a solar one. A date type would lose
  // that difference.
  QLineEdit* srEdit = detailEdit(sr, "DBEdit_SR", 10);
  m_binder->bind(srEdit, QStringLiteral("SR"));
  srl->addWidget(srEdit);
  srl->addWidget(new QLabel(QStringLiteral("(生日格式：月月日日=>阴历；月月-日日=>阳历)"), sr));
  f2->addRow(QStringLiteral("生日："), sr);
  add(f2, TabSheet2, "身份证号：", "DBEdit_SFZ", "SFZ", 20);

  TabSheet3 = new QWidget(PageControl1);
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  auto* l3 = new QVBoxLayout(TabSheet3);
  auto* bz = new QPlainTextEdit(TabSheet3);
  bz->setObjectName(QStringLiteral("DBMemo_BZ"));
  ApplyInputMethodName(bz);
  m_binder->bind(bz, QStringLiteral("BZ"));
  l3->addWidget(bz);

  TabSheet4 = new QWidget(PageControl1);
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  auto* l4 = new QVBoxLayout(TabSheet4);
  l4->addWidget(NewMemoPanel(
      TabSheet4, "Memo_Help",
      {QStringLiteral(
           "1、点击上方导航条的[+]增加一行，点击[-]删除当前行；修改后点击[保存]才写入数据库。"),
       QStringLiteral("2、[编码]是往来单位的唯一标识，最长15位，新增时自动生成：第一位是单位类型，"
                      "其后是4位流水号。"),
       QStringLiteral("3、单位类型：1-供货商，2-VIP会员，3-普通客户。"),
       QStringLiteral("4、[简拼]是名称的拼音首字母，修改名称时自动生成，可用于快速查找。")}));

  PageControl1->addTab(TabSheet1, QStringLiteral("企业详细信息"));
  PageControl1->addTab(TabSheet2, QStringLiteral("VIP会员详细信息"));
  PageControl1->addTab(TabSheet3, QStringLiteral("备注信息"));
  PageControl1->addTab(TabSheet4, QStringLiteral("操作方法"));

  // The handler list is known once it is open.
  connect(&m_logic->handlers, &DataSet::dataReset, this, [this, llr] {
    // Column 0 is the stored code and column 1 the text shown. The list is built afresh and bound
    // again on each reset, and the refresh then lets the box show the current partner's handler,
    // which it could not do without its choices.
    QList<QPair<QString, QString>> items;
    const DataSet& h = m_logic->handlers;
    for (int row = 0; row < h.recordCount(); ++row)
      items.append({h.valueAt(row, 0).toString(), h.valueAt(row, 1).toString()});
    m_binder->bind(llr, QStringLiteral("LLR"), items);
    m_binder->refresh();
  });
}

// Checks the button of a kind without loading a list: the guard holds m_switching true while
// setChecked() emits toggled. A kind other than "1" or "2", including an empty one, selects RB3.
void TFormZL_WLDW::selectKindButton(const QString& kind) {
  FlagGuard switchingGuard(m_switching, true);
  (kind == QLatin1String("1") ? RB1 : kind == QLatin1String("2") ? RB2 : RB3)->setChecked(true);
}

// Shows the detail page that fits the kind and hides the other. Kind "1" gets TabSheet1; "2" and
// "3" share TabSheet2, whose title is rewritten with the kind's name. The remarks and help pages
// stay as they are, but the fitting page is brought to the front even if the user was on one of
// those.
void TFormZL_WLDW::showKindTabs() {
  const QString name = PartnerList::KindName(m_logic->kind);
  const bool supplier = m_logic->kind == QLatin1String("1");
  // Hidden tabs keep their index in a QTabWidget, so both lookups work whichever page is hidden at
  // the moment.
  const int t1 = PageControl1->indexOf(TabSheet1);
  const int t2 = PageControl1->indexOf(TabSheet2);
  PageControl1->setTabVisible(t1, supplier);
  PageControl1->setTabVisible(t2, !supplier);
  PageControl1->setTabText(supplier ? t1 : t2, name + QStringLiteral("详细信息"));
  PageControl1->setCurrentIndex(supplier ? t1 : t2);
}

// Switches to the kind of the given button. The kind is set before the load because showInfo()
// receives no argument, so a failed load has to be undone here.
void TFormZL_WLDW::RB1Click(QRadioButton* button) {
  const QString old = m_logic->kind;
  m_logic->kind = button == RB1   ? QStringLiteral("1")
                  : button == RB2 ? QStringLiteral("2")
                                  : QStringLiteral("3");
  showKindTabs();
  // Lets the new tabs paint before the list is read. Other queued events are delivered here as
  // well.
  QApplication::processEvents();
  // The old page number belonged to another kind's list.
  m_logic->pages.page = 1;
  if (!ShowWldwInfo()) {
    // Goes back to the kind whose rows are still in the grid. For example, with suppliers listed,
    // a failed switch to members sets kind from "2" back to "1" and reselects RB1. Before a first
    // list exists listedKind is empty, and the earlier kind is used.
    m_logic->kind = m_logic->listedKind.isEmpty() ? old : m_logic->listedKind;
    selectKindButton(m_logic->kind);
    showKindTabs();
  }
}

// Reloads the list for the current kind, filter and page. The result starts as false and stays so
// if showInfo() does not return normally, which is what RB1Click() relies on. Paging bar, footer
// and detail editors are refreshed in either case, so they match whatever the query now holds.
bool TFormZL_WLDW::ShowWldwInfo() {
  bool shown = false;
  // Hidden during the load so that old totals do not stand under new rows; applyFooter() shows it
  // again if totals are wanted.
  DBGrid1->setFooterVisible(false);
  RunReported(this, [&] { shown = m_logic->showInfo(); });
  Panel_Page->show(m_logic->pages);
  applyFooter();
  m_binder->refresh();
  return shown;
}

// Brings the totals row in line with showSum. With totals off nothing is fetched, so a long list
// stays partly read.
void TFormZL_WLDW::applyFooter() {
  if (m_logic->showSum) {
    // The footer counts and sums every row: the rows the grid has not scrolled to are
    // read first, so the count is the list's and not the block's.
    if (m_logic->query.isOpen()) RunReported(this, [&] { m_logic->query.fetchAll(); });
    SetGridFooter(*DBGrid1, QStringLiteral("MC"), QStringLiteral("YUSYE,YUFYE,YINSYE,YINFYE,WLYE"));
  }
  DBGrid1->setFooterVisible(m_logic->showSum);
}

bool TFormZL_WLDW::tbSaveClick() { return m_logic->save(); }

QString TFormZL_WLDW::OutputTitle() const {
  // Uses listedKind and not kind, because kind already changes while a switch is under way and the
  // title must name the rows that are output.
  return windowTitle() + QLatin1Char('-') + PartnerList::KindName(m_logic->listedKind);
}

void TFormZL_WLDW::tbImportClick() {
  // Import mode lasts exactly as long as the dialog, however it ends.
  struct ImportMode {
    PartnerList& list;
    explicit ImportMode(PartnerList& l) : list(l) { list.importing = true; }
    ~ImportMode() { list.importing = false; }
  } mode(*m_logic);
  // Declared after the mode object and therefore destroyed before it, so import mode still holds
  // while the dialog is being torn down.
  std::unique_ptr<TFormImportData> dlg(
      TFormImportData::CreateForGrid(this, *DBGrid1, QStringLiteral("WLDW")));
  dlg->exec();
}

void TFormZL_WLDW::tbDCClick() {
  // Must be a named local: it has to live until the export has finished, and an unnamed temporary
  // would be gone before the next line.
  GridOutputFields shown(*DBGrid1);
  ExportList(m_logic->query, OutputTitle(), this);
}

void TFormZL_WLDW::tbPrintClick() {
  GridOutputFields shown(*DBGrid1);
  PrintList(m_logic->query, OutputTitle(), 9, this);
}

void TFormZL_WLDW::tbJPClick() { m_logic->regenerateJP(); }

void TFormZL_WLDW::tbBLClick() { ShowColumnSetup(*DBGrid1, kForm, QString(), this); }

// Takes the state from the check box and keeps it in the logic, from where closing() has it
// written.
void TFormZL_WLDW::CheckBox2Click() {
  m_logic->moreProperty = CheckBox2->isChecked();
  PageControl1->setVisible(m_logic->moreProperty);
}

// Handles keys typed in the filter box and passes the others to the base class. Returning true
// marks the key as used.
bool TFormZL_WLDW::windowKey(QWidget* w, QKeyEvent* k) {
  if (w == Edit_FilterContent) {
    // Up and Down move the list's cursor while the focus stays in the filter box, so a user can
    // keep typing. The keys are swallowed even when no list is open.
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
      DataSet& q = m_logic->query;
      if (q.isOpen()) k->key() == Qt::Key_Up ? q.prior() : q.next();
      return true;
    }
    // With paging on, Enter searches again from page 1, since a narrower filter may have fewer
    // pages than the current number. With page size 0 there is no paging and the key goes on to
    // the base class.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_logic->pages.pageSize > 0) {
      m_logic->pages.page = 1;
      ShowWldwInfo();
      return true;
    }
  }
  return TMasterWindow::windowKey(w, k);
}

// Saves the settings first, then closes the two data sets the window reads from.
void TFormZL_WLDW::closing() {
  m_logic->writeSettings();
  m_logic->query.close();
  m_logic->handlers.close();
}

}  // namespace jxc
