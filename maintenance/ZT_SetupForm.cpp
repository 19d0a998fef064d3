/*
 * Manages the list of account sets: a grid edits the registry rows, the pages below edit the
 * current row's database settings, and buttons create, compact, upgrade or clean up its database.
 * The registry belongs to AccountSetManager, and both the grid model and writeField change it
 * through SetValue. A change of current row runs showRow, which fills the fields under m_filling
 * and lets ShowDatabase pick the page by dbType. After rows are added, removed or loaded,
 * gridModel->reload() has to run before a row is chosen.
 */
#include "maintenance/ZT_SetupForm.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "maintenance/UserManagerForm.h"
#include "maintenance/ZT_UpdateDBForm.h"

namespace jxc {

namespace {

// Maps a grid column to the registry's column name. Access and SqlServer both give DBType, since
// the two boxes show one value. XH falls to the empty name, which makes setData refuse it.
const char* columnName(int c) {
  switch (c) {
    case RegistryGridModel::MC:
      return "MC";
    case RegistryGridModel::RQ:
      return "RQ";
    case RegistryGridModel::Access:
    case RegistryGridModel::SqlServer:
      return "DBType";
    case RegistryGridModel::TimeOut:
      return "TimeOut";
    case RegistryGridModel::LineNo:
      return "LineNo";
    case RegistryGridModel::Default:
      return "Default";
    case RegistryGridModel::Detail:
      return "Detail";
    default:
      return "";
  }
}

// Columns drawn as boxes: they carry a check state and no text, and take no typed edits.
bool isCheckColumn(int c) {
  return c == RegistryGridModel::Access || c == RegistryGridModel::SqlServer ||
         c == RegistryGridModel::Default;
}

}  // namespace

// ---------------------------------------------------------------------------------------

int RegistryGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table has no child rows, so a valid parent gives 0, as Qt expects of table models.
  return parent.isValid() ? 0 : m_reg.count();
}

int RegistryGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

// Serves check states for the box columns and text or numbers for the rest. The row is tested
// against the registry because the view can still hold an index to a row already deleted.
QVariant RegistryGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_reg.count()) return {};
  const RegistryRow& r = m_reg.row(index.row());
  const int c = index.column();
  if (role == Qt::CheckStateRole && isCheckColumn(c)) {
    // dbType 0 ticks Access and 1 ticks SqlServer; with any other value neither is ticked.
    const bool on = c == Access ? r.dbType == 0 : c == SqlServer ? r.dbType == 1 : r.isDefault != 0;
    return on ? Qt::Checked : Qt::Unchecked;
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (c) {
    case XH:
      return r.xh;
    case MC:
      return r.mc;
    case RQ:
      // A missing date shows as an empty cell.
      return r.rq.isValid() ? r.rq.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    case TimeOut:
      return r.timeOut;
    case LineNo:
      return r.lineNo;
    case Detail:
      return r.detail;
    default:
      return {};
  }
}

// Turns an edit in the grid into a registry value. The signals go out only after the registry has
// accepted it, so a refused edit leaves the old value on show.
bool RegistryGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const int c = index.column();
  QVariant v = value;
  if (role == Qt::CheckStateRole && isCheckColumn(c)) {
    const bool on = value.toInt() == Qt::Checked;
    // The two type boxes act as a pair. Ticking Access writes 0 and unticking it writes 1;
    // SqlServer works the other way round. One of them is therefore set after either click.
    if (c == Access)
      v = on ? 0 : 1;
    else if (c == SqlServer)
      v = on ? 1 : 0;
    else
      v = on ? 1 : 0;
  } else if (role != Qt::EditRole || isCheckColumn(c)) {
    // Refuses typed text for box columns and any role other than editing.
    return false;
  } else if (c == RQ) {
    // One-digit months and days are accepted, so 2024/3/5 is 5 March 2024. Text that does not
    // parse, empty text included, is passed on as an invalid date.
    const QDate d = QDate::fromString(value.toString().trimmed(), QStringLiteral("yyyy/M/d"));
    v = d.isValid() ? QVariant(d) : QVariant(QDate());
  }
  const QString column = QLatin1String(columnName(c));
  if (column.isEmpty() || !m_reg.SetValue(index.row(), column, v)) return false;
  // The whole Default column is announced, so a flag that moves from one row to another is redrawn
  // on both. Other edits announce their full row, because a DBType change alters two cells.
  if (c == Default)
    emit dataChanged(this->index(0, Default), this->index(rowCount() - 1, Default));
  else
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
  // Carries the registry's column name, not the grid column, so a click on either type box arrives
  // as DBType.
  emit rowValueChanged(index.row(), column);
  return true;
}

