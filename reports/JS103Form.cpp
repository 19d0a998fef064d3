/*
 * Lists partners with their receivable and payable balances page by page and leads from the
 * current row to the open items or the ledger. The state sits in list: the radio buttons, the text
 * filter and the paging footer change its filter and pages, and ShowList runs it and refreshes the
 * footers from it. A new criterion goes back to page 1 with the page's own totals, while the
 * paging callback asks for totals over every match. Printing uses the resolved template, or a
 * quick table if there is none.
 */
#include "reports/JS103Form.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/PrintFormat.h"
#include "core/print/QuickPrint.h"
#include "core/print/Report.h"
#include "core/text/NumberText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/WindowServices.h"
#include "master/ListFilters.h"
#include "master/PickerParts.h"
#include "reports/JS106Form.h"
#include "reports/JS301Form.h"
#include "reports/JS302Form.h"
#include "reports/ReportForm.h"

namespace jxc {

namespace {

// Both the object name and the key under which the page size is read at the start and written on
// closing, so the two calls must use the same text.
const QString kForm = QStringLiteral("FormJS103");

// A titled group of radio buttons, each with its id in Buttons.
QGroupBox* RadioGroup(
    QWidget* parent, const char* name, const char* caption, QButtonGroup*& buttons,
    std::initializer_list<std::tuple<QRadioButton**, const char*, const char*, int>> items) {
  // The box is a child of the window and owns the button group and its buttons, so they go with
  // it. The addresses in the items let one call fill the caller's members.
  auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
  group->setObjectName(QString::fromLatin1(name));
  auto* lay = new QHBoxLayout(group);
  buttons = new QButtonGroup(group);
  for (const auto& [target, objectName, text, id] : items) {
    auto* b = new QRadioButton(QString::fromUtf8(text), group);
    b->setObjectName(QString::fromLatin1(objectName));
    lay->addWidget(b);
    // The id, not the position, is what typeClicked reads back: RB21 stands first in its group
    // with id 1, and RB20 stands third with id 0.
    buttons->addButton(b, id);
    *target = b;
  }
  return group;
}

}  // namespace

// The order of the steps matters: widgets first, then the stored page size, filter item and
// rights, then the signals, and at the very end a click on a radio button that makes the first
// read with all of these in place.
TFormJS103::TFormJS103(QWidget* parent)
    : QWidget(parent), list(&DM().MainConnection), m_report(std::make_unique<Report>()) {
  setObjectName(kForm);
  setWindowTitle(QStringLiteral("应收应付账款明细表"));
  // Closing destroys the window, so whatever has to be kept must be saved in closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  tbDC = AddReportToolButton(bar, "tbDC", QStringLiteral("导出[&O]"));
  tbPrint = AddReportToolButton(bar, "tbPrint", QStringLiteral("打印[&P]"));
  tbPrintFormat = AddReportToolButton(bar, "tbPrintFormat", QStringLiteral("格式[&G]"));
  tbExit = AddReportToolButton(bar, "tbExit", QStringLiteral("退出[&E]"));
  main->addWidget(bar);

  auto* row = new QHBoxLayout;
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  row->addWidget(new QLabel(QStringLiteral("过滤："), this));
  row->addWidget(ComboBox_FilterItems);
  row->addWidget(Edit_FilterContent);
  QGroupBox* units = RadioGroup(this, "RadioGroup1", "单位类型", m_units,
                                {{&RB10, "RB10", "全部", 0},
                                 {&RB11, "RB11", "供货商", 1},
                                 {&RB12, "RB12", "VIP会员", 2},
                                 {&RB13, "RB13", "普通客户", 3}});
  QGroupBox* debts = RadioGroup(this, "RadioGroup2", "欠款类型", m_debts,
                                {{&RB21, "RB21", "我欠对方", 1},
                                 {&RB22, "RB22", "对方欠我", 2},
                                 {&RB20, "RB20", "全部", 0},
                                 {&RB23, "RB23", "互不欠款", 3}});
  // Start state of both groups. The click that ends the constructor changes the unit type alone,
  // so the first list is read with debt type 0.
  RB10->setChecked(true);
  RB20->setChecked(true);
  row->addWidget(units);
  row->addWidget(debts);
  auto button = [this, row](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  BitBtn1 = button("BitBtn1", "应收账款分析");
  BitBtn2 = button("BitBtn2", "应付账款分析");
  BitBtn3 = button("BitBtn3", "退出");
  row->addStretch();
  main->addLayout(row);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  DBGridEh1->setToolTip(QStringLiteral("双击 － 应收应付账款分析"));
  DBGridEh1->setDataSet(&list.SQL_ZB);
  QList<GridColumn> cols;
  const char* fields[][3] = {{"BM", "编码", "80"},         {"MC", "名称", "180"},
                             {"DZ", "地址", "200"},        {"DH", "电话", "110"},
                             {"SJ", "手机", "110"},        {"YINSYE", "应收账款", "100"},
                             {"YINFYE", "应付账款", "100"}};
  for (const auto& f : fields) {
    GridColumn c;
    c.field = QString::fromLatin1(f[0]);
    c.title = QString::fromUtf8(f[1]);
    c.width = QString::fromLatin1(f[2]).toInt();
    if (c.field == QLatin1String("MC")) {
      c.footer = FooterValue::Text;
      c.footerText = QStringLiteral("合 计");
    } else if (c.field.startsWith(QLatin1String("YIN"))) {
      // YINSYE and YINFYE get a footer without a text here. ShowList writes it from the list's
      // totals, because these may cover more partners than the page loaded in the grid.
      c.footer = FooterValue::Text;
    }
    cols << c;
  }
  DBGridEh1->setColumns(cols);
  // Keeps BM and MC in view while the other columns scroll.
  DBGridEh1->setFrozenColumns(2);
  DBGridEh1->setFooterVisible(true);
  main->addWidget(DBGridEh1, 1);

  Panel_Page = new TPagingFooter(this);
  Panel_Page->btFirstPage->setObjectName(QStringLiteral("spFirst"));
  Panel_Page->btPriorPage->setObjectName(QStringLiteral("spPrior"));
  Panel_Page->btNextPage->setObjectName(QStringLiteral("spNext"));
  Panel_Page->btLastPage->setObjectName(QStringLiteral("spLast"));
  Panel_Page->btLastPage->setText(QStringLiteral("尾页"));
  Panel_Page->Label_Page->setObjectName(QStringLiteral("lbPageTotal"));
  main->addWidget(Panel_Page);

  list.pages.pageSize = ReadPageSize(kForm);
  Panel_Page->Edit_PageSize->setText(QString::number(list.pages.pageSize));
  FillPartnerFilterItems(ComboBox_FilterItems, 0);
  // Copied by hand because the box was filled before its signals are wired below.
  list.filter.filterItem = ComboBox_FilterItems->currentText();
  try {
    ResolveReportPrintFormat(PrintFileName, PrintPreview, QStringLiteral("JS103"), m_report.get());
  } catch (const std::exception&) {
    // A format that cannot be resolved does not stop the window from opening: the empty name makes
    // tbPrintClick use the quick table.
    PrintFileName.clear();
  }
  // The result is negated: true for SEE_GHS takes the suppliers away and disables RB11, and HY_SEE
  // does the same for members and RB12. Both flags must be set before the first read, which also
  // picks its unit type by them.
  list.filter.seeSuppliers = !CheckOtherRight(nullptr, QStringLiteral("SEE_GHS"));
  list.filter.seeMembers = !CheckOtherRight(nullptr, QStringLiteral("HY_SEE"));
  RB11->setEnabled(list.filter.seeSuppliers);
  RB12->setEnabled(list.filter.seeMembers);

  WireListFilterAndPaging(this, ComboBox_FilterItems, Edit_FilterContent, Panel_Page,
                          list.filter.filterItem, list.filter.filterText, list.pages,
                          [this](int page) {
                            // The page number has to be stored before the read, since ShowList
                            // takes no page and runs with what list.pages holds.
                            list.pages.page = page;
                            ShowList(true);
                          });
  // A typed filter reads page 1 with its own totals also while the list is paged.
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this] {
    if (list.pages.pageSize == 0) return;  // read already, through the paging wiring
    // The narrowed result may have fewer pages than the one shown, so reading starts again from
    // the first.
    list.pages.page = 1;
    ShowList(false);
  });
  // idClicked answers a user's click and click() but not setChecked(). That is why the constructor
  // ends with click(): RB11 if suppliers may be seen, otherwise RB12 if members may, otherwise
  // RB13.
  connect(m_units, &QButtonGroup::idClicked, this, [this] { typeClicked(); });
  connect(m_debts, &QButtonGroup::idClicked, this, [this] { typeClicked(); });
  connect(BitBtn1, &QPushButton::clicked, this, &TFormJS103::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TFormJS103::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
  connect(tbDC, &QToolButton::clicked, this, &TFormJS103::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormJS103::tbPrintClick);
  connect(tbPrintFormat, &QToolButton::clicked, this, &TFormJS103::tbPrintFormatClick);
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormJS103::DBGridEh1DblClick);

