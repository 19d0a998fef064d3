// The shift handover dialog and its lists on the shipped account set, logged in as admin:
// the menu item opens the dialog, a confirm to 张三 and Esc switch the operator shown in the
// status bar, the document list opens a return through its slot, and the records list and
// the dispatcher show a handover's payment lines.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/text/DateText.h"
#include "core/ui/DataGrid.h"
#include "sales/RegisterSales.h"
#include "sales/ShiftHandover.h"
#include "sales/ShiftLists.h"
#include "sales/XS201Form.h"
#include "sales/XS202Form.h"
#include "sales/XS203Form.h"
#include "sales/XS204Form.h"
#include "sales/XS_JBDForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Drives the handover through real windows against a database that init seeds with one audited
// sale, S1, and one audited return, R1, both dated now. The expected counts in the tests follow
// from those two documents. Dialogs that block their caller are handled by a callback given to
// onNextDialog before the call that opens them; it copies what it sees into locals, which are
// checked after the call returns. Window slots, factories and document kinds are global, so
// cleanup takes them down after each test.
class SalesHandoverTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    Database& db = DM().MainConnection;
    db.exec(
        "insert into XSD_ZB (ID,RQ,CKBM,CKMC,YJS,EJS,WJS,ZDR,SHR,SH) values "
        "('S1',?,'01','总仓',20,20,0,'管理员','管理员','T')",
        {DateTimeToText(QDateTime::currentDateTime())});
    db.exec("insert into XSD_JS (ID,XH,BM,MC,JSJE,LX) values ('S1',1,'1','现金',20,0)");
    // The amount 20 less the cost 12.8 leaves the profit 7.2, and 7.2 / 20 is the 36 percent
    // expected later in the goods list's total row.
    db.exec(
        "insert into XSD_MX (ID,XH,SPBM,SL,JE,XSCB,XSML) values ('S1',1,'01010001',4,20,12.8,7.2)");
    db.exec(
        "insert into XTD_ZB (ID,RQ,CKBM,CKMC,YJS,EJS,WJS,ZDR,SHR,SH) values "
        "('R1',?,'01','总仓',5,5,0,'管理员','管理员','T')",
        {DateTimeToText(QDateTime::currentDateTime())});
  }
  void cleanup() {
    // A test may leave a slot holding a lambda that refers to its own locals, so the whole table
    // is replaced before the next test can call it.
    WindowSlots() = WindowSlotTable{};
    for (const char* item : {"XS_XSD", "XS_THD", "FZ_XS", "FZ_JB", "FZ_XS202", "FZ_XS203", "FZ_HY"})
      UnregisterWindowFactory(item);
    for (const char* kind : {"XSD", "XTD", "DFD", "JBD"}) UnregisterDocumentKind(kind);
    fx.tearDown();
  }

  void menuConfirmAndEscSwitchTheOperator() {
    TFormMain w;
    QAction* a = w.menuAction("FZ_JB");
    QVERIFY(a && a->isEnabled());
    QString caption, number, summaryFirst;
    bool printDisabled = false, printEnabledAfter = false, confirmOffAfter = false;
    // Starts at a value no record count can have, so a callback that never ran fails the
    // comparison with 1.
    int lines = -1;
    fx.answers << MsgAnswer::Yes;  // 您确信要交班吗？
    // Must be installed before RunMenuItem, which returns only once the dialog is closed. The
    // callback only collects values: a QVERIFY in here would return from the lambda alone and let
    // the test go on.
    MainWinFixture::onNextDialog([&](QDialog* d) {
      auto* f = qobject_cast<TFormXS_JBD*>(d);
      if (!f) return;
      caption = f->windowTitle();
      number = f->Edit_ID->text();
      printDisabled = !f->btPrint->isEnabled();
      lines = f->handover().lines.recordCount();
      summaryFirst = f->handover().summary.rowAt(0).asString("SL");
      // Picks the taker by the code kept as item data, not by the displayed name, so the order of
      // the list does not matter.
      f->DBLookupComboboxEh_GBR->setCurrentIndex(f->DBLookupComboboxEh_GBR->findData("001"));
      f->Edit_MM->setText("123");
      f->btJB->click();
      printEnabledAfter = f->btPrint->isEnabled();
      confirmOffAfter = !f->btJB->isEnabled() && !f->DBLookupComboboxEh_GBR->isEnabled();
      // The confirm locks the editors but leaves the dialog open; Esc closes it and lets
      // RunMenuItem return.
      QTest::keyClick(f, Qt::Key_Escape);
    });
    QVERIFY(w.RunMenuItem("FZ_JB"));
    QCOMPARE(caption, QStringLiteral("交接班单-管理员"));
    QVERIFY(!number.isEmpty());
    QVERIFY(printDisabled);
    // The one line is the cash row of S1 in XSD_JS; init gives R1 no payment row.
    QCOMPARE(lines, 1);
    QCOMPARE(summaryFirst, QStringLiteral("1"));
    QVERIFY(printEnabledAfter);
    QVERIFY(confirmOffAfter);
    QVERIFY(fx.messages.contains(QStringLiteral("交(接)班成功！")));
    // The operator is global state, so it is checked apart from the status bar text that shows it.
    QCOMPARE(Pub_CZYBM, QStringLiteral("001"));
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("操作员:张三"));
    QVERIFY(fx.log().contains(QStringLiteral("000 退出系统(后台)-交班")));
    QVERIFY(fx.log().contains(QStringLiteral("001 进入系统(后台)-接班")));
  }

  void closingWithoutConfirmChangesNothing() {
    std::unique_ptr<TFormXS_JBD> f(TFormXS_JBD::CreateWithKind(nullptr, QStringLiteral("后台")));
    // Shown without its own event loop, so the key goes straight to the dialog and the test
    // continues on the next line.
    f->show();
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QCOMPARE(f->result(), int(QDialog::Rejected));
    QCOMPARE(Pub_CZYBM, QStringLiteral("000"));
    // Opening the dialog stores nothing: the header row in JBD_ZB is expected only after a
    // confirm.
    QCOMPARE(DM().MainConnection.scalar("select count(*) from JBD_ZB").toInt(), 0);
  }

  void documentListOpensAReturnThroughItsSlot() {
    TFormXS202 f;
    QVERIFY(f.windowState() & Qt::WindowMaximized);
    // The window is never shown here, so isVisible() would be false for every child; isVisibleTo
    // tells whether the box itself was hidden.
    QVERIFY(!f.CheckBox_WJS->isVisibleTo(&f));
    f.tbHZ->click();
    QCOMPARE(f.SQL_XSD.recordCount(), 1);
    f.rbReturn->click();
    // Changing the kind closes the sales set but does not run the returns query; that takes
    // another click on tbHZ, which also binds the grid to SQL_XTD.
    QVERIFY(!f.SQL_XSD.isOpen());
    QVERIFY(f.CheckBox_WJS->isVisibleTo(&f));
    f.tbHZ->click();
    QCOMPARE(f.DBGridEh1->dataSet(), &f.SQL_XTD);
    QCOMPARE(f.SQL_XTD.recordCount(), 1);
    // Cleared so that the comparison below sees the double-click's message alone. The
    // counterReturnForDoc slot is still empty, hence the refusal; once it is filled, the same
    // double-click passes the ID of the current row.
    fx.messages.clear();
    f.DBGridEh1DblClick();
    QCOMPARE(fx.messages, QStringList{QStringLiteral("[前台退货]窗口尚未安装，不能使用！")});
    QString opened;
    WindowSlots().counterReturnForDoc = [&](QWidget*, const QString& id) { opened = id; };
    f.DBGridEh1DblClick();
    QCOMPARE(opened, QStringLiteral("R1"));
  }

  void goodsListTotalsAndRecordsWithTheirLines() {
    {
      TFormXS203 f;
      f.tbHZ->click();
      // One goods row for 01010001 plus the total row, which comes last.
      QCOMPARE(f.list().table.recordCount(), 2);
      QCOMPARE(f.list().table.rowAt(1).asString("SPMC"), QStringLiteral("合  计"));
      QCOMPARE(f.list().table.rowAt(1).asString("XSMLL"), QStringLiteral("36"));
    }
    // Makes the handover without its dialog, so that the records list has a row to show. The &&
    // matters: confirm() runs only when the taker's password was accepted.
    ShiftHandover h(QStringLiteral("后台"));
    h.open();
    h.chooseTaker("001");
    QVERIFY(h.checkTaker("123") && h.confirm());
    TFormXS201 records;
    records.DBLookupComboBox_CK->setCurrentIndex(0);  // "%"
    records.tbHZClick();
    QCOMPARE(records.SQL_JBD.recordCount(), 1);
    int shownLines = -1;
    QString title;
    MainWinFixture::onNextDialog([&](QDialog* d) {
      if (auto* f = qobject_cast<TFormXS204*>(d)) {
        shownLines = f->SQL_MX.recordCount();
        title = f->windowTitle();
      }
      // Outside the if, so a dialog of another type is closed too and tbOpenClick can return;
      // shownLines then stays -1 and the test fails.
      d->reject();
    });
    records.tbOpenClick();
    QCOMPARE(shownLines, 1);
    QCOMPARE(title, QStringLiteral("交(接)班单结算情况  单号：") + h.number());
    // The dispatcher opens the same dialog for kind JBD.
    QVERIFY(DocumentDialog(QStringLiteral("JBD")));
  }

 private:
  MainWinFixture fx;
};

// The .moc include after it is needed because the Q_OBJECT class is declared in a .cpp file, so
// its meta-object code has to be compiled in this same unit.
QTEST_MAIN(SalesHandoverTest)
#include "sales_handover_qtest.moc"
