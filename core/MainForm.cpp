/*
 * Builds the back office's main window from the menu and toolbar tables and runs its commands.
 * Menu actions, navigator links and tool buttons other than Exit end in RunMenuItem, which either
 * handles the item in runAction or opens the window registered under the item's name; after a
 * modal window, afterModal refreshes what its result has changed. m_actions ties item names to
 * their actions and is shared by toolbar, rights and commands. Closing goes through closeEvent,
 * which asks CloseQuery, closes the working windows and then runs the shutdown; m_upgrade,
 * m_backupBlocked, m_closed and m_ended steer that path.
 */
#include "core/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "core/AboutForm.h"
#include "core/ChangePassForm.h"
#include "core/LockScreenForm.h"
#include "core/NavigatorForm.h"
#include "core/PrintFormat_BBForm.h"
#include "core/PrintFormat_DJForm.h"
#include "core/ReLoginForm.h"
#include "core/RjylForm.h"
#include "core/app/DMForm.h"
#include "core/app/MainMenuModel.h"
#include "core/app/Rights.h"
#include "core/app/Startup.h"
#include "core/app/SystemSettings.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/print/PrinterDefaults.h"
#include "core/settings/ProgramFolder.h"
#include "core/ui/MenuRights.h"
#include "core/ui/WindowServices.h"

namespace jxc {

namespace {

template <class D>
int runDialog(QWidget* owner) {
  // The dialog lives on the stack and is destroyed on return, so its exec() code is all that the
  // caller gets back.
  D dlg(owner);
  return dlg.exec();
}

// Outside programs: started with an argument list, failures are silent.
void startDetached(const QString& program, const QStringList& args = {}) {
  // QStandardPaths::findExecutable returns an empty string for a program it cannot find, so a
  // missing tool ends here without a start.
  if (!program.isEmpty()) QProcess::startDetached(program, args);
}

QStyle::StandardPixmap toolIcon(const QString& item) {
  static const QHash<QString, QStyle::StandardPixmap> icons = {
      {QStringLiteral("CG_RKD"), QStyle::SP_ArrowDown},
      {QStringLiteral("XS_XSD"), QStyle::SP_ArrowUp},
      {QStringLiteral("KC_PDD"), QStyle::SP_FileDialogListView},
      {QStringLiteral("KC_KCMX"), QStyle::SP_FileDialogDetailedView},
      {QStringLiteral("ZL_SPZL"), QStyle::SP_DirIcon},
      {QStringLiteral("FZ_HY"), QStyle::SP_DirHomeIcon},
      {QStringLiteral("XT_Backup"), QStyle::SP_DriveHDIcon},
      {QStringLiteral("Help_Help"), QStyle::SP_DialogHelpButton},
      {QStringLiteral("Exit"), QStyle::SP_DialogCloseButton},
  };
  // An item without an entry in the table gets the plain file icon, so a new tool button needs no
  // change here.
  return icons.value(item, QStyle::SP_FileIcon);
}

}  // namespace

void RegisterCoreWindows() {
  RegisterModalFactory(QStringLiteral("XT_ChangePass"), runDialog<TFormChangePass>);
  RegisterModalFactory(QStringLiteral("XT_ReLogin"), runDialog<TFormReLogin>);
  RegisterModalFactory(QStringLiteral("XT_LockScreen"), runDialog<TFormLockScreen>);
  RegisterModalFactory(QStringLiteral("Help_About"), runDialog<TFormAbout>);
  RegisterMdiFactory(QStringLiteral("Help_Rjyl"), [] { return new TFormRjyl; });
  RegisterMdiFactory(QStringLiteral("XT_DJGS"), [] { return new TFormPrintFormat_DJ; });
  RegisterMdiFactory(QStringLiteral("XT_BBGS"), [] { return new TFormPrintFormat_BB; });
}

void ApplyMainMenuRights() {
  // qobject_cast gives null both for a null pointer and for another class, so without a main
  // window this does nothing.
  if (auto* main = qobject_cast<TFormMain*>(Pub_MainForm)) main->ApplyMenuRights();
}

bool RunMainMenuItem(const QString& item) {
  auto* main = qobject_cast<TFormMain*>(Pub_MainForm);
  if (!main) return false;
  QAction* a = main->menuAction(item);
  // This test is stricter than the one in RunMenuItem, which looks at the enabled state only for
  // entries with ownTest set; here a disabled item is refused in either case.
  if (!a || !a->isEnabled()) return false;
  return main->RunMenuItem(item);
}

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormMain"));
  // The order of the steps below matters. The windows are registered first because ApplyMenuRights
  // disables items without one; the menus come before the toolbar, which looks up their actions;
  // the status bar comes before ShowStartInfo, which writes to its panels.
  RegisterCoreWindows();
  buildMenus();
  buildToolBar();
  Pc = new MdiWorkspace(this);
  Pc->setObjectName(QStringLiteral("Pc"));
  Pc->mdiArea()->setBackground(QColor(0x00, 0x80, 0x80));  // teal
  Pc->setNavigatorRequest([this] { OpenNavigatorTab(); });
  Pub_MainPageControl = Pc;
  Pub_MainForm = this;
  // The top panel: menu row, toolbar and the tab row above the MDI area.
  m_top = new QWidget(this);
  auto* top = new QVBoxLayout(m_top);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(m_menuBar);
  top->addWidget(ToolBar1);
  setMenuWidget(m_top);
  setCentralWidget(Pc);
  buildStatusBar();
  resize(1024, 700);
  // Needs the size set just above and the finished top panel and status bar, whose heights it
  // subtracts.
  setPlacementValues();
  ShowStartInfo();
  ApplyMenuRights();
}

