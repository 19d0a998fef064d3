// The account-set windows on a fresh program folder: the login's 账套[&A] opens the
// manager and the login list is refilled; the manager's database page follows the row;
// the switch's results; the options dialog's pages and its decimals cell.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/LoginForm.h"
#include "core/app/DMForm.h"
#include "core/app/PasswordForms.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "maintenance/ChangeZTForm.h"
#include "maintenance/RegisterMaintenance.h"
#include "maintenance/UserManagerForm.h"
#include "maintenance/ZT_OptionForm.h"
#include "maintenance/ZT_SetupForm.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

// Drives the real maintenance windows with mouse clicks and model edits, each test on its own
// temporary program folder. Qt Test runs init before and cleanup after every test function,
// because DM(), the message hook and the folder path are global and would otherwise carry over. No
// message box appears: the hook stores the text in messages, which the tests compare, and answers
// at once.
class MaintenanceWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    // QTemporaryDir::path() has no trailing slash, while root is joined directly to names such as
    // "data/secret.key".
    const QString root = dir->path() + QLatin1Char('/');
    SetProgramFolderForTests(root);
    SetSecretKeyFile(root + "data/secret.key");
    QString err;
    // A failure leaves init here and Qt Test then skips the test function, so a folder that could
    // not be built is reported with err and not as a puzzling window failure.
    QVERIFY2(test::MakeShippedProgramFolder(root, &err), qPrintable(err));
    OpenSettingsFiles();
    messages.clear();
    // A box with only an OK button gets Ok and every other box gets No, so a question is declined
    // in these tests.
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    });
    // Runs again for every test in the same process, so registering the windows repeatedly has to
    // be harmless.
    RegisterMaintenanceWindows();
  }
  void cleanup() {
    FreeDM();
    CloseSettingsFiles();
    // The hook captures this, so it must not outlive the test object.
    SetMessageHook(nullptr);
    SetProgramFolderForTests(QString());
    SetSecretKeyFile(QString());
    // Deletes the folder, hence last: a database or settings file still open in it could block the
    // removal on Windows.
    dir.reset();
  }

  void loginAccountButtonOpensTheManagerAndRefillsTheList() {
    QVERIFY(IsSlotFilled(WindowSlot::AccountSetManager));
    QVERIFY(HasWindowFactory("XT_Option"));
    QVERIFY(HasWindowFactory("XT_ChangeZT"));
    TFormLogin login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QCOMPARE(login.ComboBox_ZT->count(), 1);
    bool seen = false;
    // Queued before the click because the click on btAccount returns only once the modal manager
    // has closed. The lambda runs inside the dialog's event loop, and seen proves afterwards that
    // it did run.
    QTimer::singleShot(0, this, [&] {
      auto* mgr = qobject_cast<TFormZT_Setup*>(QApplication::activeModalWidget());
      QVERIFY(mgr);
      seen = true;
      QCOMPARE(mgr->windowTitle(), QStringLiteral("账套管理"));
      QCOMPARE(mgr->gridModel->rowCount(), 1);
      QTest::mouseClick(mgr->nbInsert, Qt::LeftButton);
      QCOMPARE(mgr->gridModel->rowCount(), 2);
      QCOMPARE(mgr->currentRow(), 1);
      QVERIFY(mgr->gridModel->setData(mgr->gridModel->index(1, RegistryGridModel::MC), "新账套"));
      QCOMPARE(mgr->PageControl1->tabText(0), QStringLiteral("请配置[新账套]数据库"));
      QTest::mouseClick(mgr->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(login.btAccount, Qt::LeftButton);
    QVERIFY(seen);
    // The login window refills its list after the manager returns: one shipped set plus the new
    // row makes two, the new one at index 1.
    QCOMPARE(login.ComboBox_ZT->count(), 2);
    QCOMPARE(login.ComboBox_ZT->itemText(1), QStringLiteral("新账套"));
    QVERIFY(!DM().MainConnection.isOpen());  // the manager worked on its own connection
  }

  void databasePageFollowsTheRowsKind() {
    // No login window runs here, so the test opens the registry itself. Despite its extension the
    // file is a SQLite database.
    DM().ZTConnection.openSqlite(ProgramPath("data/zt.mdb"));
    TFormZT_Setup mgr;
    mgr.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mgr));
    QCOMPARE(mgr.objectName(), QStringLiteral("FormZT_Setup"));
    QVERIFY(mgr.PageControl1->isTabVisible(0));
    QVERIFY(!mgr.PageControl1->isTabVisible(1));
    QCOMPARE(mgr.btPublic->text(), QStringLiteral("压缩修复数据库"));
    // There is one button panel for both pages; it is given a new parent when the row's kind
    // changes.
    QCOMPARE(mgr.Panel_Buttons->parentWidget(), mgr.TabSheet_Access);
    QVERIFY(mgr.btUpdate->isEnabled());  // the upgrade window is part of the program
    QCOMPARE(mgr.DBEdit_DBName1->text(), QStringLiteral("demo.mdb"));
    // Ticking SQLServer moves the buttons to that page.
    QVERIFY(mgr.gridModel->setData(mgr.gridModel->index(0, RegistryGridModel::SqlServer),
                                   Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!mgr.PageControl1->isTabVisible(0));
    QVERIFY(mgr.PageControl1->isTabVisible(1));
    QCOMPARE(mgr.PageControl1->tabText(1), QStringLiteral("请配置[演示账套]数据库"));
    QCOMPARE(mgr.PageControl1->currentWidget(), mgr.TabSheet_SQLServer);
    QCOMPARE(mgr.btPublic->text(), QStringLiteral("清除数据库日志"));
    QCOMPARE(mgr.Panel_Buttons->parentWidget(), mgr.TabSheet_SQLServer);
    QCOMPARE(mgr.DBEdit_UserPass->echoMode(), QLineEdit::Password);
    // A password typed in the field is kept protected in the registry.
    mgr.DBEdit_UserPass->setText("s3cret");
    // QLineEdit::setText does not emit editingFinished, so the signal that commits the field is
    // sent by hand.
    emit mgr.DBEdit_UserPass->editingFinished();
    // The registry holds a single row here, so the query needs no where clause.
    const QString stored = DM().ZTConnection.scalar("select UserPass from GG_ZT").toString();
    QVERIFY(IsProtectedSecret(stored));
    QVERIFY(messages.isEmpty());
  }

  void switchResults() {
    // The dialog shows Pub_DLMC as its login name, and the test types neither name nor password
    // before it clicks btLogin.
    Pub_DLMC = "admin";
    Pub_Password = "586";
    {
      TFormChangeZT dlg;
      QCOMPARE(dlg.windowTitle(), QStringLiteral("账套切换(断网重连)"));
      QCOMPARE(dlg.ComboBox_ZT->currentText(), QStringLiteral("演示账套"));
      QCOMPARE(dlg.Edit_LoginName->text(), QStringLiteral("admin"));
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      QTest::mouseClick(dlg.btExit, Qt::LeftButton);
      // Leaving without a switch gives 0; the completed switch below gives 2.
      QCOMPARE(dlg.switchResult(), 0);
    }
    {
      TFormChangeZT dlg;
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      QTest::mouseClick(dlg.btLogin, Qt::LeftButton);
      QCOMPARE(dlg.result(), int(QDialog::Accepted));
      QCOMPARE(dlg.switchResult(), 2);
      QCOMPARE(dlg.lbMsg->text(), QStringLiteral("100%"));
      QCOMPARE(Pub_DocNoSuffix, QStringLiteral("10"));
    }
    QVERIFY(!DM().ZTConnection.isOpen());  // the registry is open only while the dialog is
    // init does not reset these globals, so a later test would otherwise start with this login.
    Pub_DLMC.clear();
    Pub_Password.clear();
    Pub_DocNoSuffix.clear();
  }

  void userManagerFields() {
    // Declared before the dialog so that it is destroyed after it.
    Database none;
    std::unique_ptr<TFormUserManager> dlg(TFormUserManager::CreateForConnection(nullptr, none));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("SQLServer数据库登录用户维护"));
    QCOMPARE(dlg->PageControl1->tabText(0), QStringLiteral("新建用户"));
    QCOMPARE(dlg->PageControl1->tabText(1), QStringLiteral("修改密码"));
    for (QLineEdit* e : {dlg->Edit11, dlg->Edit12, dlg->Edit13, dlg->Edit21, dlg->Edit22,
                         dlg->Edit23, dlg->Edit24})
      QCOMPARE(e->maxLength(), 12);
    QCOMPARE(dlg->Edit11->echoMode(), QLineEdit::Normal);
    QCOMPARE(dlg->Edit12->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg->Edit24->echoMode(), QLineEdit::Password);
    // The checks come before any statement: nothing reaches the unopened connection.
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QTest::mouseClick(dlg->BitBtn11, Qt::LeftButton);
    // Comparing the whole list also shows that the checks stop at the first empty field: one
    // click, one message.
    QCOMPARE(messages, QStringList{QStringLiteral("[用户名]还没有填写呢！")});
  }

  void optionsOpenOnGeneralAndRefuseBadDecimals() {
    DM().MainConnection.openSqlite(ProgramPath("DATA/demo.mdb"));
    TFormZT_Option dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.PageControl1->currentIndex(), 0);
    QCOMPARE(dlg.PageControl1->count(), 4);
    QCOMPARE(dlg.DBEdit_KH->text(), QStringLiteral("30001"));
    QCOMPARE(dlg.ColorBox_FontColor->currentData().toString().isEmpty(), false);
    QTableWidgetItem* cell = dlg.DBGridEh_XS->item(0, 1);
    QVERIFY(cell);
    // The item reports its change synchronously, so the refusal is complete by the next line: 5
    // lies outside 0 to 4 and the cell shows 3 again.
    cell->setText("5");
    QCOMPARE(cell->text(), QStringLiteral("3"));  // refused and put back
    QCOMPARE(messages.last(), QStringLiteral("[保留小数位位数]的值[5]超出允许范围[0 - 4]！"));
    dlg.DBEdit_DWMC->setText("测试商店");
    QTest::mouseClick(dlg.tbSave, Qt::LeftButton);
    QCOMPARE(messages.last(), QStringLiteral("保存成功！"));
    QCOMPARE(DM().MainConnection.scalar("select DWMC from GG_XTBL").toString(),
             QStringLiteral("测试商店"));
    // "x" is the fallback for a missing key, so reading "0" proves that the ini file holds a
    // value.
    QCOMPARE(Pub_DefaultIni->ReadString("Public", "JD", "x"), QStringLiteral("0"));
  }

 private:
  std::unique_ptr<QTemporaryDir> dir;
  // Emptied only by init, so it grows during a test; hence the checks on last().
  QStringList messages;
};

// Supplies main() with a QApplication, which widgets need; the .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MaintenanceWindowsTest)
#include "maintenance_windows_qtest.moc"
