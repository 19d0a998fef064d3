/*
 * Shows members one page at a time, with filters, totals, export, printing and entry to further
 * member dialogs. The widgets hold no query logic: handlers put filter text, page number and flags
 * into the shared MemberList, then go through fromPage and tbHZClick, which requery and refresh
 * the page footer. Setup order matters: the list is opened before the columns are built, and
 * signals are connected after the initial values are set. The form runs as a back-office window or
 * inside the modal dialog at the end, and both close through canClose.
 */
#include "sales/HYForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/SlotControls.h"
#include "master/ListFilters.h"
#include "sales/CX_XFJLForm.h"
#include "sales/HY_Card_ListForm.h"
#include "sales/HY_Card_SaleForm.h"
#include "sales/HY_DFDForm.h"

namespace jxc {

namespace {

// Holds the wait cursor for one scope. Qt stacks override cursors, so each set needs its own
// restore; the destructor gives it on early returns and exceptions too.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The name given to MemberList differs by place, while the object name and the grid layout key are
// FormHY in both.
TFormHY::TFormHY(Place place, QWidget* parent)
    : QWidget(parent),
      m_place(place),
      m_list(std::make_unique<MemberList>(place == Place::Mdi ? QStringLiteral("FormHY")
                                                              : QStringLiteral("FormHY_POS"))) {
  setObjectName(QStringLiteral("FormHY"));
  setWindowTitle(QStringLiteral("VIP会员管理"));
  m_list->owner = this;

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  tbSave = AddToolAction(ToolBar1, "tbSave", QStringLiteral("保存[&S]"));
  tbImport = AddToolAction(ToolBar1, "tbImport", QStringLiteral("导入[&I]"));
  tbExcel = AddToolAction(ToolBar1, "tbExcel", QStringLiteral("导出[&O]"));
  tbPrint = AddToolAction(ToolBar1, "tbPrint", QStringLiteral("打印[&P]"));
  tbBL = AddToolAction(ToolBar1, "tbBL", QStringLiteral("表栏[&B]"));
  tbTJ = AddToolAction(ToolBar1, "tbTJ", QStringLiteral("条件[&T]"));
  tbHZ = AddToolAction(ToolBar1, "tbHZ", QStringLiteral("汇总[&H]"));
  ToolBar1->addSeparator();
  tbCard_Sale = AddToolAction(ToolBar1, "tbCard_Sale", QStringLiteral("发卡[&F]"));
  tbDF = AddToolAction(ToolBar1, "tbDF", QStringLiteral("兑分[&D]"));
  tbCard_List = AddToolAction(ToolBar1, "tbCard_List", QStringLiteral("清单[&L]"));
  ToolBar1->addSeparator();
  tbExit = AddToolAction(ToolBar1, "tbExit", QStringLiteral("退出[&E]"));
  EnableForSlot(tbTJ, WindowSlot::QueryConditions);
  EnableForSlot(tbImport, WindowSlot::ImportData);

  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  // Filled before currentTextChanged is connected, so a selection change made while filling does
  // not reach the filter handler.
  FillPartnerFilterItems(ComboBox_FilterItems, 2);
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  CheckBox1 = new QCheckBox(QStringLiteral("过生日的会员(提前"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Edit_Birthdy_Alert_Dates = new QLineEdit(this);
  Edit_Birthdy_Alert_Dates->setObjectName(QStringLiteral("Edit_Birthdy_Alert_Dates"));
  Edit_Birthdy_Alert_Dates->setMaximumWidth(40);
  CheckBox2 = new QCheckBox(QStringLiteral("显示合计"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("双击－查询客户消费记录"));
  Navigator = new TNavigatorBar(this);
  Navigator->setObjectName(QStringLiteral("DBNavigator1"));
  Footer = new TPagingFooter(this);
  Footer->setObjectName(QStringLiteral("PagingFooter"));

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("过滤："), this));
  filter->addWidget(ComboBox_FilterItems);
  filter->addWidget(Edit_FilterContent, 1);
  filter->addSpacing(12);
  filter->addWidget(CheckBox1);
  filter->addWidget(Edit_Birthdy_Alert_Dates);
  filter->addWidget(new QLabel(QStringLiteral("天)"), this));
  filter->addWidget(CheckBox2);
  filter->addWidget(Navigator);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  main->addWidget(ToolBar1);
  main->addLayout(filter);
  main->addWidget(DBGridEh1, 1);
  main->addWidget(Footer);

  // open comes first because the lines after it read birthdayDays, page and levels. If it fails,
  // the rest of the block is skipped.
  RunReported(this, [&] {
    m_list->open();
    Edit_Birthdy_Alert_Dates->setText(m_list->birthdayDays);
    Footer->show(m_list->page);
    // Adds a level name to the member rows by matching HYJB to BM in levels and taking MC: a
    // member with HYJB 02 shows the MC of the level whose BM is 02.
    m_list->query.addLookupField(
        [] {
          Field f;
          f.name = QStringLiteral("HYJBMC");
          f.label = QStringLiteral("会员级别|名称");
          f.size = 20;
          return f;
        }(),
        QStringLiteral("HYJB"), &m_list->levels, QStringLiteral("BM"), QStringLiteral("MC"));
  });
  DBGridEh1->setDataSet(&m_list->query);
  Navigator->setDataSet(&m_list->query);

  connect(tbHZ, &QAction::triggered, this, [this] { tbHZClick(); });
  connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
  // At the counter, window() is the surrounding dialog; closing only the form would leave that
  // dialog open and empty. In the back office, close() reaches this form's own closeEvent. Both
  // ways end in canClose.
  connect(tbExit, &QAction::triggered, this, [this] {
    if (QWidget* w = window(); w != this && m_place == Place::Counter)
      w->close();
    else
      close();
  });
  connect(tbBL, &QAction::triggered, this,
          [this] { ShowColumnSetup(*DBGridEh1, QStringLiteral("FormHY"), QString(), this); });
  connect(tbExcel, &QAction::triggered, this, [this] {
    // CheckOtherRight returns true when the right is missing, so true stops the action. The other
    // handlers here read it the same way.
    if (CheckOtherRight(this, QStringLiteral("HY_DY_DC")) || !m_list->query.isOpen()) return;
    ExportToExcel(*DBGridEh1, &m_list->query, QStringLiteral("会员清单"), QStringLiteral("黑体"),
                  18, this);
  });
  connect(tbPrint, &QAction::triggered, this, [this] {
    if (CheckOtherRight(this, QStringLiteral("HY_DY_DC")) || !m_list->query.isOpen()) return;
    QuickPrintTable(QStringLiteral("会员清单"), QString(), QString(), &m_list->query, 9, true, 0, 0,
                    this);
  });
  connect(tbTJ, &QAction::triggered, this, [this] {
    // The dialog works on a copy, so the stored condition changes only when it returns true. No
    // query runs here; the rows stay as they are until the next requery.
    QString c = m_list->condition;
    if (ChooseQueryConditions(this, QStringLiteral("HYGL"), nullptr, c)) m_list->condition = c;
  });
  connect(tbImport, &QAction::triggered, this, [this] {
    if (!WindowSlots().importIntoGrid) return;
    // Declared outside RunReported so that importing covers the whole import and lasts until the
    // handler ends.
    FlagGuard importingGuard(m_list->importing, true);
    RunReported(this,
                [&] { WindowSlots().importIntoGrid(this, *DBGridEh1, QStringLiteral("WLDW")); });
  });
  connect(tbCard_Sale, &QAction::triggered, this, [this] {
    if (CheckOtherRight(this, QStringLiteral("HY_FK"))) return;
    // With no current member the code stays empty, and the card dialog then starts on a new
    // member.
    const QString code = m_list->query.isOpen() && !m_list->query.isEmpty()
                             ? m_list->query.asString(QStringLiteral("BM"))
                             : QString();
    RunReported(this, [&] {
      TFormHY_Card_Sale dlg(this, code);
      dlg.exec();
    });
  });
  connect(tbDF, &QAction::triggered, this, [this] {
    if (CheckOtherRight(this, QStringLiteral("HY_DXJF"))) return;
    const QString code = m_list->query.isOpen() && !m_list->query.isEmpty()
                             ? m_list->query.asString(QStringLiteral("BM"))
                             : QString();
    RunReported(this, [&] {
      // The unique_ptr deletes the dialog when the block ends instead of leaving it to the form.
      // Qt detaches a deleted child from its parent, so there is no second delete.
      std::unique_ptr<TFormHY_DFD> dlg(TFormHY_DFD::CreateForMember(this, code));
      dlg->exec();
    });
  });
  // The code comes from the query's current record, not from the clicked index.
  connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] {
    if (!m_list->query.isOpen() || m_list->query.isEmpty()) return;
    const QString code = m_list->query.asString(QStringLiteral("BM"));
    if (code.isEmpty()) return;
    RunReported(this, [&] {
      std::unique_ptr<TFormCX_XFJL> dlg(TFormCX_XFJL::CreateForCustomer(this, code));
      dlg->exec();
    });
  });
  connect(tbCard_List, &QAction::triggered, this, [this] {
    if (CheckOtherRight(this, QStringLiteral("HY_FK"))) return;
    RunReported(this, [&] {
      TFormHY_Card_List dlg(this, m_list->condition);
      dlg.exec();
    });
  });
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
    // The flag must be set before the requery that uses it. Page 1 is loaded because the old page
    // number belonged to a different result.
    m_list->birthdayFilter = on;
    fromPage(1);
  });
  // The totals are set up in tbHZClick, so the toggle reloads, but it keeps the current page.
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { fromPage(m_list->page.page); });
  // Only stores the text; editing the days starts no query by itself.
  connect(Edit_Birthdy_Alert_Dates, &QLineEdit::textChanged, this,
          [this](const QString& t) { m_list->birthdayDays = t; });
  connect(ComboBox_FilterItems, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    // Stored before the box is cleared, because clear() fires textChanged, which may requery at
    // once and must see the new field. If the box is already empty, no signal comes and nothing is
    // requeried.
    m_list->filterItem = t;
    Edit_FilterContent->clear();
  });
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this](const QString& t) {
    m_list->filterText = t;
    // Page size 0 requeries on every text change; a positive size waits for Enter in the key
    // filter below. Typing three characters one by one runs three queries at size 0, and none at
    // size 50 until Enter.
    if (m_list->page.pageSize == 0) fromPage(1);
  });
  connect(Footer, &TPagingFooter::pageRequested, this, [this](int p) { fromPage(p); });
  connect(Footer, &TPagingFooter::pageSizeEdited, this, [this](int size) {
    // A page number means nothing under another size: page 5 of 20 rows starts at row 81, which is
    // on page 1 of 100 rows.
    m_list->page.pageSize = size;
    fromPage(1);
  });

  // Escape triggers tbExit so that it closes by the same path as the button. Enter searches only
  // from the filter box with a positive page size; otherwise EnterAsTab decides. Returning true
  // marks the key as handled.
  m_keys = std::make_unique<PickerKeyFilter>(this, [this](QWidget* receiver, QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      tbExit->trigger();
      return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (receiver == Edit_FilterContent && m_list->page.pageSize > 0) {
        fromPage(1);
        return true;
      }
      int key = e->key();
      return EnterAsTab(this, receiver, &key, 0);
    }
    // Up and Down move the current record while the focus stays in the filter box, so the user can
    // go on typing.
    if (receiver == Edit_FilterContent && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
      if (e->key() == Qt::Key_Up)
        m_list->query.prior();
      else
        m_list->query.next();
      return true;
    }
    return false;
  });

  // Reads the levels loaded by open. The first fetch follows once columns, layout and connections
  // exist.
  buildColumns();
  fromPage(1);
}