TFormMain::~TFormMain() {
  // The globals are cleared only while they still point at this window, so one that has since
  // registered itself keeps its entry.
  if (Pub_MainForm == this) Pub_MainForm = nullptr;
  if (Pub_MainPageControl == Pc) Pub_MainPageControl = nullptr;
}

void TFormMain::buildMenus() {
  QMenuBar* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("MainMenu1"));
  m_menuBar = bar;
  QHash<QString, QMenu*> menus;
  for (const MenuDef& m : MainMenus()) {
    // A parent menu has to stand before its sub-menus in MainMenus(): if it is not in the hash
    // yet, the lookup gives null and the sub-menu lands on the menu bar itself.
    QMenu* parentMenu = m.parent.isEmpty() ? nullptr : menus.value(m.parent);
    QMenu* menu = parentMenu ? parentMenu->addMenu(m.caption) : bar->addMenu(m.caption);
    menu->setObjectName(m.name);
    menu->menuAction()->setObjectName(m.name);
    menus.insert(m.name, menu);
  }
  for (const MenuItemDef& d : MainMenuItems()) {
    QMenu* menu = menus.value(d.menu);
    QAction* a = menu->addAction(d.caption);
    a->setObjectName(d.name);
    if (!d.shortcut.isEmpty()) {
      a->setShortcut(QKeySequence(d.shortcut));
      // Keeps the shortcut working while another non-modal window of the program is the active
      // one.
      a->setShortcutContext(Qt::ApplicationShortcut);
    }
    // The name is copied into the lambda, which runs long after the loop variable is gone.
    connect(a, &QAction::triggered, this, [this, name = d.name] { RunMenuItem(name); });
    m_actions.insert(d.name, a);
  }
  // Sub-menus to the places of the menus they belong to: "期初建账" after "账套选项", the
  // report groups before the two finders.
  QMenu* xt = menus.value(QStringLiteral("XT"));
  QMenu* qcjz = menus.value(QStringLiteral("XT_QCJZ"));
  // The first loop added the sub-menus before any item existed, so XT_QCJZ stands at the top of
  // its menu. Taking its action out and inserting it before XT_ChangeZT moves it without
  // rebuilding the menu.
  xt->removeAction(qcjz->menuAction());
  xt->insertAction(m_actions.value(QStringLiteral("XT_ChangeZT")), qcjz->menuAction());
  QMenu* bb = menus.value(QStringLiteral("BB"));
  bb->insertSeparator(m_actions.value(QStringLiteral("CX_FindDJ")));
  // Separators between the groups of the system menu and the auxiliary menu.
  xt->insertSeparator(m_actions.value(QStringLiteral("XT_ChangePass")));
  // insertSeparator puts the line before the given action. For a name not in m_actions the lookup
  // gives null, and Qt then appends the separator at the end of the menu.
  xt->insertSeparator(m_actions.value(QStringLiteral("XT_QX")));
  xt->insertSeparator(m_actions.value(QStringLiteral("XT_PrinterSetup")));
  xt->insertSeparator(m_actions.value(QStringLiteral("XT_LockScreen")));
  QMenu* zl = menus.value(QStringLiteral("ZL"));
  zl->insertSeparator(m_actions.value(QStringLiteral("ZL_JSFS")));
  zl->insertSeparator(m_actions.value(QStringLiteral("ZL_WLDW")));
  QMenu* yw = menus.value(QStringLiteral("YW"));
  yw->insertSeparator(m_actions.value(QStringLiteral("XS_XSD")));
  yw->insertSeparator(m_actions.value(QStringLiteral("KC_BSD")));
  yw->insertSeparator(m_actions.value(QStringLiteral("JS_SKD")));
  QMenu* fz = menus.value(QStringLiteral("FZ"));
  fz->insertSeparator(m_actions.value(QStringLiteral("FZ_HY")));
  fz->insertSeparator(m_actions.value(QStringLiteral("FZ_SystemLog")));
  QMenu* help = menus.value(QStringLiteral("Help"));
  help->insertSeparator(m_actions.value(QStringLiteral("Help_About")));
  // Ctrl+Alt+D: the action "调拨单" has no handler, the chord does nothing.
  auto* transfer = new QAction(QStringLiteral("调拨单"), this);
  transfer->setObjectName(QStringLiteral("Action_DBD"));
  transfer->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
  addAction(transfer);
}

