// The receipt and payment windows as a user meets them: opened from the menu, a customer
// chosen lists its open documents, 自动分配 fills the lines from the typed amount, the
// audit posts; and the sales-out window's history button opens the settlement history.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/OpenDJForm.h"
#include "core/app/DocKinds.h"
#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "sales/RegisterSales.h"
#include "sales/XS_XSDForm.h"
#include "stock/CX_JSLCForm.h"
#include "stock/JS_FKDForm.h"
#include "stock/JS_SKDForm.h"
#include "stock/RegisterStock.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Follows money through the settlement windows: unpaid sales documents are put straight into the
// database, a receipt spreads an amount over them, and its audit lowers what they still owe. The
// second test goes the other way, auditing a sale and reading its settlement history in a modal
// dialog. The stock windows are registered in init because both tests need them, while the sales
// windows are registered only by the test that opens one. The partner picker is replaced by a
// lambda, so no picker dialog has to be operated.
class StockSettleTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFormatDJ"),
               fx.root() + QStringLiteral("PrintFormatDJ"));
    // This global outlives a test, so it is set before a window is opened and cleared in cleanup.
    // Neither test picks a payment method by hand.
    Pub_JSFS = QStringLiteral("1");
    RegisterStockWindows();
  }
  void cleanup() {
    // Both tables are reset as a whole. A failed check leaves the test function at once, so the
    // picker lambda installed there has to be taken out here.
    WindowSlots() = WindowSlotTable{};
    Pickers() = PickerSlots{};
    for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
    for (const DocKindEntry& k : DocKinds()) UnregisterDocumentKind(k.prefix);
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    Pub_JSFS.clear();
    fx.tearDown();
  }

  void receiptFromTheMenuListsAllocatesAndAudits() {
    Database& db = DM().MainConnection;
    // The same amount is bound to YJS and WJS, with nothing paid so far, so both documents count
    // as open. The dates put X1 before X2, the order in which the allocation is checked.
    for (const auto& [id, rq, amount] : {std::tuple{"X1", "2024-03-01 00:00:00", 60.0},
                                         std::tuple{"X2", "2024-03-02 00:00:00", 30.0}})
      db.exec(QStringLiteral("insert into XSD_ZB (ID,RQ,YJS,XJS,EJS,WJS,DWBM,DWMC,SH) values "
                             "(?,?,?,0,0,?,'30002','街口便利店','T')"),
              {QString::fromLatin1(id), QString::fromLatin1(rq), amount, amount});
    TFormMain w;
    w.show();
    QVERIFY(w.menuAction("JS_SKD")->isEnabled());
    QVERIFY(w.RunMenuItem("JS_SKD"));
    auto* f = qobject_cast<TFormJS_SKD*>(OpenedWorkingWindow("JS_SKD"));
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("FormJS_SKD"));
    QCOMPARE(f->amountEdit->objectName(), QStringLiteral("DBEdit_SS"));
    QCOMPARE(f->amountEdit->maxLength(), 10);
    QVERIFY(f->printFile().endsWith(QStringLiteral("收款单.frf")));
    f->tbADDClick();
    SettlementDocument& d = f->document();
    QVERIFY(d.isOpen());
    Pickers().choosePartner = [](const QString& kind, QString& code, QString& name) {
      if (kind != QLatin1String("KH")) return false;
      code = QStringLiteral("30002");
      name = QStringLiteral("街口便利店");
      return true;
    };
    f->runCommand(hk::ChoosePartner);
    QCOMPARE(f->DBEdit_DWMC->text(), QStringLiteral("街口便利店"));
    QCOMPARE(d.lines.recordCount(), 2);
    DataGrid& g = *f->DBGridEh1;
    // Comparing each column with the field name checks both directions at once: XJS must be
    // editable and the other columns must not be.
    for (int c = 0; c < g.columnCount(); ++c)
      QCOMPARE(g.isColumnEditable(c), g.column(c).field == QLatin1String("XJS"));

    f->amountEdit->setFocus();
    f->amountEdit->selectAll();
    QTest::keyClicks(f->amountEdit, QStringLiteral("70"));
    // Tab leaves the box, so the typed 70 is taken over before the allocation. Calling click on
    // the button does not move the focus by itself.
    QTest::keyClick(f->amountEdit, Qt::Key_Tab);
    f->tbAuto->click();
    // The 70 goes to the documents in row order: X1 takes its full 60, and the remaining 10 goes
    // to X2, which stays partly open.
    QCOMPARE(d.lines.rowAt(0).asDouble(QStringLiteral("XJS")), 60.0);
    QCOMPARE(d.lines.rowAt(1).asDouble(QStringLiteral("XJS")), 10.0);
    QCOMPARE(f->totalLabel->text(), QStringLiteral("70.00"));
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("XJS"))), QStringLiteral("70.00"));
    f->runCommand(hk::Audit);
    QVERIFY2(d.isAudited(), qPrintable(fx.messages.join('|')));
    QCOMPARE(fx.messages.last(), QStringLiteral("审核通过成功！"));
    QVERIFY(!f->amountEdit->isEnabled());
    QVERIFY(!g.isColumnEditable(g.columnIndex(QStringLiteral("XJS"))));
    // The audit writes back to the sales document: X2 owed 30 and received 10, so 20 is left.
    QCOMPARE(db.scalar("select WJS from XSD_ZB where ID='X2'").toDouble(), 20.0);
    // The dispatcher opens the receipt on its number.
    const QString id = f->Edit_ID->text();
    f->Edit_ID->setText(QString());
    QVERIFY(!d.isOpen());
    // The receipt is dispatched by its document title, not by a table name. The emptied number box
    // closed the document before, so the two lines are loaded again from storage.
    QCOMPARE(OpenDocumentByKind(QStringLiteral("收款单"), id), OpenDocResult::Opened);
    QVERIFY(d.isAudited());
    QCOMPARE(d.lines.recordCount(), 2);

    // The payment is the same window for suppliers.
    QVERIFY(w.RunMenuItem("JS_FKD"));
    auto* p = qobject_cast<TFormJS_FKD*>(OpenedWorkingWindow("JS_FKD"));
    QVERIFY(p);
    // Shared code reaches the box through amountEdit, while its object name differs between the
    // receipt and the payment window.
    QCOMPARE(p->amountEdit->objectName(), QStringLiteral("DBEdit_SF"));
    QCOMPARE(p->totalLabel->objectName(), QStringLiteral("stFKHJ"));
    QCOMPARE(p->DBGridEh1->column(p->DBGridEh1->columnIndex(QStringLiteral("XJS"))).title,
             QStringLiteral("本次付款"));
  }

  void salesOutHistoryButtonOpensTheHistory() {
    RegisterSalesWindows();
    // The stock row agrees with itself: 10 pieces at a cost of 3.2 make the amount 32.
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010001','',10,32,3.2)");
    TFormMain w;
    QVERIFY(w.RunMenuItem("XS_XSD"));
    auto* f = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    QVERIFY(f);
    f->tbADD->click();
    f->Edit_Codebar->setFocus();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    // The history is available only once the document is audited, so the button is checked on both
    // sides of the audit.
    QVERIFY(!f->btJSLC->isEnabled());
    f->runCommand(hk::Audit);
    QVERIFY2(f->btJSLC->isEnabled(), qPrintable(fx.messages.join('|')));
    QString shown;
    int rows = 0;
    // The handler has to be installed before the click, since the modal dialog holds up the click
    // until it is accepted. The class name is noted before the cast, so a wrong dialog shows up by
    // name in the comparison.
    MainWinFixture::onNextDialog([&](QDialog* dlg) {
      shown = dlg->metaObject()->className();
      if (auto* h = qobject_cast<TFormCX_JSLC*>(dlg)) rows = h->table.recordCount();
      dlg->accept();
    });
    f->btJSLC->click();
    // The meta-object's class name includes the namespace.
    QCOMPARE(shown, QStringLiteral("jxc::TFormCX_JSLC"));
    QCOMPARE(rows, 2);  // paid at entry and the total
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(StockSettleTest)
#include "stock_settle_qtest.moc"
