// The bulk SMS window on the shipped account set: opened once from the menu, the group
// tree and title, marked members' numbers collected, a number typed twice, and a send to a
// local gateway that never answers: the window stays usable, the send button waits for
// the end and the failure is listed without the gateway's address.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "core/MainForm.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/settings/IniFile.h"
#include "core/ui/WindowServices.h"
#include "sales/RegisterSales.h"
#include "sales/SendSMSForm.h"
#include "sales/Sms.h"
#include "tests/core/mainwin_fixture.h"
#include "tests/sales/FakeSmsGateway.h"

using namespace jxc;
using namespace jxc::test;

class SalesBulkSmsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test slot. The fixture comes first because it has to be up
  // before the main connection is used.
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    Database& db = DM().MainConnection;
    // The members of the shipped account set are removed so that the row counts below depend on
    // these three alone.
    db.exec("delete from BM_WLDW where DWLX=2");
    // The columns are code, SJ and DH. The rows cover a mobile number in SJ, one behind a landline
    // in DH, and a landline alone, which gives no number for a message.
    const char* rows[][3] = {{"2901", "13800000001", ""},
                             {"2902", "", "0571-8888|13900000002"},
                             {"2903", "", "0571-88886666"}};
    for (const auto& r : rows)
      db.exec("insert into BM_WLDW (BM,MC,DWLX,SJ,DH,QY_FLAG,XZ_FLAG) values (?,?,2,?,?,'T','F')",
              {r[0], QStringLiteral("会员") + r[0], r[1], r[2]});
  }
  void cleanup() {
    // The slot table, the factories and the SMS state outlive a window, so they are reset here.
    // Otherwise an account entered in one test would let the next one skip the account dialog.
    WindowSlots() = WindowSlotTable{};
    for (const char* item : {"XS_XSD", "XS_THD", "FZ_HY", "FZ_SendSMS"})
      UnregisterWindowFactory(item);
    SmsState() = SmsSettings{};
    fx.tearDown();
  }

  void menuOpensOneWindowWithTheGroupTree() {
    TFormMain w;
    QAction* item = w.menuAction("FZ_SendSMS");
    QVERIFY(item && item->isEnabled());
    QCOMPARE(item->text(), QStringLiteral("短信群发(&S)"));
    QVERIFY(w.RunMenuItem("FZ_SendSMS"));
    auto* f = qobject_cast<TFormSendSMS*>(OpenedWorkingWindow("FZ_SendSMS"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("短信群发"));
    // Running the item again succeeds but must reuse the open window, so the tab count is checked
    // after the second run.
    QVERIFY(w.RunMenuItem("FZ_SendSMS"));
    QCOMPARE(w.Pc->tabBar()->count(), 2);
    QCOMPARE(f->TreeView1->topLevelItemCount(), 6);
    QCOMPARE(f->TreeView1->topLevelItem(4)->text(0), QStringLiteral("会员生日提醒(提前0天)"));
    QVERIFY(f->Label_Title->text().startsWith(QStringLiteral("<< 当前目录：供货商 -> 全部")));
    QVERIFY(f->bulk().rows.recordCount() > 0);
    QPointer<TFormSendSMS> guard = f;
    QVERIFY(f->close());
    // The window leaves the list of open windows only after events are processed, so the check is
    // retried instead of made once.
    QTRY_VERIFY(!OpenedWorkingWindow("FZ_SendSMS"));
  }

  void markedNumbersAndATypedDuplicate() {
    TFormSendSMS f;
    // Item 1 is the member group. Changing the current item reloads the rows at once, without a
    // further click.
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(1));
    QCOMPARE(f.bulk().rows.recordCount(), 3);
    QCOMPARE(f.Label_Title->text(), QStringLiteral("<< 当前目录：VIP会员 -> 全部(共3条记录) >>"));
    f.btSelectAll->click();
    f.btAddPhones->click();
    // Three rows are marked but two numbers arrive: 13800000001 from SJ and 13900000002 from the
    // second part of DH. The member with only a landline adds nothing.
    QCOMPARE(f.ListBox_Numbers->count(), 2);
    QCOMPARE(f.GroupBox_Numbers->title(), QStringLiteral("接收短信号码(2个)"));
    f.Edit_Number->setText("13900000002");
    f.btAdd->click();
    QCOMPARE(f.ListBox_Numbers->count(), 2);
    // The typed number is already listed, so nothing is added and the selection moves to the
    // existing entry, row 1.
    QCOMPARE(f.ListBox_Numbers->currentRow(), 1);
    f.Edit_Number->setText("15000000003");
    f.btAdd->click();
    QCOMPARE(f.GroupBox_Numbers->title(), QStringLiteral("接收短信号码(3个)"));
    // A condition box holding no number changes nothing.
    f.Edit_Greater->setText("abc");
    f.btHZ->click();
    QCOMPARE(f.bulk().rows.recordCount(), 3);
  }

  void sendToASilentGatewayKeepsTheWindowUsable() {
    FakeSmsGateway gw;
    gw.silent = true;
    // The settings are written before the window is built, so they are in place whenever it reads
    // them. The small TimeOut lets the failure arrive well within the 5000 ms waited below.
    Pub_DefaultIni->WriteString("SMS", "UserId", "corp1");
    Pub_DefaultIni->WriteString("SMS", "BaseA", gw.base());
    Pub_DefaultIni->WriteInteger("SMS", "TimeOut", 1);
    TFormSendSMS f;
    f.show();
    f.Edit_Number->setText("13800000001");
    f.btAdd->click();
    // The answer is queued before the click, because the click runs through the prompts before it
    // returns.
    fx.answers << MsgAnswer::Yes;
    f.btSend->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("请先填写[发送内容]!"));
    f.Memo_Content->setPlainText("周末八折");
    fx.answers << MsgAnswer::Yes;
    f.btSend->click();
    // The click has returned while the request is still open, so sending does not block. The
    // disabled button prevents a second send meanwhile.
    QVERIFY(!f.btSend->isEnabled());
    // The window answers while the gateway keeps silent.
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(1));
    QCOMPARE(f.bulk().rows.recordCount(), 3);
    // This wait keeps the event loop running, which the request needs in order to end. The button
    // coming back marks that end, so the result is read only afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(f.btSend->isEnabled(), 5000);
    QCOMPARE(gw.targets.size(), 1);
    const QString result = f.Memo_Result->toPlainText();
    QVERIFY2(result.startsWith(QStringLiteral("提交数据失败！原因：")), qPrintable(result));
    // The error text shown to the user must carry neither the gateway's address nor the request's
    // parameter names.
    QVERIFY(!result.contains("127.0.0.1"));
    QVERIFY(!result.contains("CORPID"));
  }

  void withoutAnAccountTheAccountDialogComesFirst() {
    FakeSmsGateway gw;
    gw.silent = true;
    Pub_DefaultIni->WriteString("SMS", "BaseA", gw.base());
    Pub_DefaultIni->WriteInteger("SMS", "TimeOut", 1);
    TFormSendSMS f;
    f.show();
    // Each account action opens the account dialog; left empty, nothing is asked.
    for (QAction* a : {f.tbSent, f.tbBalance, f.tbPassword}) {
      QString shown;
      // The handler is installed before the trigger, because the dialog holds the call until it is
      // closed. It notes the dialog's name and closes it with the account still empty.
      MainWinFixture::onNextDialog([&shown](QDialog* d) {
        shown = d->objectName();
        d->reject();
      });
      fx.messages.clear();
      a->trigger();
      QCOMPARE(shown, QStringLiteral("FormSendSMS_Option"));
      QVERIFY2(fx.messages.isEmpty(), qPrintable(fx.messages.join('|')));
    }
    f.Edit_Number->setText("13800000001");
    f.btAdd->click();
    f.Memo_Content->setPlainText("周末八折");
    QString shown;
    MainWinFixture::onNextDialog([&shown](QDialog* d) {
      shown = d->objectName();
      d->reject();
    });
    fx.answers << MsgAnswer::Yes;
    fx.messages.clear();
    f.btSend->click();
    QCOMPARE(shown, QStringLiteral("FormSendSMS_Option"));
    QVERIFY(f.btSend->isEnabled());  // nothing went out with empty credentials
    // An absent request can only be shown after giving a stray one time to arrive.
    QTest::qWait(50);
    QVERIFY(gw.targets.isEmpty());
    // The confirmation is the only message: the send stops silently when the account dialog is
    // left empty.
    QCOMPARE(fx.messages, QStringList{QStringLiteral("您确信要发送短信吗?")});

    // Filled in there, the send goes on at once.
    MainWinFixture::onNextDialog([](QDialog* d) {
      // The dialog is closed with reject and the typed account is still taken over, as the check
      // on SmsState shows.
      d->findChild<QLineEdit*>("Edit_UserId")->setText("corp1");
      d->reject();
    });
    fx.answers << MsgAnswer::Yes;
    f.btSend->click();
    QCOMPARE(SmsState().userId, QStringLiteral("corp1"));
    // Exactly one request in total also proves that the earlier attempts sent nothing.
    QTRY_VERIFY_WITH_TIMEOUT(gw.targets.size() == 1, 5000);
    // Waiting for the end keeps the window from being destroyed with a request still pending.
    QTRY_VERIFY_WITH_TIMEOUT(f.btSend->isEnabled(), 5000);
  }

 private:
  MainWinFixture fx;
};

// The test class has Q_OBJECT in a source file, so its moc file must be included at the end of
// this file.
QTEST_MAIN(SalesBulkSmsTest)
#include "sales_bulksms_qtest.moc"
