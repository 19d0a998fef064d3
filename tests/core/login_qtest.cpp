// The login dialog on a fresh program folder: it opens with the shipped account set and
// admin logs in with the initial password; the help panel and the keys.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/app/DMForm.h"
#include "core/LoginForm.h"
#include "core/base/LoginState.h"
#include "core/ProgramStart.h"
#include "core/settings/ProgramFolder.h"
#include "core/base/Messages.h"
#include "maintenance/ZT_CreateDB.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

class LoginDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    const QString root = dir->path() + QLatin1Char('/');
    test::CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA"), root + QStringLiteral("ShareDATA"));
    SetProgramFolderForTests(root);
    messages.clear();
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      return MsgAnswer::Ok;
    });
    StartupOptions opt;
    opt.singleInstance = false;
    opt.createShippedFiles = &EnsureShippedAccountSet;
    PrepareStartup(opt);
    QVERIFY(QFile::exists(root + QStringLiteral("data/zt.mdb")));
  }
  void cleanup() {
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
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.Edit_Password));
    QTest::keyClicks(dlg.Edit_Password, QStringLiteral("586"));
    QTest::mouseClick(dlg.btLogin, Qt::LeftButton);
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
    const int h = dlg.height();
    QTest::mouseClick(dlg.btHelp, Qt::LeftButton);
    QVERIFY(dlg.Panel_Bottom->isVisible());
    QCOMPARE(dlg.btHelp->text(), QStringLiteral("帮助 <<"));
    QVERIFY(dlg.height() > h);
    QTest::mouseClick(dlg.btHelp, Qt::LeftButton);
    QVERIFY(!dlg.Panel_Bottom->isVisible());
    QCOMPARE(dlg.btHelp->text(), QStringLiteral("帮助 >>"));
  }

 private:
  std::unique_ptr<QTemporaryDir> dir;
  QStringList messages;
};

QTEST_MAIN(LoginDialogTest)
#include "login_qtest.moc"
