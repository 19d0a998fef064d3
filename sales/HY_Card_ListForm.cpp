/*
 * Shows member cards in a read-only grid, one page at a time, with saving, card writing, export
 * and printing. The filter controls and the page footer only change fields of the shared
 * MemberCardList; ShowCardInfo then reloads the page and redraws the footer. The constructor opens
 * the list before it binds the grid and connects signals. Ending the dialog goes through done,
 * which stores the settings and closes the list.
 */
#include "sales/HY_Card_ListForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/base/LoginState.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/text/DateText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/GridLayout.h"
#include "master/ListFilters.h"
#include "sales/CardHelper.h"

namespace jxc {

TFormHY_Card_List::TFormHY_Card_List(QWidget* owner, const QString& condition)
    : QDialog(owner), m_list(std::make_unique<MemberCardList>()) {
  setObjectName(QStringLiteral("FormHY_Card_List"));
  setWindowTitle(QStringLiteral("会员卡清单"));
  m_list->owner = this;
  ToolBar1 = new QToolBar(this);
  tbSave = AddToolAction(ToolBar1, "tbSave", QStringLiteral("保存[&S]"));
  tbWrite = AddToolAction(ToolBar1, "tbWrite", QStringLiteral("写卡[&W]"));
  tbExcel = AddToolAction(ToolBar1, "tbExcel", QStringLiteral("导出[&O]"));
  tbPrint = AddToolAction(ToolBar1, "tbPrint", QStringLiteral("打印[&P]"));
  tbBL = AddToolAction(ToolBar1, "tbBL", QStringLiteral("表栏[&B]"));
  tbExit = AddToolAction(ToolBar1, "tbExit", QStringLiteral("退出[&E]"));
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  FillPartnerFilterItems(ComboBox_FilterItems, 1);
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  Navigator = new TNavigatorBar(this);
  Navigator->setObjectName(QStringLiteral("DBNavigator1"));
  // The grid is read-only and has no insert button, so new cards are not entered here but in
  // TFormHY_Card_Sale.
  Navigator->btInsert->hide();
  Footer = new TPagingFooter(this);

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("过滤："), this));
  filter->addWidget(ComboBox_FilterItems);
  filter->addWidget(Edit_FilterContent, 1);
  filter->addWidget(Navigator);
  auto* main = new QVBoxLayout(this);
  main->addWidget(ToolBar1);
  main->addLayout(filter);
  main->addWidget(DBGridEh1, 1);
  main->addWidget(Footer);

  m_list->open(condition);  // a database error reaches the opener
  // Reached only when open succeeded. An exception from it leaves the constructor, so no
  // half-built dialog is shown; the members window creates this dialog inside RunReported.
  DBGridEh1->setDataSet(&m_list->list);
  Navigator->setDataSet(&m_list->list);
  ApplyGridLayout(*DBGridEh1, QStringLiteral("FormHY_Card_List"), QString());
  Footer->show(m_list->page);

  connect(ComboBox_FilterItems, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    // The field is stored before clear(), whose textChanged reloads the list at once and must use
    // the new field.
    m_list->filterItem = t;
    Edit_FilterContent->clear();
  });
  // Text changes reload immediately whatever the page size, unlike in the members window. The page
  // goes back to 1 because the filtered result may have fewer pages.
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this](const QString& t) {
    m_list->filterText = t;
    m_list->page.page = 1;
    ShowCardInfo();
  });
  connect(Footer, &TPagingFooter::pageRequested, this, [this](int p) {
    m_list->page.page = p;
    ShowCardInfo();
  });
  connect(Footer, &TPagingFooter::pageSizeEdited, this, [this](int size) {
    m_list->page.pageSize = size;
    m_list->page.page = 1;
    ShowCardInfo();
  });
  connect(tbSave, &QAction::triggered, this,
          [this] { RunReported(this, [&] { m_list->save(); }); });
  connect(tbWrite, &QAction::triggered, this, [this] {
    DataSet& l = m_list->list;
    if (!l.isOpen() || l.isEmpty()) return;
    // Writes the card of the current row, together with its member code.
    WriteCardNo(l.asString(QStringLiteral("CARD")), l.asString(QStringLiteral("BM")));
  });
  connect(tbExcel, &QAction::triggered, this, [this] {
    ExportToExcel(*DBGridEh1, &m_list->list, windowTitle(), QStringLiteral("黑体"), 18, this);
  });
  connect(tbPrint, &QAction::triggered, this, [this] {
    QuickPrintTable(windowTitle(), QString(), QStringLiteral("制表日期：") + DateToText(Pub_Today),
                    &m_list->list, 8, false, 0, 0, this);
  });
  connect(tbBL, &QAction::triggered, this, [this] {
    ShowColumnSetup(*DBGridEh1, QStringLiteral("FormHY_Card_List"), QString(), this);
  });
  connect(tbExit, &QAction::triggered, this, [this] { close(); });
  resize(1000, 600);
}

TFormHY_Card_List::~TFormHY_Card_List() = default;

// Reloads using the page and filter already stored in m_list, so callers set those first. Override
// cursors stack, so the set and the restore must stay paired.
void TFormHY_Card_List::ShowCardInfo() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunReported(this, [&] { m_list->showCardInfo(); });
  QApplication::restoreOverrideCursor();
  Footer->show(m_list->page);
}

// QDialog sends accept, reject and a window close through done, which makes this the one place for
// cleanup.
void TFormHY_Card_List::done(int r) {
  m_list->storeSettings();
  m_list->list.close();
  QDialog::done(r);
}

}  // namespace jxc
