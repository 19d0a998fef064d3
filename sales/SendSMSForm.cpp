/*
 * Builds the bulk text-message window and passes the user's input on to two workers: BulkSms,
 * which holds the recipient rows, paging state and collected numbers, and SmsSender, which
 * delivers the content. Choosing a tree node loads a group of partners or cards into the grid;
 * marked rows or typed numbers then go into the number list, and sending hands that list, the
 * content and a send time to the sender. The sender answers through signals, so results reach the
 * result box while the window stays usable. The number list box mirrors BulkSms::numbers row for
 * row, and code that changes one must change the other at the same index. The constructor wires
 * the signals before it builds the tree, because selecting the first node is what loads the first
 * rows.
 */
#include "sales/SendSMSForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "master/ListFilters.h"
#include "sales/SendSMS_ChoiceForm.h"
#include "sales/SendSMS_OptionForm.h"
#include "sales/Sms.h"
#include "sales/SmsSender.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示");

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope keeps them matched when the work returns early or throws. Callers open an extra block so
// that the normal cursor is back before the footer and title are refreshed.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The object name is read as Latin-1 and the caption as UTF-8, so Chinese text belongs only in the
// last argument. With auto-default off, Enter pressed elsewhere in a dialog does not trigger the
// button.
QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// The three condition boxes share one item list, and btHZClick passes on the chosen index, not the
// text. The order of SmsConditionItems therefore matters to BulkSms::summarize.
QComboBox* ConditionBox(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(SmsConditionItems());
  c->setCurrentIndex(0);
  return c;
}

QLineEdit* ValueBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaximumWidth(90);
  return e;
}

// Card rows gain CARD, FKRQ and YXQZ and drop the four columns LJXF, LJJF, DXJF and SYJF that
// partner rows have. The order of the arrays is the order on screen, and showGrid's frozen column
// count relies on the first three partner entries.
QList<GridColumn> Columns(bool cards) {
  static const char* partners[] = {"XZ_FLAG", "BM",   "MC",   "XB",   "SR",   "DZ",   "DH",    "SJ",
                                   "LJXF",    "LJJF", "DXJF", "SYJF", "XQAH", "DJRQ", "ZJXFRQ"};
  static const char* cardFields[] = {"XZ_FLAG", "CARD", "FKRQ", "YXQZ", "BM",   "MC",   "XB",
                                     "SR",      "DZ",   "DH",   "SJ",   "XQAH", "DJRQ", "ZJXFRQ"};
  QList<GridColumn> out;
  auto add = [&out, cards](const char* f) {
    GridColumn g;
    g.field = QString::fromLatin1(f);
    // The mark box is the one column the user may change; the others are read-only, so the grid
    // serves for picking recipients and not for editing partners.
    if (g.field == QLatin1String("XZ_FLAG")) {
      g.editor = ColumnEditor::CheckBox;
      g.width = 40;
    } else {
      g.readOnly = true;
    }
    // A card row carries both a card and its holder, so the code and name columns are titled as
    // the member's there.
    if (cards && g.field == QLatin1String("BM")) g.title = QStringLiteral("会员编码");
    if (cards && g.field == QLatin1String("MC")) g.title = QStringLiteral("会员名称");
    out << g;
  };
  if (cards)
    for (const char* f : cardFields) add(f);
  else
    for (const char* f : partners) add(f);
  return out;
}

}  // namespace