  // The first type the user may see, listed at once.
  (list.filter.seeSuppliers ? RB11 : list.filter.seeMembers ? RB12 : RB13)->click();
  Edit_FilterContent->setFocus();
}

// Defined here, where Report is a complete type; the header just declares it, and unique_ptr needs
// the full type to delete it.
TFormJS103::~TFormJS103() = default;

// Serves both radio groups and reads both ids, whichever was clicked. Page 1 is set because the
// old page number may not exist in the new result: page 7 of all partners means nothing in a list
// of two pages.
void TFormJS103::typeClicked() {
  list.filter.unitType = m_units->checkedId();
  list.filter.debtType = m_debts->checkedId();
  list.pages.page = 1;
  ShowList(false);
}

// A failed query is reported but does not end the method: the paging footer, layout and totals are
// still refreshed from what the list then holds.
void TFormJS103::ShowList(bool allMatching) {
  BusyCursor busy;
  try {
    list.run(allMatching);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("查询"), e.text(), this);
  }
  Panel_Page->show(list.pages);
  ApplyGridLayout(*DBGridEh1, QString(), QString());
  // The columns are found by field name, so their order in the grid does not matter. The loop
  // changes just the column definitions; applyColumns() after it brings the new footer texts to
  // the grid.
  for (int i = 0; i < DBGridEh1->columnCount(); ++i) {
    GridColumn& c = DBGridEh1->column(i);
    if (c.field == QLatin1String("YINSYE"))
      c.footerText = FormatFloatText(12, 2, false, list.totalYS);
    else if (c.field == QLatin1String("YINFYE"))
      c.footerText = FormatFloatText(12, 2, false, list.totalYF);
  }
  DBGridEh1->applyColumns();
}

