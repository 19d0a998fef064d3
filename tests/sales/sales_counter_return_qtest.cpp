// The counter return window on the shipped account set: the menu item opens it modally on
// a numbered return; scans, "+n" and the write-off reach the totals; "审核通过(&T)" runs the
// settlement split and audits, then the next return starts; an audited return opened by
// its number is read-only and shows its split; the print check box is kept.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "sales/AssignJE1Form.h"
#include "sales/RegisterSales.h"
#include "sales/XS_THD_POSForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

class SalesCounterReturnTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    Pub_JSFS = QStringLiteral("1");
    // The stock starts at 10, and the return of two pieces below must raise it to 12.
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010001','',10,32,3.2)");
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    for (const char* item : {"XS_XSD", "XS_THD", "FZ_XS", "FZ_TH"}) UnregisterWindowFactory(item);
    Pub_JSFS.clear();
    fx.tearDown();
  }

  void menuOpensANumberedReturnModally() {
    TFormMain w;
    QAction* a = w.menuAction("FZ_TH");
    QVERIFY(a && a->isEnabled());
    QString id, name;
    bool modal = false, maximised = false, settleOff = false;
    // Runs inside the modal window's event loop. It copies the state out for the checks after the
    // call and closes the window, without which the menu call would not return.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TFormXS_THD_POS*>(QApplication::activeModalWidget());
      if (!f) return;
      name = f->objectName();
      id = f->Edit_ID->text();
      modal = f->isModal();
      maximised = f->windowState() & Qt::WindowMaximized;
      // On a new return there is no split to show yet, so that button is off while the audit
      // button is on.
      settleOff = !f->btAssignJE->isEnabled() && f->btOK->isEnabled();
      f->btExit->click();
    });
    QVERIFY(w.RunMenuItem("FZ_TH"));
    QCOMPARE(name, QStringLiteral("FormXS_THD_POS"));
    QVERIFY(!id.isEmpty());
    QVERIFY(modal && maximised && settleOff);
  }

  void scanAuditAndTheNextReturn() {
    Database& db = DM().MainConnection;
    // Declared outside the block because the return is opened again by this number after the first
    // window is gone.
    QString first;
    {
      TFormXS_THD_POS f;
      f.show();
      first = f.Edit_ID->text();
      QVERIFY(!first.isEmpty());
      QVERIFY(f.Edit_ID->isReadOnly());
      QTest::keyClicks(f.Edit_Codebar, QStringLiteral("6901234567892"));
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      QTest::keyClicks(f.Edit_Codebar, QStringLiteral("+2"));
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      QCOMPARE(f.lbZJE->text(), QStringLiteral("11.00"));
      // Qt gives keyboard focus events only to the active window, and the write-off box is edited
      // through focus and keys.
      QVERIFY(QTest::qWaitForWindowActive(&f));
      f.DBEdit_TJE->setFocus();
      // The old amount is selected so that typing replaces it. The amount due becomes 11.00 - 1 =
      // 10.00.
      f.DBEdit_TJE->selectAll();
      QTest::keyClicks(f.DBEdit_TJE, QStringLiteral("1"));
      QTest::keyClick(f.DBEdit_TJE, Qt::Key_Return);
      f.Edit_Codebar->setFocus();
      QCOMPARE(f.lbYJS->text(), QStringLiteral("10.00"));
      // Empty Enter moves on to the audit button.
      QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
      QCOMPARE(f.focusWidget(), f.btOK);
      bool seen = false;
      // The audit opens the split dialog modally inside the click, so these steps are queued
      // first.
      QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFormAssignJE1*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        DataSet& p = f.counterReturn().document().payments;
        QCOMPARE(p.recordCount(), 3);
        p.locate("BM", "1");
        // The proposed amount is kept. Setting 7 and pressing F2 must bring it back, which proves
        // the reset undoes a change.
        const double fresh = p.asDouble("JSJE");
        d->split().setSettledText("7");
        QCOMPARE(p.asDouble("JSJE"), 7.0);
        // F2 on the grid is 重置, not "edit the cell".
        QTest::keyClick(d->DBGridEh1->view(), Qt::Key_F2);
        QVERIFY(!d->DBGridEh1->isEditing());
        // The reset may move the current row, so row 1 is located again before it is read.
        QVERIFY(p.locate("BM", "1"));
        QCOMPARE(p.asDouble("JSJE"), fresh);
        // 10 is the full amount due after the write-off; F1 then accepts the split and the audit
        // goes on.
        d->split().setSettledText("10");
        QTest::keyClick(d, Qt::Key_F1);
      });
      fx.messages.clear();
      f.btOK->click();
      QVERIFY(seen);
      QCOMPARE(fx.messages, QStringList{QStringLiteral("审核成功！")});
      QCOMPARE(db.scalar("select SH from XTD_ZB where ID=?", {first}).toString(),
               QStringLiteral("T"));
      QCOMPARE(db.scalar("select KCSL from KC_KCDTB where SPBM='01010001'").toDouble(), 12.0);
      // The next return is ready.
      QVERIFY(f.Edit_ID->text() != first);
      QCOMPARE(f.counterReturn().lines().recordCount(), 1);
      // Both an empty label and 0.00 count as no total for a return that has just begun.
      QVERIFY(f.lbZJE->text().isEmpty() || f.lbZJE->text() == QStringLiteral("0.00"));
      f.cbPrint->setChecked(true);
      f.close();
    }
    // The default here is false, so true can only come from what the window stored.
    QVERIFY(Pub_DefaultIni->ReadBool("XTD_POS", "PrintDJ", false));

    // Opened by its number, the audited return is read-only and shows its split.
    std::unique_ptr<TFormXS_THD_POS> g(TFormXS_THD_POS::CreateForDoc(nullptr, first));
    g->show();
    QCOMPARE(g->Edit_ID->text(), first);
    QVERIFY(g->counterReturn().isCommitted());
    QVERIFY(g->cbPrint->isChecked());
    // The reverse of a new return: auditing again is off, and the split can be looked at.
    QVERIFY(!g->btOK->isEnabled() && g->btAssignJE->isEnabled());
    QVERIFY(!g->Edit_Codebar->isEnabled() && !g->tbCK->isEnabled());
    QCOMPARE(g->lbYJS->text(), QStringLiteral("10.00"));
    bool readOnly = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TFormAssignJE1*>(QApplication::activeModalWidget());
      if (!d) return;
      // The split dialog has to be locked in two ways: the grid takes no input and the reset
      // button is hidden.
      readOnly = d->DBGridEh1->isReadOnly() && d->btReset->isHidden();
      d->reject();
    });
    g->btAssignJE->click();
    QVERIFY(readOnly);
    // Three payment rows were offered during the settlement, but the stored split loads as one.
    QCOMPARE(g->counterReturn().document().payments.recordCount(), 1);
    g->close();

    // The handover's document list opens a return by its number through the slot.
    QVERIFY(static_cast<bool>(WindowSlots().counterReturnForDoc));
    QString shownId;
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TFormXS_THD_POS*>(QApplication::activeModalWidget());
      if (!f) return;
      shownId = f->Edit_ID->text();
      f->btExit->click();
    });
    // The call returns only after the window has closed, so the number is already copied out when
    // it is compared.
    WindowSlots().counterReturnForDoc(nullptr, first);
    QCOMPARE(shownId, first);
  }

  void escAsksOnlyWithUnsavedLines() {
    // The window deletes itself on closing, so it lives on the heap and is watched through a
    // QPointer. One scanned line is enough to make Esc ask; No keeps the window and Yes lets it
    // go.
    QPointer<TFormXS_THD_POS> f = new TFormXS_THD_POS;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    fx.messages.clear();
    fx.answers = {MsgAnswer::No};
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Escape);
    QCOMPARE(fx.messages, QStringList{QStringLiteral("数据还没有保存，您确信要退出吗？")});
    QVERIFY(f && f->isVisible());
    fx.answers = {MsgAnswer::Yes};
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Escape);
    QTRY_VERIFY(!f);
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(SalesCounterReturnTest)
#include "sales_counter_return_qtest.moc"
