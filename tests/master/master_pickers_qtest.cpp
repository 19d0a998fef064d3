// The master-data pickers as a user meets them, on the shipped demonstration set: the
// partner picker's kind buttons by rights, a new customer chosen with "+", a used
// supplier's delete refused; the code picker's filter; the batch picker's footer; the
// match windows' Enter and Esc through their launchers.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "master/ChoiceCodeForm.h"
#include "master/ChoicePHForm.h"
#include "master/ChoiceWldwForm.h"
#include "master/PickerParts.h"
#include "master/RegisterMaster.h"
#include "master/ShowSPForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Drives the pickers through their real widgets and checks both the widgets and the data behind
// them. Qt Test runs init before and cleanup after each slot, so every case starts from a fresh
// fixture with the windows registered. Some cases build a dialog directly and read its
// logic().query, others call a launcher such as ChoosePartner. A launcher returns only once its
// dialog has ended, so the keys and clicks for it are queued first through onNextDialog. Questions
// and notices end up in fx.messages, and fx.answers holds the replies.
class MasterPickersTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterMasterWindows();
  }
  void cleanup() {
    // The slots are shared by the whole process, so an empty PickerSlots is put back before the
    // fixture goes; otherwise launchers would carry over into the next case.
    Pickers() = PickerSlots{};
    fx.tearDown();
  }

  // Runs the same "GHS" request twice, first with the fixture's own login and then as a user
  // stripped of rights. The inner block destroys the first dialog before the login changes.
  void partnerKindButtonsFollowTheRights() {
    {
      std::unique_ptr<TFormChoiceWldw> dlg(TFormChoiceWldw::CreateForKind(nullptr, "GHS"));
      QCOMPARE(dlg->objectName(), QStringLiteral("FormChoiceWldw"));
      QCOMPARE(dlg->windowTitle(), QStringLiteral("<<往来单位>>选择"));
      QVERIFY(dlg->RadioButton_GHS->isEnabled() && dlg->RadioButton_HY->isEnabled());
      QVERIFY(dlg->RadioButton_GHS->isChecked());
      QCOMPARE(dlg->logic().query.recordCount(), 2);
      const int xb = dlg->DBGrid1->columnIndex("XB");
      QVERIFY(!dlg->DBGrid1->column(xb).visible);  // suppliers have no sex
      dlg->RadioButton_HY->click();
      // The click changes the kind and rebuilds the column set in the same open dialog, which is
      // why XB, hidden for suppliers, is visible again.
      QCOMPARE(dlg->logic().kind, QStringLiteral("2"));
      QVERIFY(dlg->DBGrid1->column(xb).visible);
      dlg->reject();
    }
    QVERIFY(fx.login("zhangsan", "123"));
    // Comes after the login, so that any rights the login brought are gone when the dialog reads
    // them.
    Pub_QX_QT.clear();
    std::unique_ptr<TFormChoiceWldw> dlg(TFormChoiceWldw::CreateForKind(nullptr, "GHS"));
    QVERIFY(!dlg->RadioButton_GHS->isEnabled());
    QVERIFY(!dlg->RadioButton_HY->isEnabled());
    // "GHS" was asked for, but its button is disabled, so the dialog falls back to the kind that
    // is still allowed.
    QVERIFY(dlg->RadioButton_KH->isChecked());
    dlg->reject();
  }

  void aNewCustomerIsChosenWithPlusAndSaved() {
    // Must be queued before ChoosePartner, which blocks while the dialog is open. A failed check
    // in here leaves only the handler, not the test function.
    MainWinFixture::onNextDialog([](QDialog* d) {
      auto* dlg = qobject_cast<TFormChoiceWldw*>(d);
      QVERIFY(dlg);
      QVERIFY(dlg->RadioButton_HY->isChecked());  // "KH" opens on members for admin
      dlg->RadioButton_KH->click();
      dlg->findChild<QPushButton*>("btInsert")->click();
      DataSet& q = dlg->logic().query;
      // Nothing was typed into BM: the insert proposes the next code itself.
      QCOMPARE(q.asString("BM"), QStringLiteral("30003"));
      QVERIFY(q.setText("MC", QStringLiteral("新开的店")));
      dlg->DBGrid1->view()->setFocus();
      QTest::keyClick(dlg->DBGrid1->view(), Qt::Key_Plus);
    });
    QString code, name;
    QVERIFY(ChoosePartner(code, name, "KH"));
    QCOMPARE(code, QStringLiteral("30003"));
    QCOMPARE(name, QStringLiteral("新开的店"));
    // Read from the database, so "+" has saved the row as well as chosen it. JP was never entered
    // either; it is derived from the name, 新开的店 giving the pinyin initials X, K, D, D.
    QCOMPARE(DM().MainConnection.scalar("select JP from BM_WLDW where BM='30003'").toString(),
             QStringLiteral("XKDD"));
  }

  // Types a code into the cell of an unsaved row and leaves it with Tab. The focus has to move to
  // another cell of the same row, not out to the filter box.
  void tabFromANewPartnersCodeCellStaysInTheGrid() {
    std::unique_ptr<TFormChoiceWldw> dlg(TFormChoiceWldw::CreateForKind(nullptr, "GHS"));
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    // Qt reports a focus widget only for an active window, so the focus checks below depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    dlg->findChild<QPushButton*>("btInsert")->click();
    DataSet& q = dlg->logic().query;
    const int row = q.currentRow();
    DataGrid* g = dlg->DBGrid1;
    QTableView* v = g->view();
    v->setFocus();
    g->setCurrentCell(row, g->columnIndex("BM"));
    v->edit(v->currentIndex());
    QLineEdit* editor = nullptr;
    // The view creates the cell editor as a line edit somewhere below the grid, so it is found by
    // being the visible one.
    for (QLineEdit* e : g->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "19999");
    QTest::keyClick(editor, Qt::Key_Tab);
    // Lets events queued by the Tab key run, so that the checks see where the focus finally
    // settles.
    QTest::qWait(20);
    QCOMPARE(q.asString("BM"), QStringLiteral("19999"));
    QVERIFY2(g->isAncestorOf(QApplication::focusWidget()),
             QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                         : "none");
    QVERIFY(QApplication::focusWidget() != dlg->Edit_Filter);
    QCOMPARE(g->currentRow(), row);
    QVERIFY(g->currentColumn() != g->columnIndex("BM"));
    // The new row is still unsaved, so closing asks. The reply has to be queued before reject,
    // which raises the question.
    fx.answers << MsgAnswer::Yes;
    dlg->reject();
  }

  void aUsedSupplierCannotBeDeleted() {
    // One stock receipt that names supplier 10001 is enough to make that supplier used.
    DM().MainConnection.exec("insert into RKD_ZB (ID,DWBM,SH) values ('R1','10001','F')");
    std::unique_ptr<TFormChoiceWldw> dlg(TFormChoiceWldw::CreateForKind(nullptr, "GHS"));
    DataSet& q = dlg->logic().query;
    QVERIFY(q.locate("BM", "10001"));
    dlg->findChild<QPushButton*>("btDelete")->click();
    // Locating the row again proves that the refusal left it in the list; the message then names
    // the table that holds the reference.
    QVERIFY(q.locate("BM", "10001"));
    QCOMPARE(fx.messages.last(),
             QStringLiteral("该[往来单位]在[采购入库单主表]中已使用，不能删除！"));
    // Escape leaves without a question: nothing changed.
    fx.messages.clear();
    dlg->reject();
    QVERIFY(fx.messages.isEmpty());
  }

  // The filter looks beyond the code and ignores case. With "he", he1 matches by its code and 07
  // by Shell or SHELLGS, while 09 does not, hence 2 rows; with the filter cleared all 5 are
  // listed.
  void theCodePickerFiltersAsItOpens() {
    DM().MainConnection.exec(
        "insert into BM_SCCJ (BM,MC,JP,QY_FLAG) values ('he1','甲','J','T'),"
        "('07','Shell公司','SHELLGS','T'),('09','丙','B','T')");
    std::unique_ptr<TFormChoiceCode> dlg(
        TFormChoiceCode::CreateForTable(nullptr, "厂家产地", "BM_SCCJ", "he"));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("<<厂家产地>>选择"));
    QCOMPARE(dlg->Edit_Filter->text(), QStringLiteral("he"));
    QCOMPARE(dlg->logic().query.recordCount(), 2);
    dlg->Edit_Filter->clear();
    QCOMPARE(dlg->logic().query.recordCount(), 5);
    // Enter in the filter box chooses the row under the cursor when there is a text.
    QTest::keyClicks(dlg->Edit_Filter, "shell");
    QTest::keyClick(dlg->Edit_Filter, Qt::Key_Return);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(dlg->ResultCode(), QStringLiteral("07"));
  }

  // Presses "+" twice on the same new row: unsaved, it raises the question; after the save it
  // closes the window with the row chosen.
  void choosingAnUnsavedCodeAsksBeforeClosing() {
    std::unique_ptr<TFormChoiceCode> dlg(
        TFormChoiceCode::CreateForTable(nullptr, "计量单位", "BM_JLDW", ""));
    dlg->findChild<QPushButton*>("btInsert")->click();
    QVERIFY(dlg->logic().query.setText("MC", QStringLiteral("托")));
    QCOMPARE(dlg->logic().query.asString("BM"), QStringLiteral("08"));
    QTest::keyClick(dlg->DBGrid1->view(), Qt::Key_Plus);
    QCOMPARE(fx.messages.last(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    QVERIFY(dlg->result() != int(QDialog::Accepted));  // No: the window stays
    dlg->tbSave->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    QTest::keyClick(dlg->DBGrid1->view(), Qt::Key_Plus);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(dlg->ResultName(), QStringLiteral("托"));
  }

  // The footer adds 2 + 5 + 1.5 = 8.5 over three batches. Batches are listed in text order, A10,
  // A2, A3, so the window opens on the date of A10 and row 1 is A2.
  void theBatchPickerCountsAndSums() {
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,SCRQ,KCSL,KCJE,CBJJ) values "
        "('01','01010001','A2','2024-01-02 00:00:00',2,6,3),"
        "('01','01010001','A10','2024-01-10 00:00:00',5,15,3),"
        "('01','01010001','A3','2024-01-03 00:00:00',1.5,6,4)");
    std::unique_ptr<TFormChoicePH> dlg(
        TFormChoicePH::CreateForGoods(nullptr, "01", "01010001", true));
    DataGrid* g = dlg->DBGrid1;
    QCOMPARE(g->footerText(g->columnIndex("PH")), QStringLiteral("合计(记录:3)"));
    // Only the start is compared, so the number of decimals shown does not matter.
    QVERIFY(g->footerText(g->columnIndex("KCSL")).startsWith("8.5"));
    QCOMPARE(dlg->logic().query.displayText("SCRQ"), QStringLiteral("2024/01/10"));
    dlg->logic().query.setCurrentRow(1);
    QTest::keyClick(g->view(), Qt::Key_Return);
    QCOMPARE(dlg->Result.PH, QStringLiteral("A2"));
    std::unique_ptr<TFormChoicePH> plain(
        TFormChoicePH::CreateForGoods(nullptr, "01", "01010001", false));
    // The last argument of CreateForGoods decides whether the stock quantity is shown.
    QVERIFY(!plain->DBGrid1->column(plain->DBGrid1->columnIndex("KCSL")).visible);
  }

  void codeAndBatchLaunchersOpenTheirWindows() {
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ) values "
        "('01','01010001','A2','2024-01-02 00:00:00','2024-07-02 00:00:00',2,6,3.5)");
    MainWinFixture::onNextDialog([](QDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("<<计量单位>>选择"));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    // Filled beforehand to show that a cancelled choice leaves the caller's strings untouched.
    QString code = "old", name = "old";
    QVERIFY(!ChooseCode(code, name, "计量单位", "BM_JLDW", ""));
    QCOMPARE(code, QStringLiteral("old"));
    MainWinFixture::onNextDialog([](QDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("<<批号>>选择"));
      QTest::keyClick(d->findChild<DataGrid*>("DBGrid1")->view(), Qt::Key_Plus);
    });
    QString ph, scrq, bzqz;
    double cbjj = 0;
    QVERIFY(ChooseBatch(ph, scrq, bzqz, cbjj, "01", "01010001", true));
    QCOMPARE(ph, QStringLiteral("A2"));
    // Stored with a time of 00:00:00, but handed back as the date alone.
    QCOMPARE(bzqz, QStringLiteral("2024-07-02"));
    QCOMPARE(cbjj, 3.5);
    // 尚未安装 means "not yet installed"; no such notice may have appeared on either launch.
    for (const QString& m : fx.messages) QVERIFY2(!m.contains("尚未安装"), qPrintable(m));
  }

  // Here the caller opens the DataSet and the match window works on it directly, so each outcome
  // is read from that same object: taken keeps the row, cancelled changes the set.
  void matchWindowsTakeEnterAndCancelOnEscape() {
    DataSet goods(&DM().MainConnection);
    goods.open("select * from BM_SP order by BM");
    QVERIFY(goods.recordCount() >= 2);
    MainWinFixture::onNextDialog([](QDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("<<商品资料>>选择"));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(ChooseGoodsRow(goods, ""), RowChoice::Cancelled);
    // A cancelled goods choice closes the caller's set, so it has to be opened again before the
    // next use. The partner version further down leaves its set open.
    QVERIFY(!goods.isOpen());

    goods.open("select * from BM_SP order by BM");
    goods.setCurrentRow(1);
    // Remembered by code, so that the check after the choice does not depend on the row's
    // position.
    const QString second = goods.asString("BM");
    MainWinFixture::onNextDialog([](QDialog* d) {
      auto* grid = d->findChild<DataGrid*>("DBGrid1");
      QTest::keyClick(grid->view(), Qt::Key_Return);
    });
    QCOMPARE(ChooseGoodsRow(goods, "HYJ"), RowChoice::Taken);
    QCOMPARE(goods.asString("BM"), second);

    DataSet partners(&DM().MainConnection);
    partners.open("select * from BM_WLDW order by BM");
    MainWinFixture::onNextDialog([](QDialog* d) {
      QCOMPARE(d->objectName(), QStringLiteral("FormShowWLDW"));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(ChoosePartnerRow(partners), RowChoice::Cancelled);
    QCOMPARE(partners.recordCount(), 1);  // reopened on the partner under the cursor
  }

 private:
  // Shared by all cases but set up afresh by init; it also records the messages and supplies the
  // answers.
  MainWinFixture fx;
};

QTEST_MAIN(MasterPickersTest)
#include "master_pickers_qtest.moc"