// BulkSms comes first because the wiring below takes references into it. The controls are created
// next, then laid out, then connected, and only at the end is data opened and the tree filled.
TFormSendSMS::TFormSendSMS(QWidget* parent)
    : QWidget(parent),
      m_bulk(std::make_unique<BulkSms>(DM().MainConnection)),
      m_sender(std::make_unique<SmsSender>()) {
  setObjectName(QStringLiteral("FormSendSMS"));
  setWindowTitle(QStringLiteral("短信群发"));
  m_bulk->owner = this;

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  tbSet = AddToolAction(ToolBar1, "tbSet", QStringLiteral("帐户设置[&S]"));
  tbSent = AddToolAction(ToolBar1, "tbSent", QStringLiteral("已发短信[&A]"));
  tbBalance = AddToolAction(ToolBar1, "tbBalance", QStringLiteral("短信余量[&C]"));
  tbPassword = AddToolAction(ToolBar1, "tbPassword", QStringLiteral("修改密码[&M]"));
  ToolBar1->addSeparator();
  tbExit = AddToolAction(ToolBar1, "tbExit", QStringLiteral("退出[&E]"));

  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setMinimumWidth(170);

  Label_Title = new QLabel(this);
  Label_Title->setObjectName(QStringLiteral("Label_Title"));
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));

  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  ComboBox_Equal = ConditionBox(this, "ComboBox_Equal");
  Edit_Equal = ValueBox(this, "Edit_Equal");
  ComboBox_Greater = ConditionBox(this, "ComboBox_Greater");
  Edit_Greater = ValueBox(this, "Edit_Greater");
  ComboBox_Less = ConditionBox(this, "ComboBox_Less");
  Edit_Less = ValueBox(this, "Edit_Less");
  btHZ = Button(this, "btHZ", "汇总");
  btSelectAll = Button(this, "btSelectAll", "全选");
  btSelectNone = Button(this, "btSelectNone", "全撤");
  btAddPhones = Button(this, "btAddPhones", "添加电话到[接收短信号码列表]中");
  Footer = new TPagingFooter(this);
  Footer->setObjectName(QStringLiteral("PagingFooter"));

  GroupBox_Numbers = new QGroupBox(QStringLiteral("接收短信号码列表"), this);
  GroupBox_Numbers->setObjectName(QStringLiteral("GroupBox_Numbers"));
  ListBox_Numbers = new QListWidget(GroupBox_Numbers);
  ListBox_Numbers->setObjectName(QStringLiteral("ListBox_Numbers"));
  Edit_Number = new QLineEdit(GroupBox_Numbers);
  Edit_Number->setObjectName(QStringLiteral("Edit_Number"));
  Edit_Number->setPlaceholderText(QStringLiteral("待添加手机号"));
  btAdd = Button(GroupBox_Numbers, "btAdd", "添加");
  btDelete = Button(GroupBox_Numbers, "btDelete", "删除");
  btClear = Button(GroupBox_Numbers, "btClear", "清空");

  auto* contentBox = new QGroupBox(QStringLiteral("短信内容"), this);
  contentBox->setObjectName(QStringLiteral("GroupBox_Content"));
  Memo_Content = new QPlainTextEdit(contentBox);
  Memo_Content->setObjectName(QStringLiteral("Memo_Content"));
  // The custom policy replaces the editor's built-in context menu with a signal, which is answered
  // further down by the menu of company texts.
  Memo_Content->setContextMenuPolicy(Qt::CustomContextMenu);
  btSend = Button(contentBox, "btSend", "发送短信[&S]");
  btChoosePhrase = Button(contentBox, "btChoosePhrase", "选择短语");
  btSavePhrase = Button(contentBox, "btSavePhrase", "保存短语");
  btClearContent = Button(contentBox, "btClearContent", "清空内容");
  btCheckContent = Button(contentBox, "btCheckContent", "内容检查");
  CheckBox_Timed = new QCheckBox(QStringLiteral("定时发送："), contentBox);
  CheckBox_Timed->setObjectName(QStringLiteral("CheckBox_Timed"));
  // The date and time start at the moment the window is built and do not follow the clock
  // afterwards.
  DateEdit_Send = new QDateEdit(QDate::currentDate(), contentBox);
  DateEdit_Send->setObjectName(QStringLiteral("DateEdit_Send"));
  DateEdit_Send->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateEdit_Send->setCalendarPopup(true);
  TimeEdit_Send = new QTimeEdit(QTime::currentTime(), contentBox);
  TimeEdit_Send->setObjectName(QStringLiteral("TimeEdit_Send"));
  TimeEdit_Send->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  Memo_Result = new QPlainTextEdit(contentBox);
  Memo_Result->setObjectName(QStringLiteral("Memo_Result"));
  Memo_Result->setReadOnly(true);
  Memo_Result->setMaximumHeight(70);
  Memo_Result->setPlaceholderText(QStringLiteral("发送结果"));

  // Layout: tree | rows with their boxes | number list and content.
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(QStringLiteral("过滤(F1)："), this));
  filterRow->addWidget(ComboBox_FilterItems);
  filterRow->addWidget(Edit_FilterContent, 1);
  auto* conditions = new QHBoxLayout;
  // Pairs each condition box with its value box and the operator shown between them, in the order
  // equal, greater, less that btHZClick also uses for its arguments.
  const struct {
    QComboBox* box;
    QLineEdit* value;
    const char* op;
  } conds[] = {{ComboBox_Equal, Edit_Equal, "等于"},
               {ComboBox_Greater, Edit_Greater, "大于"},
               {ComboBox_Less, Edit_Less, "小于"}};
  for (const auto& c : conds) {
    conditions->addWidget(c.box);
    conditions->addWidget(new QLabel(QString::fromUtf8(c.op), this));
    conditions->addWidget(c.value);
  }
  conditions->addWidget(btHZ);
  conditions->addStretch(1);
  auto* actions = new QHBoxLayout;
  actions->addWidget(btSelectAll);
  actions->addWidget(btSelectNone);
  actions->addWidget(btAddPhones);
  actions->addStretch(1);
  auto* middle = new QWidget(this);
  auto* ml = new QVBoxLayout(middle);
  ml->setContentsMargins(0, 0, 0, 0);
  ml->addWidget(Label_Title);
  ml->addWidget(DBGridEh1, 1);
  ml->addLayout(filterRow);
  ml->addLayout(conditions);
  ml->addLayout(actions);
  ml->addWidget(Footer);

  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(Edit_Number, 1);
  numberRow->addWidget(btAdd);
  auto* numberButtons = new QHBoxLayout;
  numberButtons->addWidget(btDelete);
  numberButtons->addWidget(btClear);
  auto* nl = new QVBoxLayout(GroupBox_Numbers);
  nl->addWidget(ListBox_Numbers, 1);
  nl->addLayout(numberRow);
  nl->addLayout(numberButtons);

  auto* contentButtons = new QHBoxLayout;
  for (QPushButton* b : {btSend, btChoosePhrase, btSavePhrase, btClearContent, btCheckContent})
    contentButtons->addWidget(b);
  auto* timed = new QHBoxLayout;
  timed->addWidget(CheckBox_Timed);
  timed->addWidget(DateEdit_Send);
  timed->addWidget(TimeEdit_Send);
  timed->addStretch(1);
  auto* cl = new QVBoxLayout(contentBox);
  cl->addWidget(Memo_Content, 1);
  cl->addLayout(contentButtons);
  cl->addLayout(timed);
  cl->addWidget(Memo_Result);
  auto* right = new QWidget(this);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->addWidget(GroupBox_Numbers, 1);
  rl->addWidget(contentBox, 1);

  auto* split = new QSplitter(this);
  split->addWidget(TreeView1);
  split->addWidget(middle);
  split->addWidget(right);
  // When the window grows, the rows in the middle take about three parts of the extra width and
  // the number and content column one part. The tree has no stretch factor and stays near its own
  // width.
  split->setStretchFactor(1, 3);
  split->setStretchFactor(2, 1);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  main->addWidget(ToolBar1);
  main->addWidget(split, 1);

  // ---- Wiring ----
  connect(tbSet, &QAction::triggered, this, [this] { ShowSmsOptions(this); });
  // Sent count, balance and password change need an account, so each asks EnsureSmsAccount first
  // and does nothing if it returns false. The account settings action has no such check, since
  // that is where the account is entered.
  connect(tbSent, &QAction::triggered, this, [this] {
    if (EnsureSmsAccount(this)) ShowSmsSentCount(this);
  });
  connect(tbBalance, &QAction::triggered, this, [this] {
    if (EnsureSmsAccount(this)) ShowSmsBalance(this);
  });
  connect(tbPassword, &QAction::triggered, this, [this] {
    if (EnsureSmsAccount(this)) ChangeSmsPassword(this);
  });
  connect(tbExit, &QAction::triggered, this, [this] { close(); });
  // Must be connected before buildTree runs, since its final selection reaches chooseNode through
  // this signal.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { chooseNode(node); });

  BulkSms& b = *m_bulk;
  // The shared wiring gets the filter item, filter text and page state that live in BulkSms, with
  // showRows as the way to load a page. Those fields live as long as m_bulk, which is never
  // replaced.
  WireListFilterAndPaging(this, ComboBox_FilterItems, Edit_FilterContent, Footer, b.filterItem,
                          b.filterText, b.page, [this](int p) { showRows(p); });
  // Every change of the filter text shows page 1, paged or not (the shared wiring does the
  // unpaged case).
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this] {
    if (m_bulk->page.pageSize != 0) showRows(1);
  });
  // Picking another condition field empties the filter text. QLineEdit reports a change only if
  // there was text to clear, so with an empty filter box this reloads nothing.
  for (QComboBox* c : {ComboBox_Equal, ComboBox_Greater, ComboBox_Less})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Edit_FilterContent->clear(); });
  connect(btHZ, &QPushButton::clicked, this, [this] { btHZClick(); });
  connect(btSelectAll, &QPushButton::clicked, this, [this] { m_bulk->markAll(true); });
  connect(btSelectNone, &QPushButton::clicked, this, [this] { m_bulk->markAll(false); });
  connect(btAddPhones, &QPushButton::clicked, this, [this] { btAddPhonesClick(); });
  connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
  // Row numbers in the list box and in BulkSms::numbers must stay equal, so both lose the same
  // index. takeItem gives up ownership of the item, hence the delete. With nothing selected the
  // current row is -1 and the click does nothing.
  connect(btDelete, &QPushButton::clicked, this, [this] {
    const int row = ListBox_Numbers->currentRow();
    if (row < 0) return;
    delete ListBox_Numbers->takeItem(row);
    m_bulk->numbers.removeAt(row);
  });
  connect(btClear, &QPushButton::clicked, this, [this] {
    ListBox_Numbers->clear();
    m_bulk->numbers.clear();
  });
  connect(btSend, &QPushButton::clicked, this, [this] { btSendClick(); });
  connect(btChoosePhrase, &QPushButton::clicked, this, [this] { btChoosePhraseClick(); });
  connect(btSavePhrase, &QPushButton::clicked, this, [this] { btSavePhraseClick(); });
  connect(btClearContent, &QPushButton::clicked, this, [this] { Memo_Content->clear(); });
  connect(btCheckContent, &QPushButton::clicked, this,
          [this] { CheckSmsContent(Memo_Content->toPlainText(), this); });
  // The menu lives on the stack, which works because exec returns only after it is closed. Each
  // action captures its own index by value, and that index goes to insertCompanyText: 0 for the
  // company's name, 1 for its address, 2 for its telephone.
  connect(Memo_Content, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    const char* items[] = {"插入公司名称", "插入公司地址", "插入公司电话"};
    for (int i = 0; i < 3; ++i)
      connect(menu.addAction(QString::fromUtf8(items[i])), &QAction::triggered, this,
              [this, i] { insertCompanyText(i); });
    menu.exec(Memo_Content->mapToGlobal(at));
  });

  // Batch answers and failures are appended in order of arrival, so the box keeps the whole course
  // of one send. Only the message is used here; the batch's other two values are ignored.
  connect(m_sender.get(), &SmsSender::batchDone, this,
          [this](int, bool, const QString& m) { Memo_Result->appendPlainText(m); });
  connect(m_sender.get(), &SmsSender::failed, this,
          [this](const QString& m) { Memo_Result->appendPlainText(m); });
  // The counterpart of the disabling in btSendClick: the button comes back when the sender reports
  // that it has finished.
  connect(m_sender.get(), &SmsSender::finished, this, [this] { btSend->setEnabled(true); });

  // F1 jumps to the filter text from elsewhere in the window, as the filter label promises. Other
  // keys return false and keep their normal effect.
  m_keys = std::make_unique<PickerKeyFilter>(this, [this](QWidget*, QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
      Edit_FilterContent->setFocus();
      return true;
    }
    return false;
  });

  // The order matters: the data is opened first because buildTree reads the member levels from it,
  // and the tree comes last because its selection loads rows and refreshes the footer again. An
  // exception in one step skips the ones after it.
  RunReported(this, [&] {
    b.open();
    Footer->show(b.page);
    buildTree();
  });
  LoadSmsSettings(false);
}