QVariant RegistryGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Vertical || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, o, role);
  // Must stay in the order of the column numbers, since section is used as the index. A section
  // past the end gives an empty title.
  static const QStringList titles = {QStringLiteral("序号"),
                                     QStringLiteral("账套名称"),
                                     QStringLiteral("建账日期"),
                                     QStringLiteral("数据库类型\nAccess"),
                                     QStringLiteral("数据库类型\nSQLServer"),
                                     QStringLiteral("链接超时(秒)"),
                                     QStringLiteral("解析线路"),
                                     QStringLiteral("黙认账套"),
                                     QStringLiteral("说明")};
  return titles.value(section);
}

// The number column is read-only. Box columns can be ticked but not edited, so no text editor
// opens over them.
Qt::ItemFlags RegistryGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.column() == XH) return f;
  if (isCheckColumn(index.column())) return f | Qt::ItemIsUserCheckable;
  return f | Qt::ItemIsEditable;
}

// ---------------------------------------------------------------------------------------

TFormZT_Setup::TFormZT_Setup(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormZT_Setup"));
  setWindowTitle(QStringLiteral("账套管理"));
  Database& zt = DM().ZTConnection;
  // The registry connection is shared through DM and opened only when it is still closed. The file
  // has an .mdb name but is opened as SQLite. On failure the dialog is still built, so the code
  // below must cope with a closed connection.
  if (!zt.isOpen()) {
    try {
      zt.openSqlite(ProgramPath(QStringLiteral("data/zt.mdb")), false);
    } catch (const DbError& e) {
      ShowWarning(QStringLiteral("读取账套配置信息失败！原因：") + e.text(),
                  QStringLiteral("提示："), this);
    }
  }
  // Has to exist before the grid model, which is built on its registry.
  m_manager = std::make_unique<AccountSetManager>(zt);
  // The manager asks its questions through these two callbacks, which use this dialog as the
  // parent of the boxes.
  m_manager->setQuestions(
      {[this](const QString& text, const QString& title) { return AskYesNo(text, title, this); },
       [this](const QString& prompt, QString* typed) {
         bool ok = false;
         *typed = QInputDialog::getText(this, QStringLiteral("提示"), prompt, QLineEdit::Password,
                                        QString(), &ok);
         // Tells a cancelled prompt from an empty password, as the typed text is empty in both
         // cases.
         return ok;
       }});
  // Without an ini object the value is 0, the same as for an absent key.
  m_manager->setCmMax(Pub_DefaultIni ? Pub_DefaultIni->ReadInteger(QStringLiteral("Public"),
                                                                   QStringLiteral("CM_MAX"), 0)
                                     : 0);

  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  // Buttons appear from left to right in the order of the calls.
  auto nav = [&](const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    top->addWidget(b);
    return b;
  };
  nbFirst = nav(QStringLiteral("nbFirst"), QStringLiteral("|<"), QStringLiteral("首行"));
  nbPrior = nav(QStringLiteral("nbPrior"), QStringLiteral("<"), QStringLiteral("上行"));
  nbNext = nav(QStringLiteral("nbNext"), QStringLiteral(">"), QStringLiteral("下行"));
  nbLast = nav(QStringLiteral("nbLast"), QStringLiteral(">|"), QStringLiteral("尾行"));
  nbInsert = nav(QStringLiteral("nbInsert"), QStringLiteral("+"), QStringLiteral("增加"));
  nbDelete = nav(QStringLiteral("nbDelete"), QStringLiteral("-"), QStringLiteral("删除"));
  top->addSpacing(16);
  top->addWidget(new QLabel(QStringLiteral("功能：用于新建.修改.删除账套。"), this));
  top->addStretch();
  BitBtn1 = new QPushButton(QStringLiteral("退出[&E]"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  top->addWidget(BitBtn1);
  root->addLayout(top);

  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  gridModel = new RegistryGridModel(m_manager->registry(), this);
  DBGridEh1->setModel(gridModel);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridEh1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
  DBGridEh1->horizontalHeader()->setStretchLastSection(true);
  // One width for each grid column. A new column needs an entry here and in the header titles, or
  // the loop reads past the array.
  const int widths[] = {40, 150, 90, 70, 80, 90, 70, 70, 200};
  for (int i = 0; i < RegistryGridModel::ColumnCount; ++i) DBGridEh1->setColumnWidth(i, widths[i]);
  root->addWidget(DBGridEh1, 1);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The tab order is fixed: ShowDatabase takes 0 as Access, 1 as SQLServer and 2 as the help page.
  TabSheet_Access = buildAccessPage();
  TabSheet_SQLServer = buildSqlServerPage();
  TabSheet_Help = buildHelpPage();
  PageControl1->addTab(TabSheet_Access, QStringLiteral("Access"));
  PageControl1->addTab(TabSheet_SQLServer, QStringLiteral("SQLServer"));
  PageControl1->addTab(TabSheet_Help, QStringLiteral("操作方法"));
  root->addWidget(PageControl1);

  // One button panel serves both database pages. It is in no layout yet; ShowDatabase places it on
  // the page in use.
  Panel_Buttons = new QWidget(this);
  Panel_Buttons->setObjectName(QStringLiteral("Panel_Buttons"));
  auto* pl = new QHBoxLayout(Panel_Buttons);
  pl->setContentsMargins(0, 0, 0, 0);
  // The tag tells handlers what a button means: 1 marks the demo database for btCreateClick, and
  // the tag of btPublic is rewritten by ShowDatabase.
  auto button = [&](const QString& name, const QString& text, int tag) {
    auto* b = new QPushButton(text, Panel_Buttons);
    b->setObjectName(name);
    b->setProperty("tag", tag);
    b->setAutoDefault(false);
    pl->addWidget(b);
    return b;
  };
  btCreate = button(QStringLiteral("btCreate"), QStringLiteral("创建正式数据库"), 0);
  btDemo = button(QStringLiteral("btDemo"), QStringLiteral("创建演示数据库"), 1);
  btPublic = button(QStringLiteral("btPublic"), QStringLiteral("压缩修复数据库"), 0);
  btUpdate = button(QStringLiteral("btUpdate"), QStringLiteral("升级数据库"), 0);
  pl->addStretch();

  connect(nbFirst, &QToolButton::clicked, this, [this] { setCurrentRow(0); });
  connect(nbPrior, &QToolButton::clicked, this,
          [this] { setCurrentRow(qMax(0, currentRow() - 1)); });
  // With no current row, currentRow() is -1 and this goes to row 0. In an empty grid the result is
  // -1, which setCurrentRow ignores.
  connect(nbNext, &QToolButton::clicked, this,
          [this] { setCurrentRow(qMin(gridModel->rowCount() - 1, currentRow() + 1)); });
  connect(nbLast, &QToolButton::clicked, this,
          [this] { setCurrentRow(gridModel->rowCount() - 1); });
  connect(nbInsert, &QToolButton::clicked, this, &TFormZT_Setup::insertRow);
  connect(nbDelete, &QToolButton::clicked, this, &TFormZT_Setup::deleteRow);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCreate, &QPushButton::clicked, this, &TFormZT_Setup::btCreateClick);
  connect(btDemo, &QPushButton::clicked, this, &TFormZT_Setup::btCreateClick);
  connect(btPublic, &QPushButton::clicked, this, &TFormZT_Setup::btPublicClick);
  connect(btUpdate, &QPushButton::clicked, this, &TFormZT_Setup::btUpdateClick);
  connect(btUserManager, &QPushButton::clicked, this, &TFormZT_Setup::btUserManagerClick);
  connect(spBrowse, &QPushButton::clicked, this, &TFormZT_Setup::spBrowseClick);
  // Connected after setModel, because setModel gives the view a new selection model and a
  // connection to the earlier one would be lost.
  connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { showRow(); });
  // Only the type and the name of the current row affect the page and its tab title, so other
  // columns need no refresh.
  connect(gridModel, &RegistryGridModel::rowValueChanged, this,
          [this](int row, const QString& column) {
            if (row == currentRow() &&
                (column == QLatin1String("DBType") || column == QLatin1String("MC")))
              showRow();
          });
  // A reset clears the current index without sending currentRowChanged, so the fields have to be
  // refreshed from here.
  connect(gridModel, &QAbstractItemModel::modelReset, this, [this] { showRow(); });

  // Loading comes after the connections, so that the reload and the choice of the first row
  // already update the pages.
  QString why;
  if (!m_manager->registry().Load(&why))
    ShowWarning(QStringLiteral("读取账套配置信息失败！原因：") + why, QStringLiteral("提示："),
                this);
  gridModel->reload();
  if (gridModel->rowCount() > 0) setCurrentRow(0);
  // Needed for an empty registry, where no row is chosen: it clears the fields and disables both
  // database pages.
  showRow();
  resize(860, 600);
}

