// The main window on a real account set: menus enabled by rights and registered windows,
// the user switch with its refusal, single instances, navigator links and the close.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolBar>
#include <stdexcept>

#include "core/MainForm.h"
#include "core/NavigatorForm.h"
#include "core/ReLoginForm.h"
#include "core/app/MainMenuModel.h"
#include "core/app/WindowFactories.h"
#include "core/ui/WindowServices.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {
// Working windows of later modules stand in as plain widgets.
const QStringList kTestItems = {"XS_XSD",      "XS_THD",      "ZL_JSFS",
                                "JS_YSYFKMXB", "JS_YSYFKFXB", "XT_Backup"};
int g_made = 0;
void registerTestWindows() {
  for (const QString& item : kTestItems.mid(0, 2) + kTestItems.mid(3, 2))
    RegisterMdiFactory(item, [item] {
      ++g_made;
      auto* w = new QWidget;
      w->setWindowTitle(FindMenuItem(item)->caption);
      w->setObjectName(item);
      return w;
    });
  RegisterModalFactory("ZL_JSFS", [](QWidget*) { return 0; });
}
QStringList enabledItems(TFormMain& w) {
  QStringList out;
  for (const MenuItemDef& d : MainMenuItems())
    if (w.menuAction(d.name)->isEnabled()) out << d.name;
  return out;
}
}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    g_made = 0;
    registerTestWindows();
  }
  void cleanup() {
    for (const QString& item : kTestItems) UnregisterWindowFactory(item);
    fx.tearDown();
  }

  void adminSeesEveryRegisteredItemEnabled() {
    TFormMain w;
    for (const MenuItemDef& d : MainMenuItems()) {
      const bool expected = d.mode == OpenMode::Action || HasWindowFactory(d.name);
      QVERIFY2(w.menuAction(d.name)->isEnabled() == expected, qPrintable(d.name));
      QCOMPARE(w.menuAction(d.name)->text(), d.caption);  // captions stay, enabled or not
    }
    for (const char* core :
         {"XT_ChangePass", "XT_ReLogin", "XT_LockScreen", "Help_Rjyl", "Help_About"})
      QVERIFY2(w.menuAction(core)->isEnabled(), core);
    QVERIFY(!w.menuAction("CG_RKD")->isEnabled());
    QCOMPARE(w.menuAction("XT_LockScreen")->shortcut(), QKeySequence("Ctrl+Alt+L"));
    QVERIFY(!w.ToolBar1->findChild<QAction*>("tb_CG_RKD")->isEnabled());
    QVERIFY(w.ToolBar1->findChild<QAction*>("tb_XS_XSD")->isEnabled());
    QCOMPARE(w.ToolBar1->actions().size() - 2, 9);  // nine buttons and two separators
    QCOMPARE(w.windowTitle(), Pub_SoftTitle + QStringLiteral(" Ver20.0913 － ") + Pub_DWMC);
    QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("账套名称：演示账套"));
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("操作员：管理员"));
    QVERIFY(w.statusPanel(4)->text().startsWith(QStringLiteral("今天共有[")));
    QCOMPARE(fx.log().last(), QStringLiteral("000 进入系统(后台)"));
    // A disabled item's handler does nothing, also through its shortcut.
    QVERIFY(!w.RunMenuItem("CG_RKD"));
  }

  void employeeSeesOnlyTheItemsOfHisRights() {
    DM().MainConnection.exec(
        "update BM_YG set QX_CD=? where BM='001'",
        {QStringLiteral("'XS_XSD','JS_YSYFKFXB','XT_ChangePass','XT_LockScreen','CG_RKD'")});
    QVERIFY(fx.login("zhangsan", "123"));
    TFormMain w;
    // CG_RKD is held but its window is not part of the build.
    QCOMPARE(enabledItems(w),
             (QStringList{"XT_ChangePass", "XT_LockScreen", "XS_XSD", "JS_YSYFKFXB"}));
    QVERIFY(!w.RunMenuItem("JS_YSYFKMXB"));
    QVERIFY(w.RunMenuItem("JS_YSYFKFXB"));
    QVERIFY(OpenedWorkingWindow("JS_YSYFKFXB"));
    QVERIFY(!OpenedWorkingWindow("JS_YSYFKMXB"));
  }

  void userSwitchIsRefusedWithWindowsOpenThenReappliesRights() {
    TFormMain w;
    w.OpenNavigatorTab();
    QVERIFY(w.RunMenuItem("Help_Rjyl"));
    QCOMPARE(w.OpenWindowCount(), 2);
    QVERIFY(!w.RunMenuItem("XT_ReLogin"));
    QCOMPARE(fx.messages, QStringList{"[切换用户]前，请先关闭所有已打开的窗口!"});
    QVERIFY(!w.RunMenuItem("XT_ChangeZT"));  // no window registered: nothing at all
    OpenedWorkingWindow("Help_Rjyl")->close();
    QTRY_COMPARE(w.OpenWindowCount(), 1);
    fx.messages.clear();

    MainWinFixture::onNextDialog([](QDialog* d) {
      auto* dlg = qobject_cast<TFormReLogin*>(d);
      dlg->Edit_LoginName->setText("zhangsan");
      dlg->Edit_Password->setText("123");
      dlg->btOK->click();
    });
    const bool ran = w.RunMenuItem("XT_ReLogin");
    QVERIFY2(ran, qPrintable(fx.messages.join('|') + QString::number(w.OpenWindowCount())));
    QVERIFY2(fx.messages.isEmpty(), qPrintable(fx.messages.join('|')));
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("操作员:张三"));
    QVERIFY(w.menuAction("XS_XSD")->isEnabled());
    QVERIFY(!w.menuAction("XT_QX")->isEnabled());
    QVERIFY(!w.menuAction("XT_DJGS")->isEnabled());
    QCOMPARE(fx.log(),
             (QStringList{"000 进入系统(后台)", "000 退出系统(后台)", "001 进入系统(后台)"}));
  }

  void menuAndNavigatorLinkShareTheSingleInstance() {
    TFormMain w;
    w.OpenNavigatorTab();
    auto* nav = qobject_cast<TFormNavigator*>(w.Pc->navigator());
    QVERIFY(nav);
    const QString page = nav->WebBrowser1->toPlainText();
    QVERIFY(page.contains(QStringLiteral("采购入库单")));
    QVERIFY(page.contains(QStringLiteral("<<短信群发>>")));  // the help panel
    emit nav->WebBrowser1->anchorClicked(QUrl("ShowForm2101"));
    QWidget* xsd = OpenedWorkingWindow("XS_XSD");
    QVERIFY(xsd);
    QCOMPARE(w.Pc->tabBar()->count(), 2);
    QCOMPARE(w.Pc->tabBar()->tabText(1), QStringLiteral("销售出库单(&C)"));
    emit nav->WebBrowser1->anchorClicked(QUrl("ShowForm2101"));
    QVERIFY(w.RunMenuItem("XS_XSD"));
    QCOMPARE(g_made, 1);
    QCOMPARE(OpenedWorkingWindow("XS_XSD"), xsd);
    QCOMPARE(w.Pc->tabBar()->count(), 2);
    emit nav->WebBrowser1->anchorClicked(QUrl("ShowForm12ab"));
    emit nav->WebBrowser1->anchorClicked(QUrl("ShowForm1101"));  // no window registered
    QCOMPARE(w.Pc->tabBar()->count(), 2);
    QCOMPARE(g_made, 1);

    // Close everything; a click on the tab row brings the navigator back.
    xsd->close();
    nav->close();
    QTRY_VERIFY(!w.Pc->navigator());
    QTRY_COMPARE(w.Pc->tabBar()->count(), 1);
    emit w.Pc->tabBar()->tabBarClicked(0);
    QVERIFY(w.Pc->navigator());
  }

  // The shipped demo employee is no dead end: he can switch back, change his password,
  // lock the screen and reach the help, from the menu and the help button.
  void demoEmployeeReachesSwitchPasswordLockAndHelp() {
    QVERIFY(fx.login("zhangsan", "123"));
    TFormMain w;
    for (const char* item :
         {"XT_ReLogin", "XT_ChangePass", "XT_LockScreen", "Help_Help", "Help_Rjyl", "Help_About"})
      QVERIFY2(w.menuAction(item)->isEnabled(), item);
    QVERIFY(!w.menuAction("XT_QX")->isEnabled());
    QVERIFY(w.ToolBar1->findChild<QAction*>("tb_Help_Help")->isEnabled());
    // The help button stays usable even where the help item is not granted.
    Pub_QX_CD = QStringLiteral("'XS_XSD'");
    w.ApplyMenuRights();
    QVERIFY(!w.menuAction("Help_Help")->isEnabled());
    QVERIFY(w.ToolBar1->findChild<QAction*>("tb_Help_Help")->isEnabled());
    QVERIFY(w.RunMenuItem("Help_Help"));  // no own-item test (the manual is missing: silent)
    QVERIFY(fx.messages.isEmpty());
    w.ApplyMenuRights();
    int opened = 0;
    for (const char* item : {"Help_About", "XT_ChangePass", "XT_LockScreen"}) {
      Pub_QX_CD = QStringLiteral("'Help_About','XT_ChangePass','XT_LockScreen','XT_ReLogin'");
      w.ApplyMenuRights();
      MainWinFixture::onNextDialog([&opened, item](QDialog* d) {
        ++opened;
        if (QString::fromLatin1(item) == QLatin1String("XT_LockScreen")) {
          d->findChild<QLineEdit*>("Edit_Password")->setText("123");
          d->findChild<QPushButton*>("btOK")->click();
        } else {
          d->accept();
        }
      });
      QVERIFY2(w.RunMenuItem(item), item);
    }
    QCOMPARE(opened, 3);
  }

  // A window that throws while it is made or run is reported, never swallowed.
  void failingWindowIsReported() {
    TFormMain w;
    w.show();
    RegisterModalFactory("ZL_JSFS", [](QWidget*) -> int { throw std::runtime_error("no room"); });
    QVERIFY(!w.RunMenuItem("ZL_JSFS"));
    RegisterModalFactory("ZL_JSFS", [](QWidget*) -> int { throw 7; });
    QVERIFY(!w.RunMenuItem("ZL_JSFS"));
    QCOMPARE(fx.messages,
             (QStringList{"打开窗口失败！原因：no room", "打开窗口失败！原因：未知错误"}));
    QVERIFY(w.isVisible());
  }

  // "软件升级" without an upgrade program says so and keeps the program open.
  void upgradeWithoutUpdaterSaysSoAndStaysOpen() {
    TFormMain w;
    w.show();
    fx.answers = {MsgAnswer::Yes};
    QVERIFY(!w.RunMenuItem("XT_UpdateSoft"));
    QCOMPARE(fx.messages, (QStringList{"升级前必须先关闭软件。\r\r您确信要升级吗？",
                                       "没有安装软件升级程序，无法升级！"}));
    QVERIFY(w.isVisible());
    QVERIFY(!w.upgradeRequested());
    QVERIFY(!fx.log().contains(QStringLiteral("000 退出系统(后台)")));
  }

  // Closing asks even while the backup item has no window; only a missing right (or a
  // failed account-set switch) skips the question.
  void closeWritesTheExitRowAndAsksAboutBackupWhenItCan() {
    {
      TFormMain w;
      w.show();
      QVERIFY(!w.menuAction("XT_Backup")->isEnabled());  // no window yet
      fx.answers = {MsgAnswer::Cancel};
      QVERIFY(!w.close());
      QCOMPARE(fx.messages.last(),
               QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"));
      fx.answers = {MsgAnswer::No};
      QVERIFY(w.close());
      QCOMPARE(fx.log().last(), QStringLiteral("000 退出系统(后台)"));
    }
    fx.messages.clear();
    QVERIFY(fx.login("zhangsan", "123"));  // no backup right
    {
      TFormMain w;
      w.show();
      QVERIFY(w.close());
      QVERIFY(fx.messages.isEmpty());
    }
    QVERIFY(fx.login("admin", "586"));
    int backups = 0;
    RegisterModalFactory("XT_Backup", [&backups](QWidget*) { return ++backups; });
    TFormMain w;
    w.show();
    fx.answers = {MsgAnswer::Cancel};
    QVERIFY(!w.close());
    QCOMPARE(fx.messages.last(),
             QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"));
    QCOMPARE(backups, 0);
    fx.answers = {MsgAnswer::Yes};
    QVERIFY(w.close());
    QCOMPARE(backups, 1);
    QCOMPARE(fx.log().last(), QStringLiteral("000 退出系统(后台)"));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(MainWindowTest)
#include "mainwin_menu_qtest.moc"