// Defined here because the header only forward-declares PickerKeyFilter, and unique_ptr needs the
// complete type to delete it.
TFormHY::~TFormHY() = default;

// Turns one table into grid columns, in table order. ApplyGridLayout comes last because setColumns
// must have put the columns in place; its key is the one ShowColumnSetup gets.
void TFormHY::buildColumns() {
  struct Col {
    const char* field;
    bool visible;
    ColumnEditor editor;
  };
  const Col cols[] = {
      {"BM", true, ColumnEditor::Auto},         {"MC", true, ColumnEditor::Auto},
      {"DZ", true, ColumnEditor::Auto},         {"DH", true, ColumnEditor::Auto},
      {"SJ", false, ColumnEditor::Auto},        {"CZ", false, ColumnEditor::Auto},
      {"XB", false, ColumnEditor::Lookup},      {"SR", true, ColumnEditor::Auto},
      {"SFZ", false, ColumnEditor::Auto},       {"DWZY", false, ColumnEditor::Auto},
      {"XQAH", true, ColumnEditor::Auto},       {"HYJB", false, ColumnEditor::Auto},
      {"HYJBMC", true, ColumnEditor::Lookup},   {"SYJG", true, ColumnEditor::Lookup},
      {"SYZK", true, ColumnEditor::Auto},       {"LJXF", true, ColumnEditor::Auto},
      {"LJJF", true, ColumnEditor::Auto},       {"DXJF", true, ColumnEditor::Auto},
      {"SYJF", true, ColumnEditor::Auto},       {"YINSYE", true, ColumnEditor::Auto},
      {"ZJXFRQ", true, ColumnEditor::Auto},     {"DJRQ", false, ColumnEditor::Auto},
      {"QY_FLAG", true, ColumnEditor::CheckBox}};
  QList<GridColumn> columns;
  for (const Col& c : cols) {
    GridColumn g;
    g.field = QString::fromLatin1(c.field);
    g.visible = c.visible;
    g.editor = c.editor;
    if (g.field == QLatin1String("XB"))
      g.lookupItems = {{QStringLiteral("男"), QStringLiteral("男")},
                       {QStringLiteral("女"), QStringLiteral("女")}};
    if (g.field == QLatin1String("SYJG"))
      g.lookupItems = {{QStringLiteral("零售价"), QStringLiteral("零售价")},
                       {QStringLiteral("会员价"), QStringLiteral("会员价")}};
    // Pairs the BM of a level with its MC, unlike the two lists above, where both halves are the
    // same text. The pairs are copied, so later changes in levels need another buildColumns to
    // appear.
    if (g.field == QLatin1String("HYJBMC")) {
      for (int r = 0; r < m_list->levels.recordCount(); ++r)
        g.lookupItems << qMakePair(
            m_list->levels.valueAt(r, m_list->levels.fieldIndex(QStringLiteral("BM"))).toString(),
            m_list->levels.valueAt(r, m_list->levels.fieldIndex(QStringLiteral("MC"))).toString());
    }
    if (g.field == QLatin1String("SR") || g.field == QLatin1String("SYZK")) g.width = 90;
    columns << g;
  }
  DBGridEh1->setColumns(columns);
  ApplyGridLayout(*DBGridEh1, QStringLiteral("FormHY"), QString());
}

