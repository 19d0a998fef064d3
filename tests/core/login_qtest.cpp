// The login dialog on a fresh program folder: it opens with the shipped account set and
// admin logs in with the initial password; the help panel and the keys; the account-set
// button with and without the account-set manager installed; a broken remembered-login
// table.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/LoginForm.h"
#include "core/ProgramStart.h"
#include "core/app/DMForm.h"
#include "core/app/Startup.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/settings/ProgramFolder.h"
#include "maintenance/ZT_CreateDB.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

// Tests the login dialog with the real startup code, each time in a new temporary program folder.
// Init copies the shared data there, points the program at it and runs PrepareStartup, which must
// leave the account-set database data/zt.mdb behind; the dialog then reads its lists from that.
// Message boxes are answered with Ok and their texts collected, so an empty list means that
// nothing was reported. The data module, the message hook and the program folder are global, and
// cleanup resets them after each test.
class LoginDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    const QString root = dir->path() + QLatin1Char('/');
    test::CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA"),
                     root + QStringLiteral("ShareDATA"));
    // Must come before PrepareStartup, so that the startup works in the temporary folder.
    SetProgramFolderForTests(root);
    messages.clear();
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      return MsgAnswer::Ok;
    });
    StartupOptions opt;
    // Keeps the check for a running copy out of the test.
    opt.singleInstance = false;
    opt.createShippedFiles = &EnsureShippedAccountSet;
    PrepareStartup(opt);
    QVERIFY(QFile::exists(root + QStringLiteral("data/zt.mdb")));
  }
  void cleanup() {
    // The data module goes first, while the folder holding its database files still exists; the
    // folder is removed last.
    FreeDM();
    SetMessageHook(nullptr);
    SetProgramFolderForTests(QString());
    dir.reset();
  }

  void opensWithShippedSetAndAdminLogsIn() {
    TFormLogin dlg;
    QCOMPARE(dlg.windowTitle(), Pub_SoftTitle + QStringLiteral(" Ver20.0913"));
    QCOMPARE(dlg.ComboBox_ZT->currentText(), QStringLiteral("演示账套"));
    QCOMPARE(dlg.DBLookupComboboxEh_LoginName->currentText(), QStringLiteral("admin"));
    QCOMPARE(dlg.Edit_Password->maxLength(), 12);
    QCOMPARE(dlg.Edit_Password->echoMode(), QLineEdit::Password);
    QVERIFY(!dlg.Panel_Bottom->isVisible());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(&dlg, Qt::Key_F3);
    // The focus may arrive a little after the key press, so this check is repeated for a while
    // before it fails.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.Edit_Password));
    QTest::keyClicks(dlg.Edit_Password, QStringLiteral("586"));
    QTest::mouseClick(dlg.btLogin, Qt::LeftButton);
    // The dialog was opened with show() and not exec(), so its outcome is read from result().
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    QCOMPARE(Pub_CZYMC, QStringLiteral("管理员"));
    QCOMPARE(dlg.lbMsg->text(), QStringLiteral("100%"));
    QVERIFY(DM().MainConnection.isOpen());
  }

  void wrongPasswordKeepsDialogOpen() {
    TFormLogin dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.Edit_Password->setText(QStringLiteral("1"));
    QTest::mouseClick(dlg.btLogin, Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(messages, QStringList{QStringLiteral("[登录密码]不正确,请重新填写!")});
  }

  void helpPanelToggles() {
    TFormLogin dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Taken once the window is on screen, so that the later difference comes from the help panel
    // and not from the first layout.
    const int h = dlg.height();
    QTest::mouseClick(dlg.btHelp, Qt::LeftButton);
    QVERIFY(dlg.Panel_Bottom->isVisible());
    QCOMPARE(dlg.btHelp->text(), QStringLiteral("帮助 <<"));
    QVERIFY(dlg.height() > h);
    QTest::mouseClick(dlg.btHelp, Qt::LeftButton);
    QVERIFY(!dlg.Panel_Bottom->isVisible());
    QCOMPARE(dlg.btHelp->text(), QStringLiteral("帮助 >>"));
  }

  void accountSetButtonOpensTheManagerWhenInstalledElseTheList() {
    TFormLogin dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Not installed: today's list of the registered account sets.
    QStringList listed;
    auto* timer = new QTimer(&dlg);
    int tries = 0;
    connect(timer, &QTimer::timeout, [&listed, &tries, timer, &dlg] {
      QWidget* w = QApplication::activeModalWidget();
      // The login dialog itself does not count as the list. At 10 ms a tick the wait ends after
      // 500 tries, about five seconds; listed then stays empty and the comparison below fails.
      if ((!w || w == &dlg) && ++tries < 500) return;  // wait until the list is shown
      timer->stop();
      if (!w || w == &dlg) return;
      if (auto* t = w->findChild<QTableWidget*>(QStringLiteral("AccountSetList")))
        for (int i = 0; i < t->rowCount(); ++i) listed << t->item(i, 0)->text();
      // The click below returns only after the list is closed, so it has to be closed from here.
      w->close();
    });
    timer->start(10);
    QTest::mouseClick(dlg.btAccount, Qt::LeftButton);
    QCOMPARE(listed, QStringList{QStringLiteral("演示账套")});

    // Installed: the manager opens over the dialog, and what it registered is listed after.
    QWidget* owner = nullptr;
    // Plays the part of the manager: it notes its owner and registers a second account set.
    // Default is an SQL keyword, hence the quotes around that column name.
    WindowSlots().showAccountSetManager = [&owner](QWidget* o) {
      owner = o;
      DM().ZTConnection.exec(
          QStringLiteral("insert into GG_ZT(XH,MC,DBType,DBName1,TimeOut,LineNo,\"Default\") "
                         "values(9,'新账套',0,'new',0,1,0)"));
    };
    QTest::mouseClick(dlg.btAccount, Qt::LeftButton);
    // Removed before the checks, because a failed check leaves the test at once and the slot
    // refers to a local variable.
    WindowSlots().showAccountSetManager = nullptr;
    QCOMPARE(owner, static_cast<QWidget*>(&dlg));
    // The shipped set and the new one: the dialog has read its list again after the manager
    // returned.
    QCOMPARE(dlg.ComboBox_ZT->count(), 2);
    QCOMPARE(dlg.ComboBox_ZT->itemText(1), QStringLiteral("新账套"));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
  }

  void brokenRememberedLoginsStillListTheAccountSets() {
    {
      // A connection of its own, closed at the end of the block, so the table is gone before the
      // dialog reads it.
      Database zt;
      zt.openSqlite(ProgramFolder() + QStringLiteral("data/zt.mdb"));
      zt.exec(QStringLiteral("drop table GG_DL"));
    }
    TFormLogin dlg;
    // The constructor reports the missing table once and still fills the account sets, which come
    // from another table.
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith(QStringLiteral("读取账套配置信息失败！原因：")));
    QCOMPARE(dlg.ComboBox_ZT->currentText(), QStringLiteral("演示账套"));
    // The manager needs the remembered logins: the button does nothing.
    bool opened = false;
    WindowSlots().showAccountSetManager = [&opened](QWidget*) { opened = true; };
    // The handler is called directly, as the dialog is not shown in this test.
    dlg.btAccountClick();
    WindowSlots().showAccountSetManager = nullptr;
    QVERIFY(!opened);
  }

 private:
  // Replaced in init, so no test sees the files of the one before.
  std::unique_ptr<QTemporaryDir> dir;
  QStringList messages;
};

QTEST_MAIN(LoginDialogTest)
#include "login_qtest.moc"
