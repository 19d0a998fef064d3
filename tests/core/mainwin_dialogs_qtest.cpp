// The small windows of the system menu and the help menu on a real account set: password
// change then a login with the new password, the screen lock, the tips browser, the about
// box and the reference-document picker.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "core/AboutForm.h"
#include "core/CX_CKDJForm.h"
#include "core/ChangePassForm.h"
#include "core/LockScreenForm.h"
#include "core/MainForm.h"
#include "core/RjylForm.h"
#include "core/app/WindowFactories.h"
#include "core/db/DataSet.h"
#include "core/settings/IniFile.h"
#include "core/ui/WindowServices.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Drives the dialogs through their own widgets and checks the outcome in the widgets, in the
// messages recorded by the fixture and in the database. The fixture is set up afresh around each
// test, starting with admin logged in. A dialog that blocks its caller needs its handler armed
// before the menu item runs, while a working window is fetched by its menu name afterwards.
// Recorded messages pile up during a test, so comparing the whole list relies on clearing it
// between steps.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // setUp returns the result of the admin login, so a failed login keeps the test body from
  // running.
  void init() { QVERIFY(fx.setUp()); }
  void cleanup() { fx.tearDown(); }

  void passwordChangeThenLoginWithTheNewPassword() {
    TFormMain w;
    // Must be armed before RunMenuItem, which blocks while the dialog is open. The fixture's timer
    // then runs this handler inside the dialog's own event loop. If no dialog appeared the handler
    // would be skipped, and the message check after the call would fail.
    MainWinFixture::onNextDialog([](QDialog* d) {
      auto* dlg = qobject_cast<TFormChangePass*>(d);
      QCOMPARE(dlg->windowTitle(), QStringLiteral("登录密码修改 - 管理员"));
      dlg->Edit_Old->setText("586");
      dlg->Edit_New->setText("new1");
      dlg->Edit_Verify->setText("new1");
      dlg->btOK->click();
      QVERIFY(dlg->isVisible());  // stays open until left
      dlg->btExit->click();
    });
    QVERIFY(w.RunMenuItem("XT_ChangePass"));
    QCOMPARE(fx.messages, QStringList{"密码更改成功！"});
    fx.messages.clear();
    // A new login reads the account again, so the refusal shows that the change was stored and not
    // just held by the running session.
    QVERIFY(!fx.login("admin", "586"));
    QVERIFY(fx.login("admin", "new1"));
  }

  void lockRefusesAWrongPasswordAndCannotBeClosedOtherwise() {
    TFormMain w;
    // Makes the main window smaller than its screen, for example 1840x1000 at (40,40) on a
    // 1920x1080 screen. A lock that merely copied its parent's geometry would then fail the
    // comparison below.
    w.setGeometry(w.screen()->geometry().adjusted(40, 40, -40, -40));
    w.show();
    TFormLockScreen lock(&w);
    // Uses show() and not exec(), so the test keeps control and can send keys itself.
    lock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lock));
    // It covers the whole screen of the main window and has no border icons at all.
    QVERIFY(lock.geometry().contains(w.frameGeometry().center()));
    QCOMPARE(lock.geometry(), w.screen()->geometry());
    QVERIFY(lock.windowFlags() & Qt::FramelessWindowHint);
    for (Qt::WindowType hint :
         {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
      QVERIFY(!(lock.windowFlags() & hint));
    QCOMPARE(lock.Edit_Password->echoMode(), QLineEdit::Password);
    // The echo mode alone would also accept the style's usual mask character, so the style hint is
    // asked for the exact one.
    QCOMPARE(lock.Edit_Password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    lock.Edit_Password),
             int('*'));
    // Minimising is undone.
    lock.showMinimized();
    // The window state changes through events, hence the polling.
    QTRY_VERIFY(!(lock.windowState() & Qt::WindowMinimized));
    QVERIFY(lock.isVisible());
    QTest::keyClicks(lock.Edit_Password, "123");
    QTest::keyClick(lock.Edit_Password, Qt::Key_Return);
    QCOMPARE(fx.messages, QStringList{"密码错,请重新填写！"});
    QVERIFY(lock.isVisible());
    // Escape normally rejects a QDialog. The visibility check after close() covers both ways out.
    QTest::keyClick(&lock, Qt::Key_Escape);
    QVERIFY(!lock.close());
    QVERIFY(lock.isVisible());
    // setText replaces whatever the box still holds, whereas typed keys would be added to it.
    lock.Edit_Password->setText("586");
    lock.btOK->click();
    QVERIFY(!lock.isVisible());
    QCOMPARE(lock.result(), int(QDialog::Accepted));
  }

  void aboutBox() {
    TFormAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于本软件"));
    QCOMPARE(about.lbTitle->text(), Pub_SoftTitle);
    QCOMPARE(about.lbVersion->text(), QStringLiteral("Ver20.0913"));
    QStringList lines;
    // Joins the text of all labels so that one search covers them; the separator prevents a match
    // running across two labels.
    for (QLabel* l : about.findChildren<QLabel*>()) lines << l->text();
    const QString all = lines.join('|');
    QVERIFY2(all.contains(QStringLiteral("Linux")) && all.contains(QStringLiteral("SQLite")),
             qPrintable(all));
    QVERIFY(!all.contains(QStringLiteral("Windows")));
    QVERIFY(all.contains(QStringLiteral("【因为专注 · 所以专业】")));
    about.show();
    about.btOK->click();
    QVERIFY(!about.isVisible());
  }

  void tipsBrowserWritesThroughAndIsASingleInstance() {
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("Help_Rjyl"));
    auto* tips = qobject_cast<TFormRjyl*>(OpenedWorkingWindow("Help_Rjyl"));
    QVERIFY(tips);
    QVERIFY(w.RunMenuItem("Help_Rjyl"));
    QCOMPARE(OpenedWorkingWindow("Help_Rjyl"), static_cast<QWidget*>(tips));
    const int rows = DM().MainConnection.scalar("select count(*) from GG_RJYL").toInt();
    // The steps below need a first and a second row, and a row left over after the delete.
    QVERIFY(rows > 2);
    QCOMPARE(tips->DBGrid1->model()->rowCount(), rows);
    QCOMPARE(tips->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("常见问题"));
    // Edit the first answer, post: written at once.
    tips->navButton("首行")->click();
    tips->DBMemo1->setPlainText(QStringLiteral("新的回答"));
    tips->navButton("保存")->click();
    QCOMPARE(DM().MainConnection.scalar("select ANSWER from GG_RJYL where ID='0001'").toString(),
             QStringLiteral("新的回答"));
    tips->navButton("下行")->click();
    // Compares with the stored answer, not a literal, to show that the memo follows the cursor
    // whatever the shipped text is.
    QCOMPARE(tips->DBMemo1->toPlainText(),
             DM().MainConnection.scalar("select ANSWER from GG_RJYL where ID='0002'").toString());
    tips->navButton("删除")->click();  // asks nothing
    QCOMPARE(DM().MainConnection.scalar("select count(*) from GG_RJYL").toInt(), rows - 1);
    // A confirmation would have been recorded here, and with no answer queued it would have been
    // given No.
    QVERIFY(fx.messages.isEmpty());
    tips->btExit->click();
    QTRY_VERIFY(!OpenedWorkingWindow("Help_Rjyl"));
  }

  // Enter in the tips grid commits the cell and moves on: number, question, next row.
  void tipsGridEnterMovesToTheNextCell() {
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("Help_Rjyl"));
    auto* tips = qobject_cast<TFormRjyl*>(OpenedWorkingWindow("Help_Rjyl"));
    QVERIFY(tips);
    QTableView* g = tips->DBGrid1;
    const int id = 0, question = 1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, id));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(g->currentIndex(), g->model()->index(0, question));
    g->edit(g->currentIndex());  // edit, type, Enter: stored, then the next row
    // Qt creates the cell editor as a child of the viewport, not of the table itself.
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, "X");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(g->currentIndex(), g->model()->index(1, id));
    // Holds whether the typed X replaced the old text or was added to it.
    QVERIFY(g->model()->index(0, question).data().toString().endsWith('X'));
  }

  // A new tip without its number cannot be left by clicking another row: the check's
  // message shows and the new row stays current (no error escapes the grid's signal).
  void tipsBrowserKeepsANewRowThatFailsItsCheck() {
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("Help_Rjyl"));
    auto* tips = qobject_cast<TFormRjyl*>(OpenedWorkingWindow("Help_Rjyl"));
    QVERIFY(tips);
    tips->navButton("尾行")->click();
    tips->navButton("插入")->click();
    const int added = tips->Query->currentRow();
    QVERIFY(added >= 0);
    // Picks a row other than the new one: row 0 normally, row 1 if the new row is itself row 0.
    const QModelIndex other = tips->DBGrid1->model()->index(added == 0 ? 1 : 0, 1);
    tips->DBGrid1->setCurrentIndex(other);
    QCOMPARE(fx.messages, QStringList{QStringLiteral("字段[序号]必须有值！")});
    QCOMPARE(tips->Query->currentRow(), added);
    // The query's cursor and the grid's current cell are separate states, and both must return to
    // the new row.
    QCOMPARE(tips->DBGrid1->currentIndex().row(), added);
    fx.messages.clear();
    // Leaving with that row says why and asks; No stays, Yes drops the row and closes.
    tips->btExit->click();
    QCOMPARE(fx.messages, (QStringList{QStringLiteral("字段[序号]必须有值！"),
                                       QStringLiteral("数据还没有保存，您确信要退出吗？")}));
    QVERIFY(OpenedWorkingWindow("Help_Rjyl"));
    // Plain messages get Ok without using the queue, so this Yes is kept for the question that
    // follows the check's message.
    fx.answers = {MsgAnswer::Yes};
    tips->btExit->click();
    QTRY_VERIFY(!OpenedWorkingWindow("Help_Rjyl"));
  }

  void referencePickerListsAuditedDocumentsAndFindsAnyByNumber() {
    Database& db = DM().MainConnection;
    const QString today = Pub_Today.toString("yyyy-MM-dd") + QStringLiteral(" 10:00:00");
    // The rows give each filter its own count: 2 with T, 1 with both T and partner A (R001), and 3
    // with no filter.
    const struct {
      const char *id, *dw, *sh;
    } docs[] = {{"R001", "A", "T"}, {"R002", "B", "T"}, {"R003", "A", "F"}};
    for (const auto& d : docs)
      db.exec("insert into RKD_ZB(ID,RQ,DWBM,SH,ZJE) values(?,?,?,?,10)",
              {d.id, today, d.dw, d.sh});
    DataSet header(&db);
    // A global set before the picker is created, because the cost field is checked right after; it
    // is put back at the end.
    Pub_HideCost = true;
    std::unique_ptr<TFormCX_CKDJ> dlg(TFormCX_CKDJ::CreateForKind(
        nullptr, "A", "RKD_ZB", QStringLiteral("采购入库单"), &header, 0));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("参考单据 - 采购入库单"));
    // The dialog is not shown, so isVisible() would be false for any child; isHidden() tells
    // whether the box itself was hidden.
    QVERIFY(!dlg->CheckBox_WLDW->isHidden());
    QCOMPARE(header.recordCount(), 2);  // audited only, both partners
    QVERIFY(!header.field("ZJE").visible);
    dlg->CheckBox_WLDW->setChecked(true);
    dlg->btHZ->click();
    QCOMPARE(header.recordCount(), 1);
    QTest::keyClicks(dlg->Edit_ID, "R00");
    // Called directly because the unshown dialog has no real focus change. The prefix R00 matches
    // all three rows although the partner box is still checked.
    dlg->Edit_IDExit();
    QCOMPARE(header.recordCount(), 3);  // a typed number finds unaudited ones too
    header.setRecNo(3);
    dlg->btOKClick();
    QCOMPARE(dlg->Result, QStringLiteral("R003"));
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // The default passed is false, so true proves that accepting stored the checked box.
    QVERIFY(Pub_DefaultIni->ReadBool("Public", "LIMIT_WLDW", false));

    // Without a partner the box is hidden and its setting left alone.
    Pub_DefaultIni->WriteBool("Public", "LIMIT_WLDW", true);
    std::unique_ptr<TFormCX_CKDJ> plain(TFormCX_CKDJ::CreateForKind(
        nullptr, "", "RKD_ZB", QStringLiteral("采购入库单"), &header, 2));
    QVERIFY(plain->CheckBox_WLDW->isHidden());
    QVERIFY(plain->Panel_Date->isHidden());
    // The second picker reloads the same data set, so neither the partner limit nor the typed
    // number carries over.
    QCOMPARE(header.recordCount(), 2);
    plain->reject();
    // Saving the hidden box as unchecked would have turned this setting to false.
    QVERIFY(Pub_DefaultIni->ReadBool("Public", "LIMIT_WLDW", false));
    QVERIFY(fx.messages.isEmpty());
    Pub_HideCost = false;
  }

 private:
  MainWinFixture fx;
};

// The moc output is included after this because the Q_OBJECT class is declared in a source file,
// not a header.
QTEST_MAIN(DialogsTest)
#include "mainwin_dialogs_qtest.moc"