// Values below 1 become 1, so fromPage(0) loads page 1. No upper limit is applied here.
void TFormHY::fromPage(int page) {
  m_list->page.page = std::max(1, page);
  tbHZClick();
}

// Reloads the page already stored in m_list->page, so callers set page, size and filters first.
// The page footer is refreshed even when requery returns false.
void TFormHY::tbHZClick() {
  BusyCursor busy;
  // Hidden first, so totals of the previous result do not stay on screen when requery returns
  // false or CheckBox2 is off.
  DBGridEh1->setFooterVisible(false);
  RunReported(this, [&] {
    if (!m_list->requery()) return;
    if (CheckBox2->isChecked())
      SetGridFooter(*DBGridEh1, QStringLiteral("MC"),
                    QStringLiteral("LJJF,DXJF,SYJF,CARD_CZ,CARD_XF,CARD_YE,YUSYE,YINSYE"));
  });
  showPage();
}

void TFormHY::showPage() { Footer->show(m_list->page); }

void TFormHY::tbSaveClick() {
  if (CheckOtherRight(this, QStringLiteral("HY_BJ"))) return;
  RunReported(this, [&] { m_list->save(); });
}

// Asks about unsaved edits, then stores settings and closes the query just once. m_closed is
// needed because MembersDialog::closeEvent calls this and then QDialog::closeEvent, which calls
// reject() and so comes here again. Answering no leaves the list open.
bool TFormHY::canClose() {
  if (m_closed) return true;
  if (m_list->query.isOpen() && HasPendingChanges(m_list->query) &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this))
    return false;
  m_list->birthdayDays = Edit_Birthdy_Alert_Dates->text();
  m_list->storeSettings();
  m_list->query.close();
  m_closed = true;
  return true;
}

void TFormHY::closeEvent(QCloseEvent* e) {
  if (!canClose()) {
    e->ignore();
    return;
  }
  e->accept();
}

namespace {

// Hosts the form at the counter and lets its canClose decide for both reject() and a window close,
// so neither route skips the question or the storing of settings.
class MembersDialog : public QDialog {
 public:
  explicit MembersDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormHY_POS"));
    setWindowTitle(QStringLiteral("VIP会员管理"));
    // The dialog is the form's parent, which makes window() inside the form return it; the exit
    // action relies on that.
    form = new TFormHY(TFormHY::Place::Counter, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(form);
  }
  void reject() override {
    if (form->canClose()) QDialog::reject();
  }
  void closeEvent(QCloseEvent* e) override {
    if (!form->canClose()) {
      e->ignore();
      return;
    }
    QDialog::closeEvent(e);
  }
  TFormHY* form;
};

}  // namespace

int RunMembersDialog(QWidget* owner) {
  MembersDialog dlg(owner);
  dlg.setWindowState(Qt::WindowMaximized);
  return dlg.exec();
}

}  // namespace jxc
