// The SMS account dialog and the phrase library on the shipped account set: defaults and
// placeholders, the settings written on close, categories and phrases through the
// dialog's own buttons, and a phrase chosen with the company text.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "sales/SendSMS_ChoiceForm.h"
#include "sales/SendSMS_OptionForm.h"
#include "sales/SmsPhrases.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Exercises the two SMS dialogs through their child widgets, found by object name, and checks what
// reaches the settings file and the tables SMS_LB and SMS_ZB. The option dialog writes its
// settings when it closes, even by reject. The phrase dialog keeps edits in its library until
// btnSave and asks before dropping them. Questions take their answers from fx.answers; with none
// queued, the tests count on No.
class SalesSmsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(fx.setUp()); }
  void cleanup() { fx.tearDown(); }

  void optionDialogInsertsAtTheCaretAndWritesOnClose() {
    // The dialog's settings are read back through this pointer below, so the test stops here if it
    // is null.
    QVERIFY(Pub_DefaultIni);
    TFormSendSMS_Option f;
    QCOMPARE(f.windowTitle(), QStringLiteral("短信帐户设置"));
    auto* c1 = f.findChild<QPlainTextEdit*>("Memo_Content1");
    auto* pwd = f.findChild<QLineEdit*>("Edit_Pwd");
    QVERIFY(c1 && pwd);
    QCOMPARE(c1->toPlainText(), DefaultRechargeTemplate());
    QCOMPARE(pwd->echoMode(), QLineEdit::Password);
    f.show();
    c1->setPlainText("AB");
    c1->setFocus();
    // Lets the focus change be delivered before the placeholder is inserted.
    QApplication::processEvents();
    // textCursor() returns a copy, so moving it has no effect on the editor until setTextCursor
    // hands it back. Position 1 lies between A and B, which gives A[会员姓名]B.
    QTextCursor cur = c1->textCursor();
    cur.setPosition(1);
    c1->setTextCursor(cur);
    auto* list = f.findChild<QListWidget*>("ListBox_Var");
    QCOMPARE(list->count(), 13);
    f.insertPlaceholder(list->item(0)->text());
    QCOMPARE(c1->toPlainText(), QStringLiteral("A[会员姓名]B"));
    pwd->setText("s&cret");
    f.reject();
    QCOMPARE(Pub_DefaultIni->ReadString("SMS", "Content1"), QStringLiteral("A[会员姓名]B"));
    // The second template was never edited, yet closing writes it too, with its default text.
    QCOMPARE(Pub_DefaultIni->ReadString("SMS", "Content2"), DefaultConsumptionTemplate());
    // The stored value must not contain the typed password as it stands, while ReadSmsOptions must
    // still return it unchanged, including the & character.
    QVERIFY(!Pub_DefaultIni->ReadString("SMS", "Pwd").contains("s&cret"));
    QCOMPARE(ReadSmsOptions().password, QStringLiteral("s&cret"));
  }

  void phraseDialogKeepsCategoriesAndPhrases() {
    Database& db = DM().MainConnection;
    // These three fields supply the company text that is expected after the phrase at the end of
    // the test.
    db.exec("update GG_XTBL set DWJC='鑫源', DZ='人民路1号', DH='110'");
    TFormSendSMS_Choice f;
    auto* tree = f.findChild<QListWidget*>("TreeView1");
    // Counted first because the tree may already hold entries; only the increase by one is
    // checked.
    const int before = tree->count();
    f.findChild<QLineEdit*>("Edit_LB")->setText("节日");
    f.findChild<QPushButton*>("btnAddLB")->click();
    QCOMPARE(tree->count(), before + 1);
    // The new category is the last row. It has to be current before appendPhrase, since the phrase
    // is later looked up in SMS_ZB under 节日.
    tree->setCurrentRow(tree->count() - 1);
    f.library().appendPhrase("新年快乐");
    f.findChild<QPushButton*>("btnSave")->click();
    QVERIFY(fx.messages.contains(QStringLiteral("保存成功！")));
    QCOMPARE(db.scalar("select count(*) from SMS_ZB where LB='节日'").toInt(), 1);

    f.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    // Everything is saved by now, so OK closes the dialog without a question. Result, with a
    // capital, holds the composed text, whereas result() is the dialog's return code.
    f.findChild<QPushButton*>("btnOK")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.Result, QStringLiteral("新年快乐  鑫源 地址：人民路1号 电话：110。"));
  }

  void deletingACategoryAsksAndRemovesItsPhrases() {
    Database& db = DM().MainConnection;
    // Both rows are inserted before the dialog is constructed, so that its tree already lists the
    // category.
    db.exec("insert into SMS_LB (MC) values ('生日')");
    db.exec("insert into SMS_ZB (NR,ZZ,LB) values ('快乐','x','生日')");
    TFormSendSMS_Choice f;
    auto* tree = f.findChild<QListWidget*>("TreeView1");
    tree->setCurrentRow(tree->count() - 1);
    QCOMPARE(tree->currentItem()->text(), QStringLiteral("生日"));
    f.findChild<QPushButton*>("btnDelLB")->click();  // answered No
    QCOMPARE(db.scalar("select count(*) from SMS_ZB where LB='生日'").toInt(), 1);
    fx.answers << MsgAnswer::Yes;
    f.findChild<QPushButton*>("btnDelLB")->click();
    QVERIFY(fx.messages.contains(QStringLiteral("您确信要删除当前类别及其所属的短信吗?")));
    // Yes removes the phrases along with their category; after No, the phrase row was still there.
    QCOMPARE(db.scalar("select count(*) from SMS_ZB where LB='生日'").toInt(), 0);
    QCOMPARE(db.scalar("select count(*) from SMS_LB where MC='生日'").toInt(), 0);
  }

  void unsavedPhrasesAskBeforeClosing() {
    TFormSendSMS_Choice f;
    f.library().addCategory("x");
    // The category went straight into the library, so the tree has to be rebuilt to show it.
    f.rebuildTree();
    f.library().appendPhrase("未保存");
    f.show();
    // Choosing a phrase would drop the unsaved rows too: it asks, No stays.
    f.findChild<QPushButton*>("btnOK")->click();
    QCOMPARE(fx.messages, QStringList{QStringLiteral("数据还没有保存，您确信要退出吗？")});
    QVERIFY(f.isVisible());
    // Cleared so that the check after reject() finds a newly asked question and not the one from
    // btnOK.
    fx.messages.clear();
    f.reject();  // answered No: stays open
    QVERIFY(fx.messages.contains(QStringLiteral("数据还没有保存，您确信要退出吗？")));
    QVERIFY(f.isVisible());
    // The same call now closes the window, so the answer alone decides whether unsaved phrases are
    // given up.
    fx.answers << MsgAnswer::Yes;
    f.reject();
    QVERIFY(!f.isVisible());
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(SalesSmsTest)
#include "sales_sms_qtest.moc"