TFormZT_Setup::~TFormZT_Setup() = default;

QWidget* TFormZT_Setup::buildAccessPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabSheet_Access"));
  auto* g = new QGridLayout(page);
  g->addWidget(new QLabel(QStringLiteral("数据库文件："), page), 0, 0);
  DBEdit_DBName1 = new QLineEdit(page);
  DBEdit_DBName1->setObjectName(QStringLiteral("DBEdit_DBName1"));
  DBEdit_DBName1->setMaxLength(200);
  g->addWidget(DBEdit_DBName1, 0, 1);
  spBrowse = new QPushButton(QStringLiteral("浏览..."), page);
  spBrowse->setObjectName(QStringLiteral("spBrowse"));
  spBrowse->setAutoDefault(false);
  g->addWidget(spBrowse, 0, 2);
  Label_DataFolder = new QLabel(
      QStringLiteral("系统默认的数据库存放位置是 ") + ProgramFolder() + QStringLiteral("DATA/"),
      page);
  Label_DataFolder->setObjectName(QStringLiteral("Label_DataFolder"));
  Label_DataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  g->addWidget(Label_DataFolder, 1, 0, 1, 3);
  g->setRowStretch(2, 1);
  g->setColumnStretch(1, 1);
  // editingFinished comes on Enter and on loss of focus, but not from setText. writeField drops
  // the calls where nothing changed.
  connect(DBEdit_DBName1, &QLineEdit::editingFinished, this,
          [this] { writeField(DBEdit_DBName1, QStringLiteral("DBName1")); });
  return page;
}