void TFormMain::buildToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setIconSize(QSize(24, 24));
  for (const ToolButtonDef& b : MainToolButtons()) {
    QAction* a = nullptr;
    if (b.item == QLatin1String("Exit")) {
      a = new QAction(b.hint, ToolBar1);
      a->setObjectName(QStringLiteral("tbExit"));
      // Exit calls close() directly instead of RunMenuItem, so it passes through closeEvent and
      // its questions like the window's own close button.
      connect(a, &QAction::triggered, this, &QWidget::close);
    } else {
      // A button of its own that follows its menu item's state, so that the menu keeps
      // its caption and the button its hint.
      QAction* item = m_actions.value(b.item);
      a = new QAction(b.hint, ToolBar1);
      a->setObjectName(QStringLiteral("tb_") + b.item);
      connect(a, &QAction::triggered, this, [this, name = b.item] { RunMenuItem(name); });
      // A button whose handler makes no own-item test (help) stays usable for everyone.
      const MenuItemDef* def = FindMenuItem(b.item);
      // The signal reports changes only; the button does not read the item's present state. Both
      // start enabled, so this connection has to exist before ApplyMenuRights first disables
      // anything.
      if (def && def->ownTest) connect(item, &QAction::enabledChanged, a, &QAction::setEnabled);
    }
    a->setIcon(style()->standardIcon(toolIcon(b.item)));
    a->setToolTip(b.hint);
    ToolBar1->addAction(a);
    if (b.item == QLatin1String("XT_Backup") || b.item == QLatin1String("FZ_HY"))
      ToolBar1->addSeparator();
  }
}

void TFormMain::buildStatusBar() {
  QStatusBar* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("StatusBar1"));
  setStatusBar(bar);
  // Minimum widths in pixels; 0 sets none. The fifth panel has no minimum but gets stretch 1
  // below, so it takes the remaining width for the birthday notice.
  const int widths[] = {220, 160, 200, 80, 0};
  for (int i = 0; i < 5; ++i) {
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("Panel%1").arg(i));
    if (widths[i] > 0) l->setMinimumWidth(widths[i]);
    bar->addWidget(l, i == 4 ? 1 : 0);
    m_panels << l;
  }
}

QLabel* TFormMain::statusPanel(int i) const {
  return i >= 0 && i < m_panels.size() ? m_panels[i] : nullptr;
}

