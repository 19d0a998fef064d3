// The counter sale window on the shipped account set: the menu item opens it modally on a
// numbered sale, scans and "+n" reach the lines and totals, a fake scale sets the weight,
// hot keys focus and delete, and Esc asks only while something is unsaved.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "sales/AssignJE2Form.h"
#include "sales/RegisterSales.h"
#include "sales/XS_TDForm.h"
#include "sales/XS_XSD_POSForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Stands in for the serial scale: it emits raw bytes through the same signal, so the window's own
// parsing is under test.
class FakeScale : public ScaleSource {
 public:
  void send(const QByteArray& b) { emit received(b); }
};

class SalesCounterTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    Pub_JSFS = QStringLiteral("1");
    // The stock is 10 pieces at 3.2, which makes KCJE 32. The cash test sells two of them and
    // expects 8 left.
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010001','',10,32,3.2)");
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    for (const char* item : {"XS_XSD", "XS_THD", "FZ_XS"}) UnregisterWindowFactory(item);
    // These globals decide which customer display is opened, so a test that sets them must not
    // pass them on to the next.
    Pub_JSFS.clear();
    Pub_GXType.clear();
    Pub_GXPort.clear();
    fx.tearDown();
  }

  void menuOpensANumberedSaleModally() {
    TFormMain w;
    QAction* a = w.menuAction("FZ_XS");
    QVERIFY(a && a->isEnabled());
    QString id, name;
    bool modal = false, maximised = false;
    // Queued before the menu item runs, because the modal window blocks that call and the lambda
    // then runs inside the window's own event loop.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TFormXS_XSD_POS*>(QApplication::activeModalWidget());
      // A failed check in here would only leave the lambda, not the test. The values are therefore
      // copied out and compared after the window has closed; without a window they stay empty and
      // fail there.
      if (!f) return;
      name = f->objectName();
      id = f->Edit_ID->text();
      modal = f->isModal();
      maximised = f->windowState() & Qt::WindowMaximized;
      // Closing the window is what lets RunMenuItem return.
      f->btTC->click();
    });
    QVERIFY(w.RunMenuItem("FZ_XS"));
    QCOMPARE(name, QStringLiteral("FormXS_XSD_POS"));
    QVERIFY(!id.isEmpty());
    QVERIFY(modal && maximised);
  }

  void scansPlusQuantityScaleAndDisplay() {
    // The capture starts before the window is built, because the window opens the display port
    // itself.
    StartPortCapture();
    Pub_GXType = QStringLiteral("HK-VC110");
    Pub_GXPort = QStringLiteral("COM10");
    {
      // The inner block destroys the window before the output queue is drained and the capture
      // ends.
      TFormXS_XSD_POS f;
      f.show();
      QVERIFY(f.sale().isOpen());
      QVERIFY(f.display().isOpen());
      QVERIFY(f.Edit_ID->isReadOnly());
      // A new sale is not committed yet, so btJS is off while the commit button btLD is on.
      QVERIFY(!f.btJS->isEnabled() && f.btLD->isEnabled());
      QVERIFY(f.tbCL->isEnabled());  // the split window is installed
      f.Edit_Codebar->setFocus();
      // A scanner types the digits and sends Return. The box is emptied afterwards and is ready
      // for the next scan.
      QTest::keyClicks(f.Edit_Codebar, QStringLiteral("6901234567892"));
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      QVERIFY(f.Edit_Codebar->text().isEmpty());
      QCOMPARE(f.stSPMC->text(), QStringLiteral("原味薯片 ￥5.50"));
      // A plus sign with a number sets the quantity of the current line instead of looking up
      // goods: 3 x 5.50 = 16.50.
      QTest::keyClicks(f.Edit_Codebar, QStringLiteral("+3"));
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      QCOMPARE(f.lbZJE->text(), QStringLiteral("16.50"));
      QCOMPARE(f.lbYJS->text(), QStringLiteral("16.50"));
      QCOMPARE(f.DBGridEh1->footerText(f.DBGridEh1->columnIndex("SL")).trimmed(),
               QStringLiteral("3.000"));
      // The demo layout: flag 22, goods 3,5, quantity 8,5 — 1.25 kg of bananas.
      DM().MainConnection.exec(
          "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values "
          "('01','01020001','',20,60,3)");
      // After the flag 22 come the goods digits 10001 and the quantity digits 01250, read as
      // 1.250. The last digit belongs to neither field.
      QTest::keyClicks(f.Edit_Codebar, QStringLiteral("2210001012504"));
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      QCOMPARE(f.sale().lines().recordCount(), 2);
      QCOMPARE(f.sale().lines().asDouble("SL"), 1.25);
      // The scale weighs the current line.
      FakeScale scale;
      f.attachScale(&scale);
      // The reading replaces the quantity of the current line, the bananas, so 1.25 becomes 2.0
      // and is not added to.
      scale.send("+0002.000kg\r\n");
      QCOMPARE(f.sale().lines().asDouble("SL"), 2.0);
      // Empty Enter moves on to the commit button.
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      // The window's own focusWidget is asked, which also works when the window is not the active
      // one.
      QCOMPARE(f.focusWidget(), f.btLD);
      // Display output is written from a queue, so the captured bytes are complete only once it is
      // idle.
      QVERIFY(DeviceOutputQueue::instance().waitIdle(2000));
      const QByteArray shown = CapturedBytes("COM10");
      QVERIFY(shown.endsWith(QByteArray("\x1bQA28.46\r\x1bs2")));  // 16.50 + 2 x 5.98
      f.close();
    }
    // Closing may queue further output, so the queue is drained again before the capture stops.
    QVERIFY(DeviceOutputQueue::instance().waitIdle(2000));
    StopPortCapture();
  }

  // The counter's grid keeps the sales document's rules: a quantity typed into the cell is
  // split over the batches, a discount on goods that may not be discounted is refused.
  void typedCellsKeepTheDocumentsRules() {
    // Batch 001 holds a single piece and batch 002 holds 55, so a larger quantity has to spill
    // over from the first into the second.
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values "
        "('01','01020002','001',1,2.1,2.1),('01','01020002','002',55,115.5,2.1)");
    DM().MainConnection.exec("update BM_SP set DZ_FLAG='F' where BM='01020002'");
    TFormXS_XSD_POS f;
    f.show();
    QVERIFY(f.sale().isOpen());
    // The store box lists each store by code and name; the item is the code.
    QComboBox* store = f.DBLookupComboboxEh_CK;
    QCOMPARE(store->itemText(store->findData(QStringLiteral("02"))), QStringLiteral("02 门店"));
    QCOMPARE(store->currentData().toString(), QStringLiteral("01"));
    QTest::keyClicks(f.Edit_Codebar, QStringLiteral("6901234567915"));
    QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
    DataSet& l = f.sale().lines();
    // The scan takes the first batch although it holds only one piece.
    QCOMPARE(l.asString("PH"), QStringLiteral("001"));
    GridModel* m = f.DBGridEh1->model();
    // Setting the model data acts like finishing an edit in the cell. Of the 35 pieces, 1 stays on
    // batch 001 and 34 go to a new line for batch 002.
    m->setData(m->index(0, f.DBGridEh1->columnIndex("SL")), QStringLiteral("35"));
    QCOMPARE(l.recordCount(), 2);
    QCOMPARE(l.rowAt(0).asDouble("SL"), 1.0);
    QCOMPARE(l.rowAt(1).asDouble("SL"), 34.0);
    QCOMPARE(l.rowAt(1).asString("PH"), QStringLiteral("002"));
    fx.messages.clear();
    // The goods have DZ_FLAG F, so the model refuses the edit and returns false.
    QVERIFY(!m->setData(m->index(0, f.DBGridEh1->columnIndex("ZK")), QStringLiteral("90")));
    QCOMPARE(fx.messages, QStringList{QStringLiteral("该商品不允许打折！")});
    // The split may have moved the current row, so the first line is selected again before its
    // discount is checked to be unchanged.
    l.setCurrentRow(0);
    QCOMPARE(l.asDouble("ZK"), 100.0);
  }

  void hotKeysAndEsc() {
    // Created on the heap because the window deletes itself on closing. The QPointer turns null at
    // that moment, which is how the end of the test sees it gone.
    QPointer<TFormXS_XSD_POS> f = new TFormXS_XSD_POS;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->runCommand(hk::FocusCodeEntry);
    QCOMPARE(QApplication::focusWidget(), f->Edit_Codebar);
    QTest::keyClick(f->Edit_Codebar, Qt::Key_3, Qt::ControlModifier);  // Ctrl+3: the store
    QCOMPARE(QApplication::focusWidget(), f->DBLookupComboboxEh_CK);
    f->Edit_Codebar->setFocus();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    // Scanning the same goods twice gives two lines; they are not merged into one quantity.
    QCOMPARE(f->sale().lines().recordCount(), 2);
    // The grid swallows Insert and its own Ctrl+Delete; 801 deletes the line.
    f->runCommand(hk::FocusGrid);
    QTest::keyClick(f->DBGridEh1->view(), Qt::Key_Insert);
    QCOMPARE(f->sale().lines().recordCount(), 2);
    f->runCommand(hk::DeleteLine);
    QCOMPARE(f->sale().lines().recordCount(), 1);
    // Esc with a line entered asks; No keeps the window, Yes closes it.
    fx.messages.clear();
    // Assigning replaces the whole list, so no answer left over from before can be taken by
    // mistake.
    fx.answers = {MsgAnswer::No};
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Escape);
    QCOMPARE(fx.messages, QStringList{QStringLiteral("数据还没有保存，您确信要退出吗？")});
    QVERIFY(f && f->isVisible());
    fx.answers = {MsgAnswer::Yes};
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Escape);
    // The deletion happens later from the event loop, so the pointer is polled.
    QTRY_VERIFY(!f);
  }

  void cashWithChangeCommitsAndStartsTheNextSale() {
    StartPortCapture();
    Pub_GXType = QStringLiteral("HK-VC110");
    Pub_GXPort = QStringLiteral("COM10");
    {
      TFormXS_XSD_POS f;
      f.show();
      // Kept now, because committing replaces the number in the box with that of the next sale.
      const QString first = f.Edit_ID->text();
      QTest::keyClicks(f.Edit_Codebar, QStringLiteral("6901234567892"));
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      QTest::keyClicks(f.Edit_Codebar, QStringLiteral("+2"));
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      bool seen = false;
      // The commit opens a modal split dialog, so the steps inside it are queued beforehand.
      QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFormAssignJE2*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        DataSet& p = f.sale().document().payments;
        QCOMPARE(p.recordCount(), 3);
        p.locate("BM", "1");
        // The untouched change is remembered so that the reset below can be compared with it.
        const QString freshChange = d->lbZL->text();
        d->split().setReceivedText("20");
        // Two pieces at 5.50 make 11.00, so 20 received gives 9.00 change.
        QCOMPARE(d->lbZL->text(), QStringLiteral("9.00"));
        // F2 on the grid is 重置, not "edit the cell".
        QTest::keyClick(d->DBGridEh1->view(), Qt::Key_F2);
        QVERIFY(!d->DBGridEh1->isEditing());
        QCOMPARE(d->lbZL->text(), freshChange);
        // The reset may have moved the current payment row, so row 1 is located again before the
        // amount is entered a second time.
        p.locate("BM", "1");
        d->split().setReceivedText("20");
        QCOMPARE(d->lbZL->text(), QStringLiteral("9.00"));
        // F1 accepts the split and closes the dialog, which lets the commit finish and return.
        QTest::keyClick(d, Qt::Key_F1);
      });
      f.runCommand(hk::Commit);
      QVERIFY(seen);
      QCOMPARE(DM().MainConnection.scalar("select SH from XSD_ZB where ID=?", {first}).toString(),
               QStringLiteral("T"));
      QCOMPARE(
          DM().MainConnection.scalar("select KCSL from KC_KCDTB where SPBM='01010001'").toDouble(),
          8.0);
      // The window is already on the next sale, while the three labels below still show the
      // figures of the one just paid.
      QVERIFY(f.Edit_ID->text() != first);
      QCOMPARE(f.lbQDYS->text(), QStringLiteral("11.00"));
      QCOMPARE(f.lbQDSK->text(), QStringLiteral("20.00"));
      QCOMPARE(f.lbQDZL->text(), QStringLiteral("9.00"));
      QVERIFY(DeviceOutputQueue::instance().waitIdle(2000));
      // Received 20, change 9, then the display is cleared.
      const QByteArray shown = CapturedBytes("COM10");
      QVERIFY(shown.contains(QByteArray("\x1bQA20.00\r\x1bs3")));
      QVERIFY(shown.contains(QByteArray("\x1bQA9.00\r\x1bs4\x0c")));
      f.close();
    }
    QVERIFY(DeviceOutputQueue::instance().waitIdle(2000));
    StopPortCapture();
  }

  void hangAndRecall() {
    TFormXS_XSD_POS f;
    f.show();
    const QString hung = f.Edit_ID->text();
    QTest::keyClicks(f.Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
    // Hanging stores the sale unaudited, with SH F, and starts a new one under another number.
    f.btGD->click();
    QCOMPARE(DM().MainConnection.scalar("select SH from XSD_ZB where ID=?", {hung}).toString(),
             QStringLiteral("F"));
    QVERIFY(f.Edit_ID->text() != hung);
    // A fresh sale already holds one line before anything is scanned.
    QCOMPARE(f.sale().lines().recordCount(), 1);
    QString listed;
    QTimer::singleShot(0, [&] {
      auto* p = qobject_cast<TFormXS_TD*>(QApplication::activeModalWidget());
      if (!p) return;
      // Read while the list dialog is alive; Return in its filter box then takes the listed sale.
      listed = p->SQL_ZB.asString("ID");
      QTest::keyClick(p->Edit_FilterContent, Qt::Key_Return);
    });
    f.btTD->click();
    QCOMPARE(listed, hung);
    // The recalled sale returns under its old number with its goods and total.
    QCOMPARE(f.Edit_ID->text(), hung);
    QCOMPARE(f.sale().lines().asString("SPBM"), QStringLiteral("01010001"));
    QCOMPARE(f.lbZJE->text(), QStringLiteral("5.50"));
    f.close();
  }

  void settingsAndRightsAtOpening() {
    // The settings must be stored before the window is built, since it reads them while opening.
    Pub_DefaultIni->WriteBool("XSD_POS", "SearchFast", true);
    Pub_DefaultIni->WriteBool("XSD_POS", "Sound", false);
    Pub_TitlePicture = 3;
    {
      TFormXS_XSD_POS f;
      f.show();
      QVERIFY(f.cbSearchFast->isChecked());
      QVERIFY(!f.cbSound->isChecked());
      QVERIFY(f.Panel_Title->isHidden());
      QVERIFY(f.windowTitle().contains(QStringLiteral("Ver20.0913")));
      f.cbSearchFast->setChecked(false);
      f.close();
    }
    Pub_TitlePicture = 0;
    // The default passed here is true, so false can only come from the value the window stored.
    QVERIFY(!Pub_DefaultIni->ReadBool("XSD_POS", "SearchFast", true));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(SalesCounterTest)
#include "sales_counter_qtest.moc"