// Rows 0 to 4 hold the fields and the user button. Row 5 stays free for the shared button panel,
// and row 6 takes the spare height.
QWidget* TFormZT_Setup::buildSqlServerPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabSheet_SQLServer"));
  auto* g = new QGridLayout(page);
  // Adds a label in column 0 and its edit in column 1 of the given row, so column 2 is free for
  // the hints.
  auto edit = [&](int row, const QString& label, const QString& name, int max) {
    g->addWidget(new QLabel(label, page), row, 0);
    auto* e = new QLineEdit(page);
    e->setObjectName(name);
    e->setMaxLength(max);
    g->addWidget(e, row, 1);
    return e;
  };
  DBEdit_ServerName = edit(0, QStringLiteral("服务器："), QStringLiteral("DBEdit_ServerName"), 50);
  g->addWidget(new QLabel(QStringLiteral("-> 请填服务器名称、IP或IP伺服器帐号"), page), 0, 2);
  DBEdit_DBName2 = edit(1, QStringLiteral("数据库："), QStringLiteral("DBEdit_DBName2"), 200);
  DBEdit_UserID = edit(2, QStringLiteral("用户名："), QStringLiteral("DBEdit_UserID"), 50);
  DBEdit_UserPass = edit(3, QStringLiteral("密  码："), QStringLiteral("DBEdit_UserPass"), 50);
  DBEdit_UserPass->setEchoMode(QLineEdit::Password);
  Memo1 = new QPlainTextEdit(page);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setMaximumHeight(70);
  // Read once while the page is built, so a later change of network address does not appear until
  // the dialog is opened again.
  Memo1->setPlainText(QStringLiteral("计算机名：") + GetComputeName() +
                      QStringLiteral("\n本  地IP：") + GetIp(0) + QStringLiteral("\n互联网IP：") +
                      GetIp(1));
  g->addWidget(Memo1, 1, 2, 3, 1);
  btUserManager = new QPushButton(QStringLiteral("SQLServer数据库登录用户维护"), page);
  btUserManager->setObjectName(QStringLiteral("btUserManager"));
  btUserManager->setAutoDefault(false);
  g->addWidget(btUserManager, 4, 2);
  g->setRowStretch(6, 1);
  g->setColumnStretch(1, 1);
  const QList<QPair<QLineEdit*, QString>> fields = {
      {DBEdit_ServerName, QStringLiteral("ServerName")},
      {DBEdit_DBName2, QStringLiteral("DBName2")},
      {DBEdit_UserID, QStringLiteral("UserID")},
      {DBEdit_UserPass, QStringLiteral("UserPass")}};
  for (const auto& [e, c] : fields) {
    // Plain copies are made because lambdas cannot capture structured bindings before C++20, and
    // the list itself is gone once this method returns.
    QLineEdit* edit = e;
    const QString column = c;
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit, column] { writeField(edit, column); });
  }
  return page;
}