void TFormMain::setPlacementValues() {
  // Size hints stand in for the real heights, because the constructor calls this before the layout
  // has run. With a 1024 x 700 window, a top panel of 80 and a status bar of 22, Pub_MdiHeight
  // becomes 700 - 80 - 22 - 4 = 594.
  const QSize client = size();
  const int topH = m_top ? m_top->sizeHint().height() : 0;
  const int statusH = statusBar() ? statusBar()->sizeHint().height() : 0;
  Pub_MdiWidth = client.width();
  Pub_MdiHeight = client.height() - topH - statusH - 4;
  Pub_MainClientWidth = client.width();
  Pub_MainClientHeight = client.height();
  Pub_MainTopHeight = topH;
}

void TFormMain::showEvent(QShowEvent* ev) {
  QMainWindow::showEvent(ev);
  // Computed again at each show, since the size may have changed after the constructor measured
  // it.
  setPlacementValues();
}

void TFormMain::ShowStartInfo() {
  setWindowTitle(MainCaption());
  m_panels[0]->setText(QStringLiteral("账套名称：") + Pub_ZTMC);
  m_panels[1]->setText(QStringLiteral("操作员：") + Pub_CZYMC);
  m_panels[2]->setText(QStringLiteral("机器号：") + Pub_HostName);
  const int days = BirthdayAlertDays();
  // Falls back to this computer's date while Pub_Today holds no valid one.
  const QDate today = Pub_Today.isValid() ? Pub_Today : QDate::currentDate();
  try {
    // addDays carries over month ends: with 3 days' notice on 30 May the date asked for is 2 June.
    const int count = CountBirthdays(DM().MainConnection, today.addDays(days));
    m_panels[4]->setText(BirthdayNoticeText(days, count));
  } catch (const DbError&) {
    m_panels[4]->clear();  // no notice rather than a wrong one
  }
  // Each call adds a log row, so this is no mere repaint. It also runs after an account-set change
  // or a restore, while a user switch goes through showOperator, which logs nothing.
  WriteSystemLog(QStringLiteral("进入系统(后台)"));
}

void TFormMain::ApplyMenuRights() {
  // Rights go first. The second pass only disables, taking away items that the rights allow but
  // that have no window to open. Action items are exempt, as runAction handles them without a
  // registered window.
  for (QAction* a : m_menuBar->actions()) EnableMenuByRights(a, Pub_QX_CD);
  for (const MenuItemDef& d : MainMenuItems()) {
    QAction* a = m_actions.value(d.name);
    if (d.mode != OpenMode::Action && !HasWindowFactory(d.name)) a->setEnabled(false);
  }
}

void TFormMain::showOperator() { m_panels[1]->setText(QStringLiteral("操作员:") + Pub_CZYMC); }

int TFormMain::OpenWindowCount() const { return int(Pc->mdiArea()->subWindowList().size()); }

void TFormMain::OpenNavigatorTab() {
  if (QWidget* old = Pc->navigator()) {
    // The workspace lets go of the old page before it is deleted, so it is not left holding a
    // dangling pointer.
    Pc->setNavigator(nullptr);
    delete old;
  }
  // The working windows are only hidden, not closed, so their contents stay as they are behind the
  // navigator.
  for (QMdiSubWindow* sub : Pc->mdiArea()->subWindowList()) sub->hide();
  auto* nav = new TFormNavigator([this](const QString& item) { RunMenuItem(item); });
  Pc->setNavigator(nav);
}

bool TFormMain::refuseWhileOpen(const QString& action) {
  // The navigator counts as a child too, hence the limit of 2: the navigator alone gives 1 and
  // passes, the navigator with one working window gives 2 and is refused. True means refused, and
  // the message has been shown.
  if (OpenWindowCount() < 2) return false;
  ShowBox(this, QLatin1Char('[') + action + QStringLiteral("]前，请先关闭所有已打开的窗口!"),
          QStringLiteral("提示"), MsgIcon::Warning);
  return true;
}