bool TFormJS103::currentPartner(QString& code, QString& name) const {
  const DataSet& q = list.SQL_ZB;
  if (!q.isOpen() || q.isEmpty()) return false;
  code = q.asString(QStringLiteral("BM"));
  name = q.asString(QStringLiteral("MC"));
  // Both outputs are already overwritten at this point, even if the answer is false, so callers
  // must test the result before using them.
  return !code.isEmpty();
}

void TFormJS103::BitBtn1Click() {
  QString code, name;
  if (!currentPartner(code, name)) return;
  // The pointer frees the modal window when exec() returns; otherwise one more would be left
  // behind with each click.
  std::unique_ptr<TFormJS301> w(TFormJS301::CreateForPartner(this, code, name));
  w->exec();
}

void TFormJS103::BitBtn2Click() {
  QString code, name;
  if (!currentPartner(code, name)) return;
  std::unique_ptr<TFormJS302> w(TFormJS302::CreateForPartner(this, code, name));
  w->exec();
}

void TFormJS103::DBGridEh1DblClick() {
  QString code, name;
  // Unlike the two buttons this opens a working window that is not modal, so nothing is owned or
  // waited for here.
  if (currentPartner(code, name)) TFormJS106::OpenForPartner(code, name);
}

void TFormJS103::tbPrintClick() {
  if (!list.SQL_ZB.isOpen()) return;
  if (PrintFileName.isEmpty()) {
    QuickPrintTable(windowTitle(), QString(), QString(), &list.SQL_ZB, 9, true, 0, 0, this);
    return;
  }
  // The same Report object serves each print, so the source of the previous one is removed before
  // the current rows are added.
  m_report->clearDataSources();
  m_report->addDataSource(DataSetReportSource(QStringLiteral("frDBDataSet1"), list.SQL_ZB));
  // The totals are read through this when the report asks for them, so they match the footers of
  // the last ShowList. Other names get an invalid QVariant.
  m_report->setVariableResolver([this](const QString& n) -> QVariant {
    if (n == QStringLiteral("应收合计")) return list.totalYS;
    if (n == QStringLiteral("应付合计")) return list.totalYF;
    return {};
  });
  if (PrintPreview) {
    m_report->showPreview(this);
  } else {
    // The pages must be prepared before print() can send them; the preview branch makes no such
    // call here.
    m_report->prepare();
    ReportPrintOutcome(m_report->print(), QString(), this);
  }
}

void TFormJS103::tbPrintFormatClick() {
  ShowPrintFormatSetup(QStringLiteral("BB"), QStringLiteral("JS103"), this);
  // The earlier name is dropped before resolving, so it cannot linger as the chosen format.
  PrintFileName.clear();
  ResolveReportPrintFormat(PrintFileName, PrintPreview, QStringLiteral("JS103"), m_report.get());
}

void TFormJS103::tbDCClick() {
  if (!list.SQL_ZB.isOpen()) return;
  ExportToExcel(*DBGridEh1, &list.SQL_ZB, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormJS103::keyPressEvent(QKeyEvent* e) {
  // A plain QWidget does not close on Escape as a QDialog does, so the key is handled here and
  // other keys go to the base class.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TFormJS103::closeEvent(QCloseEvent* e) {
  // Saved before the base class handles the event, while the list still holds the size last used.
  WritePageSize(kForm, list.pages.pageSize);
  list.SQL_ZB.close();
  QWidget::closeEvent(e);
}

void TFormJS103::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ActivateMdiTab(this);
}

}  // namespace jxc