// Defined here rather than in the header because SmsSender and PickerKeyFilter are only
// forward-declared there, and unique_ptr needs the complete types to delete them.
TFormSendSMS::~TFormSendSMS() = default;

// Each node carries its group key in UserRole, and chooseNode works from that key, so captions can
// be changed freely. Only the member level group has children, one per level, whose keys hold the
// level's code as well.
void TFormSendSMS::buildTree() {
  TreeView1->clear();
  for (int g = 1; g <= 6; ++g) {
    QString text = SmsGroupName(g);
    // The birthday caption tells how far ahead the group looks: a setting of 7 gives "(提前7天)"
    // after the group name.
    if (g == SmsGroup::Birthdays)
      text += QStringLiteral("(提前") + BulkSms::BirthdayAlertDays() + QStringLiteral("天)");
    auto* node = new QTreeWidgetItem(TreeView1, {text});
    node->setData(0, Qt::UserRole, SmsGroupKey(g));
    if (g == SmsGroup::Levels) {
      for (const auto& [code, name] : m_bulk->memberLevels()) {
        auto* child = new QTreeWidgetItem(node, {name});
        child->setData(0, Qt::UserRole, SmsGroupKey(g, code));
      }
      node->setExpanded(true);
    }
  }
  // Selecting the first group raises currentItemChanged, and so chooseNode fills the grid for the
  // first time.
  TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

// Loads the group behind a tree node. A null node, as Qt reports when the tree loses its current
// item, or a key that cannot be parsed leaves the rows and m_node as they were.
void TFormSendSMS::chooseNode(QTreeWidgetItem* node) {
  if (!node) return;
  int group = 0;
  QString level;
  if (!ParseSmsGroupKey(node->data(0, Qt::UserRole).toString(), &group, &level)) return;
  m_node = node;
  // Both values have to be taken before chooseGroup, which may switch the card mode. The grid has
  // no dataset until showGrid has run once, and that is how the first call is recognised.
  const bool wasCards = m_bulk->cardMode();
  const bool first = !DBGridEh1->dataSet();
  {
    BusyCursor busy;
    // Card mode has its own filter items; refilling them clears the filter text.
    const bool cards = group == SmsGroup::ExpiredCards;
    // The filter items are refilled only on the first call or when changing between partners and
    // cards, so a filter field survives a move from suppliers to members. Signals are blocked
    // during the refill to keep half-filled lists from causing reloads, which is why filterItem
    // has to be copied by hand before the rows are loaded.
    if (first || cards != wasCards) {
      QSignalBlocker block(ComboBox_FilterItems);
      FillPartnerFilterItems(ComboBox_FilterItems, cards ? 1 : 2);
      m_bulk->filterItem = ComboBox_FilterItems->currentText();
    }
    RunReported(this, [&] { m_bulk->chooseGroup(group, level); });
  }
  // Columns differ only between partner and card mode, so the grid is not set up again for other
  // changes of group.
  if (first || m_bulk->cardMode() != wasCards) showGrid();
  Footer->show(m_bulk->page);
  updateTitle();
}

void TFormSendSMS::showGrid() {
  DBGridEh1->setDataSet(&m_bulk->rows);
  DBGridEh1->setColumns(Columns(m_bulk->cardMode()));
  // Partner rows keep the first three columns in view while scrolling sideways: the mark box, BM
  // and MC. In card mode BM and MC stand further right, behind the card columns, and nothing is
  // frozen.
  DBGridEh1->setFrozenColumns(m_bulk->cardMode() ? 0 : 3);
}

// Loads one page under the current group and filter. The footer and title are refreshed even after
// a reported failure, so they show whatever state BulkSms is in.
void TFormSendSMS::showRows(int page) {
  {
    BusyCursor busy;
    RunReported(this, [&] { m_bulk->showPage(page); });
  }
  Footer->show(m_bulk->page);
  updateTitle();
}

// Climbs from the chosen node to its top-level group and passes both captions. For a member level
// these are the group and the level; for a top-level node they are the same text, and before a
// choice both are empty.
void TFormSendSMS::updateTitle() {
  QTreeWidgetItem* groupNode = m_node;
  while (groupNode && groupNode->parent()) groupNode = groupNode->parent();
  Label_Title->setText(m_bulk->title(groupNode ? groupNode->text(0) : QString(),
                                     m_node ? m_node->text(0) : QString()));
}

void TFormSendSMS::updateCaption() { GroupBox_Numbers->setTitle(m_bulk->numbersCaption()); }

// The conditions go over as item index and text as typed, in the fixed order equal, greater, less.
// Interpreting the text is left to BulkSms, and an exception it throws is handled by RunReported.
void TFormSendSMS::btHZClick() {
  {
    BusyCursor busy;
    RunReported(this, [&] {
      m_bulk->summarize({ComboBox_Equal->currentIndex(), Edit_Equal->text()},
                        {ComboBox_Greater->currentIndex(), Edit_Greater->text()},
                        {ComboBox_Less->currentIndex(), Edit_Less->text()});
    });
  }
  Footer->show(m_bulk->page);
  updateTitle();
}

// Relies on addMarkedNumbers appending at the end: only the tail is copied to the list box. With 3
// numbers before and 5 after, indexes 3 and 4 are added, and if nothing new came in the loop does
// not run.
void TFormSendSMS::btAddPhonesClick() {
  const int before = int(m_bulk->numbers.size());
  m_bulk->addMarkedNumbers();
  for (int i = before; i < m_bulk->numbers.size(); ++i)
    ListBox_Numbers->addItem(m_bulk->numbers[i]);
  updateCaption();
}

// addNumber returns the index of a number already in the list, or a negative value once it has
// added a new one. A duplicate therefore gets its existing row selected instead of a second row,
// and a new number gets a row at the end.
void TFormSendSMS::btAddClick() {
  const QString n = Edit_Number->text().trimmed();
  if (n.isEmpty()) return;
  const int at = m_bulk->addNumber(n);
  if (at >= 0) {
    ListBox_Numbers->setCurrentRow(at);
    ListBox_Numbers->setFocus();
    return;
  }
  ListBox_Numbers->addItem(n);
  updateCaption();
}

// Each check leaves before anything is changed: the confirmation, the content, the numbers, then
// the account. Giving up at any of them keeps the results of the previous send on screen.
void TFormSendSMS::btSendClick() {
  if (!AskYesNo(QStringLiteral("您确信要发送短信吗?"), QStringLiteral("提示："), this)) return;
  const QString content = Memo_Content->toPlainText();
  if (content.isEmpty()) {
    ShowBox(this, QStringLiteral("请先填写[发送内容]!"), kTitle);
    return;
  }
  if (m_bulk->numbers.isEmpty()) {
    ShowBox(this, QStringLiteral("请先填写[接收短信号码]!"), kTitle);
    return;
  }
  const QString when =
      SmsSendTime(CheckBox_Timed->isChecked(), DateEdit_Send->date(), TimeEdit_Send->time());
  if (!EnsureSmsAccount(this)) return;  // never sent with empty credentials
  // Cleared before the send starts, so that answers to this send are not wiped out.
  Memo_Result->clear();
  // The button is disabled only if the sender took the job. When send returns false it stays
  // usable for another try.
  if (m_sender->send(m_bulk->numbers, content, when)) btSend->setEnabled(false);
}

void TFormSendSMS::btSavePhraseClick() {
  const QString content = Memo_Content->toPlainText();
  if (content.isEmpty()) {
    ShowBox(this, QStringLiteral("请先填写[发送内容]!"), kTitle);
    return;
  }
  // The success message depends on RunReported returning true, so it does not follow a save that
  // failed.
  if (RunReported(this, [&] { m_bulk->savePhrase(content); }))
    ShowBox(this, QStringLiteral("保存成功!"), kTitle);
}

// The dialog is built inside RunReported, so an exception from its constructor is handled too. A
// chosen phrase replaces the whole content, while a cancelled dialog or an empty result leaves it
// alone.
void TFormSendSMS::btChoosePhraseClick() {
  RunReported(this, [&] {
    TFormSendSMS_Choice dlg(this);
    if (dlg.exec() == QDialog::Accepted && !dlg.Result.isEmpty())
      Memo_Content->setPlainText(dlg.Result);
  });
}

// Unlike a chosen phrase, the company text goes in at the cursor and replaces at most the
// selection. If reading it fails, text stays empty and the content is not touched.
void TFormSendSMS::insertCompanyText(int which) {
  QString text;
  RunReported(this, [&] { text = m_bulk->companyText(which); });
  if (!text.isEmpty()) Memo_Content->insertPlainText(text);
}

// A closed widget may still exist and receive another close event, so the flag makes sure BulkSms
// is closed just once.
void TFormSendSMS::closeEvent(QCloseEvent* e) {
  if (!m_closed) {
    m_closed = true;
    m_bulk->close();
  }
  e->accept();
}

}  // namespace jxc