bool TFormMain::RunMenuItem(const QString& item) {
  const MenuItemDef* def = FindMenuItem(item);
  QAction* a = m_actions.value(item);
  if (!def || !a) return false;
  // Entries without ownTest run even while their action is disabled.
  if (def->ownTest && !a->isEnabled()) return false;
  // Exceptions have to end here, because this runs from Qt signal handlers and Qt does not support
  // throwing through its event loop.
  try {
    if (def->mode == OpenMode::Action) return runAction(item);
    // The switches are refused before their window is made, so no working window stays open while
    // the operator or the account set changes beneath it.
    if (item == QLatin1String("XT_ReLogin") && refuseWhileOpen(QStringLiteral("切换用户")))
      return false;
    if (item == QLatin1String("XT_ChangeZT") && refuseWhileOpen(QStringLiteral("切换账套")))
      return false;
    if (IsMdiFactory(item)) return OpenWorkingWindow(item) != nullptr;
    if (!HasWindowFactory(item)) return false;
    // Blocks until the dialog is closed. The true below means that it ran, even if the user
    // cancelled; the result itself matters only to afterModal.
    const int result = RunModalFactory(item, this);
    afterModal(item, result);
    return true;
  } catch (const DbError& e) {
    ShowBox(this, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
  } catch (const std::exception& e) {
    // A window that fails while it is made or run says so; the program goes on.
    ShowFailure(QStringLiteral("打开窗口"), QString::fromLocal8Bit(e.what()), this);
  } catch (...) {
    ShowFailure(QStringLiteral("打开窗口"), QStringLiteral("未知错误"), this);
  }
  return false;
}

void TFormMain::afterModal(const QString& item, int result) {
  if (item == QLatin1String("XT_ReLogin") || item == QLatin1String("FZ_JB")) {
    // A cancelled switch leaves operator and rights as they were.
    if (result == QDialog::Accepted) {
      ApplyMenuRights();
      showOperator();
    }
  } else if (item == QLatin1String("XT_ChangeZT")) {
    // 2 means the new account set is in use: its settings are loaded first, then caption, panels
    // and rights are redone. 1 ends the program; with other values nothing is refreshed.
    if (result == 2) {
      LoadSystemSettings();
      ShowStartInfo();
      ApplyMenuRights();
    } else if (result == 1) {
      // The connection may already point elsewhere: end without the backup question.
      m_actions.value(QStringLiteral("XT_Backup"))->setEnabled(false);
      // Makes CloseQuery return true at once, before it touches the connection. It must be set
      // before close(), which calls closeEvent directly.
      m_backupBlocked = true;
      close();
    }
  } else if (item == QLatin1String("XT_Option")) {
    LoadSystemSettings();
    setWindowTitle(MainCaption());
  } else if (item == QLatin1String("XT_UpdateDB")) {
    LoadSystemSettings();
  } else if (item == QLatin1String("XT_Restore")) {
    LoadSystemSettings();
    if (Pub_MustQuit) {
      QApplication::processEvents();
      CloseAllData();
      // Set before close() so that closeEvent accepts without a question and without RunShutdown;
      // the data is already closed at this point. The return below also skips ShowStartInfo, which
      // would query the database.
      m_ended = true;
      close();
      QCoreApplication::exit(0);
      return;
    }
    ShowStartInfo();
    ApplyMenuRights();
  }
}

// Handles the items of mode Action, which have no window of their own. True means the item was
// known and carried out, false that the user declined, the upgrade program is missing or the name
// is unknown.
bool TFormMain::runAction(const QString& item) {
  if (item == QLatin1String("XT_UpdateSoft")) {
    if (!AskYesNo(QStringLiteral("升级前必须先关闭软件。\r\r您确信要升级吗？"),
                  QStringLiteral("提示"), this))
      return false;
    // Without an upgrade program closing would only end the program.
    if (ConfiguredUpdater().isEmpty()) {
      ShowBox(this, QStringLiteral("没有安装软件升级程序，无法升级！"), QStringLiteral("提示"),
              MsgIcon::Warning);
      return false;
    }
    // closeEvent reads this flag during close() and passes it to RunShutdown; if the closing is
    // called off there, it clears the flag again.
    m_upgrade = true;
    close();
    return true;
  }
  if (item == QLatin1String("XT_PrinterSetup")) {
    RunPrinterSetup(this);
    return true;
  }
  if (item == QLatin1String("XT_Protect")) {
    startDetached(QStandardPaths::findExecutable(QStringLiteral("xdg-screensaver")),
                  {QStringLiteral("activate")});
    return true;
  }
  if (item == QLatin1String("FZ_JSQ")) {
    // A calculator laid into the program's folder wins; else the desktop's own.
    QString calc = ProgramPath(QStringLiteral("Calc"));
    if (!QFileInfo(calc).isExecutable()) {
      calc.clear();
      // Tried in this order, and the first one found wins. If none is installed, calc ends up
      // empty and startDetached does nothing.
      for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        calc = QStandardPaths::findExecutable(QLatin1String(name));
        if (!calc.isEmpty()) break;
      }
    }
    startDetached(calc);
    return true;
  }
  if (item == QLatin1String("Help_Help")) {
    const QString manual = ManualFilePath();
    if (QFile::exists(manual))
      startDetached(QStandardPaths::findExecutable(QStringLiteral("xdg-open")), {manual});
    return true;
  }
  return false;
}