QWidget* TFormZT_Setup::buildHelpPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabSheet_Help"));
  auto* l = new QVBoxLayout(page);
  auto* t = new QLabel(
      QStringLiteral("1、点击[+]增加一个账套，点击[-]删除当前账套。\n"
                     "2、填写账套名称并选择数据库类型，然后点击[创建正式数据库]建立正式使用的账套；"
                     "只为练习或演示时点击[创建演示数据库]。\n"
                     "3、单机使用时选择Access数据库；多台电脑联网使用时选择SQLServer数据库。"),
      page);
  t->setWordWrap(true);
  l->addWidget(t);
  l->addStretch();
  return page;
}

// A host name longer than 15 characters is cut to its first 15.
QString TFormZT_Setup::GetComputeName() { return QSysInfo::machineHostName().left(15); }

// Returns the IPv4 address at this position among the non-loopback ones, in the order Qt lists
// them. With a single address, GetIp(0) returns it and GetIp(1) is empty.
QString TFormZT_Setup::GetIp(int index) {
  QStringList v4;
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) v4 << a.toString();
  return v4.value(index);
}

// Gives -1 when no cell is current; callers test for that before touching the registry.
int TFormZT_Setup::currentRow() const {
  const QModelIndex i = DBGridEh1->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Ignores a row out of range, so callers may pass -1 for an empty grid.
void TFormZT_Setup::setCurrentRow(int row) {
  if (row < 0 || row >= gridModel->rowCount()) return;
  // Keeps the current column but never goes below 1, since column 0 cannot be edited. With no
  // current cell, the column -1 becomes 1.
  const int col = qMax(1, DBGridEh1->currentIndex().column());
  DBGridEh1->setCurrentIndex(gridModel->index(row, col));
  DBGridEh1->selectRow(row);
  // Called directly as well, because choosing the row that is already current sends no
  // currentRowChanged.
  showRow();
}

// Copies the current row into the fields, or clears them when there is none, and then sets up the
// matching page.
void TFormZT_Setup::showRow() {
  const int row = currentRow();
  const bool has = row >= 0 && row < m_manager->registry().count();
  // While the flag is set, writeField returns at once, so filling the fields cannot write values
  // back to the registry.
  FlagGuard fillingGuard(m_filling, true);
  if (has) {
    const RegistryRow& r = m_manager->registry().row(row);
    DBEdit_DBName1->setText(r.dbName1);
    DBEdit_ServerName->setText(r.serverName);
    DBEdit_DBName2->setText(r.dbName2);
    DBEdit_UserID->setText(r.userId);
    // Uses plainPassword and not the row itself; writeField compares against the same form.
    DBEdit_UserPass->setText(m_manager->registry().plainPassword(row));
  } else {
    for (QLineEdit* e :
         {DBEdit_DBName1, DBEdit_ServerName, DBEdit_DBName2, DBEdit_UserID, DBEdit_UserPass})
      e->clear();
  }
  // The help page is left enabled, so its instructions can be read even with no account set in the
  // list.
  for (QWidget* w :
       {static_cast<QWidget*>(TabSheet_Access), static_cast<QWidget*>(TabSheet_SQLServer)})
    w->setEnabled(has);
  Panel_Buttons->setEnabled(has);
  // Lifts the flag before ShowDatabase runs instead of at the end of the method.
  fillingGuard.restore();
  ShowDatabase();
}

void TFormZT_Setup::ShowDatabase() {
  const int row = currentRow();
  const bool has = row >= 0 && row < m_manager->registry().count();
  // dbType 1 gives page 1; any other value, or no row, gives the Access page.
  const int page = has && m_manager->registry().row(row).dbType == 1 ? 1 : 0;
  const QString name = has ? m_manager->registry().row(row).mc : QString();
  // The help page stays chosen when it is; otherwise the page of the row's kind shows.
  const bool onHelp = PageControl1->currentIndex() == 2;
  // The wanted tab is shown and selected before the other is hidden. Hiding the current tab first
  // would make QTabWidget pick another one itself. For page 1, the tab hidden is 1 - 1 = 0.
  PageControl1->setTabVisible(page, true);
  if (!onHelp) PageControl1->setCurrentIndex(page);
  PageControl1->setTabVisible(1 - page, false);
  PageControl1->setTabText(0, page == 0
                                  ? QStringLiteral("请配置[") + name + QStringLiteral("]数据库")
                                  : QStringLiteral("Access"));
  PageControl1->setTabText(1, page == 1
                                  ? QStringLiteral("请配置[") + name + QStringLiteral("]数据库")
                                  : QStringLiteral("SQLServer"));
  btPublic->setText(page == 0 ? QStringLiteral("压缩修复数据库")
                              : QStringLiteral("清除数据库日志"));
  // btPublicClick and btUpdateClick read the database kind from this tag, so it must change
  // together with the button text.
  btPublic->setProperty("tag", page);
  QWidget* target = page == 0 ? TabSheet_Access : TabSheet_SQLServer;
  // Moves the panel only when the kind changes. setParent hides a widget, hence the show() after
  // it is in the new layout.
  if (Panel_Buttons->parentWidget() != target) {
    Panel_Buttons->setParent(target);
    // The cast relies on both pages having a QGridLayout. The panel spans all three columns of row
    // 5.
    static_cast<QGridLayout*>(target->layout())->addWidget(Panel_Buttons, 5, 0, 1, 3);
    Panel_Buttons->show();
  }
}

// Saves one field to the current row. It does nothing during filling, without a row, or when the
// text equals the stored value.
void TFormZT_Setup::writeField(QLineEdit* edit, const QString& column) {
  if (m_filling) return;
  const int row = currentRow();
  if (row < 0) return;
  const RegistryRow& r = m_manager->registry().row(row);
  // Copied before SetValue, so it still holds the earlier text if the change is refused. Any
  // column not named here is compared with userId, so a new field needs its own case.
  const QString old = column == QLatin1String("UserPass") ? m_manager->registry().plainPassword(row)
                      : column == QLatin1String("DBName1")    ? r.dbName1
                      : column == QLatin1String("DBName2")    ? r.dbName2
                      : column == QLatin1String("ServerName") ? r.serverName
                                                              : r.userId;
  if (edit->text() == old) return;
  // When the registry refuses the value, the old text is put back, with the flag set so that this
  // is not taken for an edit.
  if (!m_manager->registry().SetValue(row, column, edit->text())) {
    FlagGuard fillingGuard(m_filling, true);
    edit->setText(old);
  }
}

// InsertRow may return an existing row instead of adding one. The model is then not reloaded, and
// the cursor just moves there; a negative result changes nothing.
void TFormZT_Setup::insertRow() {
  const int before = gridModel->rowCount();
  const int row = m_manager->registry().InsertRow(Pub_Today);
  if (row < 0) return;
  if (m_manager->registry().count() != before) gridModel->reload();
  setCurrentRow(row);
  // Puts the cursor on the name cell, whatever column was current, so typing starts with the name.
  DBGridEh1->setCurrentIndex(gridModel->index(row, RegistryGridModel::MC));
  DBGridEh1->setFocus();
}

void TFormZT_Setup::deleteRow() {
  const int row = currentRow();
  if (row < 0) return;
  if (!m_manager->registry().DeleteRow(row)) return;
  gridModel->reload();
  // The row below moves up into the freed place. Deleting the last of 3 rows gives min(2, 1) = 1.
  // Deleting the only row gives -1, which is ignored.
  setCurrentRow(qMin(row, gridModel->rowCount() - 1));
}

void TFormZT_Setup::btCreateClick() {
  const int row = currentRow();
  if (row < 0) return;
  // Serves both create buttons and tells them apart by the tag of the sender. In a direct call
  // there is no sender, and btCreate stands in, which means a normal database.
  auto* b = qobject_cast<QPushButton*>(sender());
  if (!b) b = btCreate;
  const bool demo = b->property("tag").toInt() == 1;
  // The kind of database comes from the row and not from the page on show.
  const bool server = m_manager->registry().row(row).dbType == 1;
  m_manager->CreateAccountSet(row, demo, server, b->text());
}

void TFormZT_Setup::btPublicClick() {
  const int row = currentRow();
  if (row < 0) return;
  // One button has two jobs: tag 0 compacts the Access file, and 1 clears the SQL Server log.
  if (btPublic->property("tag").toInt() == 0)
    m_manager->CompactAccessDB(row);
  else
    m_manager->ClearSqlServerLog(row);
}

void TFormZT_Setup::btUpdateClick() {
  const int row = currentRow();
  if (row < 0) return;
  // The field may hold a file name not yet written to the row.
  writeField(DBEdit_DBName1, QStringLiteral("DBName1"));
  // The second argument is true for SQL Server. If the connection is not made, the upgrade dialog
  // does not open.
  if (!m_manager->ConnectForUpgrade(row, btPublic->property("tag").toInt() != 0)) return;
  // The set's administrator password was given: he may run a script of his own.
  TFormZT_UpdateDB dlg(this, &m_manager->connection(), &DM().ZTConnection, true);
  dlg.exec();
}

void TFormZT_Setup::btUserManagerClick() {
  const int row = currentRow();
  // The row is tested first, so the connection is not tried with -1.
  if (row < 0 || !m_manager->ConnectSQLServerDB(row, 1)) return;
  // The factory returns a plain pointer; the unique_ptr deletes the dialog after exec.
  std::unique_ptr<TFormUserManager> dlg(
      TFormUserManager::CreateForConnection(this, m_manager->connection()));
  dlg->exec();
}

void TFormZT_Setup::spBrowseClick() {
  const int row = currentRow();
  if (row < 0) return;
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择数据库"),
                                                    ProgramFolder() + QStringLiteral("DATA"),
                                                    QStringLiteral("Access files (*.mdb)"));
  if (file.isEmpty()) return;
  DBEdit_DBName1->setText(file);
  // setText does not send editingFinished, so the chosen path has to be written to the row here.
  writeField(DBEdit_DBName1, QStringLiteral("DBName1"));
}

// Enter moves between controls, except when the grid itself has the focus; there the key goes on
// to QDialog.
void TFormZT_Setup::keyPressEvent(QKeyEvent* ev) {
  if ((ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) && !DBGridEh1->hasFocus()) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(ev);
}

// Accepting, rejecting and closing the window all end here, so the last field edit is saved on
// each way out.
void TFormZT_Setup::done(int r) {
  // An open cell or field editor is written before the window goes; errors are ignored.
  if (QWidget* f = focusWidget()) f->clearFocus();
  // Closed only after the focus change above, so pending edits are written while the manager's
  // connection is still as it was.
  m_manager->connection().close();
  QDialog::done(r);
}

}  // namespace jxc