// True lets the window close, false keeps the program running. The question includes the backup
// only where one can be made; otherwise it is a plain yes or no.
bool TFormMain::CloseQuery() {
  // No question only when backup is not allowed: no right, or a failed account-set
  // switch. A backup item that merely has no window yet still asks.
  if (m_backupBlocked || !HasRightEntry(Pub_QX_CD, QStringLiteral("XT_Backup"))) return true;
  // The backup question is asked where a backup can run: always for a file account set,
  // and for a server whose backups run on the server only on the server computer.
  bool canBackUpHere = !DM().MainConnection.dialect().backupIsServerSide();
  if (!canBackUpHere) {
    try {
      const QString machine =
          DM().MainConnection
              .scalar(QStringLiteral("select SERVERPROPERTY(") +
                      QuotedStr(QStringLiteral("MachineName")) + QLatin1Char(')'))
              .toString();
      // Only the local name is raised to upper case, so the server's name must come in upper case
      // to match: a local "srv01" becomes "SRV01" and equals "SRV01".
      canBackUpHere = machine == Pub_HostName.toUpper();
    } catch (const DbError&) {
      // If the server does not answer, this counts as another computer, and the plain question is
      // asked.
      canBackUpHere = false;
    }
  }
  if (canBackUpHere) {
    const MsgAnswer a =
        AskYesNoCancel(QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"),
                       QStringLiteral("提示"), this);
    // Only Cancel stops the closing; Yes and No both go on with it.
    if (a == MsgAnswer::Cancel) return false;
    if (a == MsgAnswer::Yes) RunMenuItem(QStringLiteral("XT_Backup"));
    return true;
  }
  return AskYesNo(QStringLiteral("您确认要退出系统吗?"), QStringLiteral("提示"), this);
}

void TFormMain::closeEvent(QCloseEvent* ev) {
  // A further close event after a finished shutdown is accepted at once, so neither the question
  // nor RunShutdown comes twice.
  if (m_ended || m_closed) {
    ev->accept();
    return;
  }
  if (!CloseQuery()) {
    // Without this reset, a later ordinary exit would still count as an upgrade.
    m_upgrade = false;
    ev->ignore();
    return;
  }
  // The working windows go first, so they close their data before the connection does;
  // one that keeps itself open (unsaved changes) keeps the program running.
  Pc->mdiArea()->closeAllSubWindows();
  for (QMdiSubWindow* sub : Pc->mdiArea()->subWindowList()) {
    // A sub-window that accepted its close is hidden but may still be listed, so visibility tells
    // which ones refused. The navigator holds no unsaved work and does not stop the exit.
    if (sub->widget() != Pc->navigator() && sub->isVisible()) {
      m_upgrade = false;
      ev->ignore();
      return;
    }
  }
  // Set before RunShutdown, so a close event arriving during it is accepted without starting over.
  m_closed = true;
  RunShutdown(QStringLiteral("后台"), m_upgrade);
  ev->accept();
}

}  // namespace jxc
