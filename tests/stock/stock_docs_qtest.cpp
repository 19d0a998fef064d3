// The opening stock, loss and overage windows and the stock adjustment dialog as a user
// meets them: opened from the menu, the number list of the opening stock and the
// dispatcher going through it, the loss window's own columns, and the adjustment through
// its window slot.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/OpenDJForm.h"
#include "core/app/DMForm.h"
#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "stock/KC_BSDForm.h"
#include "stock/KC_BYDForm.h"
#include "stock/KC_KCTZForm.h"
#include "stock/QC_KCDForm.h"
#include "stock/RegisterStock.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Runs real stock windows against a fixture installation, going through the same menu items, edit
// boxes and buttons a user touches, then checks both the widgets and the data behind them. The
// factory, document kind and slot registries are shared by the whole process, so tests register
// the windows themselves and cleanup takes the registrations out again. Within a test the order is
// fixed: register, run the menu item, fetch the opened window by that item, add a document, and
// only then look at its fields and columns. The adjustment dialog is the exception, being built
// directly on prepared stock rows.
class StockDocsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFormatDJ"),
               fx.root() + QStringLiteral("PrintFormatDJ"));
  }
  void cleanup() {
    // The adjustment test requires this slot to be empty before it registers the windows, so a
    // value left by an earlier test would fail it.
    WindowSlots().showStockAdjustment = nullptr;
    for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
    for (const DocKindEntry& k : DocKinds()) UnregisterDocumentKind(k.prefix);
    // The main form lives on the test's stack and is already destroyed here; this deletes whatever
    // top-level widgets still exist before the fixture goes.
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void eachMenuItemOpensItsWindow() {
    RegisterStockWindows();
    TFormMain w;
    w.show();
    const struct {
      const char* item;
      const char* name;
      const char* caption;
      const char* print;
    } cases[] = {{"ZT_SPKC", "FormQC_KCD", "期初商品库存单", ""},
                 {"KC_BSD", "FormKC_BSD", "报损单", "报损单.frf"},
                 {"KC_BYD", "FormKC_BYD", "报溢单", "报溢单.frf"}};
    // One loop can serve the three windows because each casts to StockDocForm. Passing the item to
    // QVERIFY2 makes a failure name the row that caused it.
    for (const auto& c : cases) {
      QVERIFY2(w.menuAction(c.item)->isEnabled(), c.item);
      QVERIFY2(w.RunMenuItem(c.item), c.item);
      auto* f = qobject_cast<StockDocForm*>(OpenedWorkingWindow(c.item));
      QVERIFY2(f, c.item);
      QCOMPARE(f->objectName(), QString::fromLatin1(c.name));
      QCOMPARE(f->windowTitle(), QString::fromUtf8(c.caption));
      // No partner, payment or settlement on these documents.
      QVERIFY(!f->DBEdit_DW->isVisibleTo(f));
      // These two are tested as null pointers, not as hidden widgets: the windows here have no
      // such controls, so code shared with other document windows must check them before use.
      QVERIFY(!f->DBLookupComboboxEh_JSFS && !f->btJSLC);
      // Reading the first byte of the name tells whether a print file is expected, so the button's
      // visibility and the file name come from the same table entry. isVisibleTo looks at the
      // button relative to the form.
      QCOMPARE(f->tbPrint->isVisibleTo(f), *c.print != 0);
      if (*c.print) QVERIFY(f->printFile().endsWith(QString::fromUtf8(c.print)));
      f->tbADDClick();
      QVERIFY(f->document().isOpen());
      QVERIFY(f->btOK->isEnabled());
    }
  }

  void openingStockListsNumbersAndTheDispatcherGoesThroughTheBox() {
    RegisterStockWindows();
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("ZT_SPKC"));
    auto* f = qobject_cast<TFormQC_KCD*>(OpenedWorkingWindow("ZT_SPKC"));
    QVERIFY(f);
    QVERIFY(!f->DBLookupComboboxEh_JBR->isVisibleTo(f));
    // The count before adding doubles as the index of the new entry. With 2 numbers listed, the
    // save makes 3 and the new one sits at index 2.
    const int listed = f->ComboBox1->count();
    f->tbADDClick();
    const QString id = f->Edit_ID->text();
    QVERIFY(!id.isEmpty());
    QCOMPARE(f->ComboBox1->count(), listed);  // not before its first save
    // Return submits each entry on its own: the first adds the goods as a line, the second, with
    // its plus sign, sets that line's quantity to 4.
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("01010001"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("+4"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    f->tbSaveClick();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    QCOMPARE(f->ComboBox1->count(), listed + 1);
    QCOMPARE(f->ComboBox1->itemText(listed), id);
    QCOMPARE(f->Edit_ID->text(), id);
    // The dispatcher puts the number into the box and opens it.
    f->Edit_ID->setText(QString());
    // Emptying the number box has closed the document, so the checks after the dispatcher call
    // prove a fresh load and the quantity 4 comes from storage.
    QVERIFY(!f->document().isOpen());
    QCOMPARE(OpenDocumentByKind(QStringLiteral("QCKCD_ZB"), id), OpenDocResult::Opened);
    QVERIFY(f->document().isOpen());
    QCOMPARE(f->Edit_ID->text(), id);
    QCOMPARE(f->document().lines.asDouble(QStringLiteral("SL")), 4.0);
    // A number chosen from the list is taken at once.
    f->Edit_ID->setText(QString());
    f->ComboBox1->setCurrentIndex(listed);
    // Qt emits activated only for a user's choice, and setCurrentIndex does not count as one, so
    // the signal is sent by hand.
    emit f->ComboBox1->activated(listed);
    QVERIFY(f->document().isOpen());
  }

  void lossGridHasTheReasonAndBatchButtons() {
    RegisterStockWindows();
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("KC_BSD"));
    auto* f = qobject_cast<TFormKC_BSD*>(OpenedWorkingWindow("KC_BSD"));
    QVERIFY(f);
    f->tbADDClick();
    DataGrid& g = *f->DBGridEh1;
    const int reason = g.columnIndex(QStringLiteral("BSYY"));
    // The position counts from zero. This check also proves that the column exists before its
    // index is used below.
    QCOMPARE(reason, 13);
    QCOMPARE(g.column(reason).editor, ColumnEditor::Ellipsis);
    QVERIFY(g.isColumnEditable(reason));
    QCOMPARE(g.column(g.columnIndex(QStringLiteral("PH"))).editor, ColumnEditor::Ellipsis);
    QVERIFY(!g.isColumnEditable(g.columnIndex(QStringLiteral("BZQZ"))));
    QVERIFY(f->DBLookupComboboxEh_JBR->isVisibleTo(f));
    // A new document starts with the logged-in operator as its handler, without anyone choosing
    // from the box.
    QCOMPARE(f->document().header.asString(QStringLiteral("JBRBM")), Pub_CZYBM);
    // The overage's dates can always be typed.
    QVERIFY(w.RunMenuItem("KC_BYD"));
    auto* y = qobject_cast<TFormKC_BYD*>(OpenedWorkingWindow("KC_BYD"));
    QVERIFY(y);
    y->tbADDClick();
    QVERIFY(y->DBGridEh1->isColumnEditable(y->DBGridEh1->columnIndex(QStringLiteral("BZQZ"))));
    // columnIndex answers -1 for a field the grid does not have, which shows that the reason
    // column belongs to the loss window alone of these two.
    QCOMPARE(y->DBGridEh1->columnIndex(QStringLiteral("BSYY")), -1);
  }

  void adjustmentDialogShowsTheRowsAndSaves() {
    Database& db = DM().MainConnection;
    // Existing rows of the goods are removed first, so the record count in the label and the count
    // after saving depend only on the two rows inserted here.
    db.exec(QStringLiteral("delete from KC_KCDTB where SPBM='01010001'"));
    db.exec(
        QStringLiteral("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values "
                       "('01','01010001','',4,8,2),('01','01010001','X',1,2,2)"));
    // The factory function returns a raw pointer and the parent is null, so the unique_ptr is the
    // sole owner and destroys the dialog before cleanup runs.
    std::unique_ptr<TFormKC_KCTZ> f(TFormKC_KCTZ::CreateForStock(
        nullptr, QStringLiteral("01"), QStringLiteral("总仓"), QStringLiteral("01010001"),
        QStringLiteral("原味薯片"), QString()));
    // The dialog must be shown first: isVisible is false for every child of a hidden window, and
    // the date check below would then prove nothing.
    f->show();
    QCOMPARE(f->objectName(), QStringLiteral("FormKC_KCTZ"));
    QCOMPARE(f->windowTitle(), QStringLiteral("库存调整(仓库:总仓  品名:原味薯片)"));
    QVERIFY(f->Label_Msg->text().startsWith(QStringLiteral("共2条记录")));
    QVERIFY(!f->DateTimePicker_BZQZ->isVisible());
    QVERIFY(f->DBEdit_PH->isReadOnly());
    f->DBEdit_KCSL->setFocus();
    f->DBEdit_KCSL->selectAll();
    QTest::keyClicks(f->DBEdit_KCSL, QStringLiteral("5"));
    QTest::keyClick(f->DBEdit_KCSL, Qt::Key_Return);  // Enter moves on
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->DBEdit_CBJJ));
    // The amount follows the typed quantity at the row's cost price: 5 × 2 = 10 in place of the
    // stored 8.
    QCOMPARE(f->adjustment().rows.asDouble(QStringLiteral("KCJE")), 10.0);
    f->DBNavigator1[3]->click();
    f->DBNavigator1[4]->click();
    QVERIFY(f->Label_Msg->text().isEmpty());
    f->BitBtn1->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    // One row left with the amount 10 shows that the edited row was stored and the other one
    // removed by the navigator clicks. Both changes reach the table with the save.
    QCOMPARE(
        db.scalar(QStringLiteral("select count(*) from KC_KCDTB where SPBM='01010001'")).toInt(),
        1);
    QCOMPARE(
        db.scalar(QStringLiteral("select KCJE from KC_KCDTB where SPBM='01010001'")).toDouble(),
        10.0);
    // The slot is filled by the registration and lets admin in.
    QVERIFY(!WindowSlots().showStockAdjustment);
    RegisterStockWindows();
    QVERIFY(IsSlotFilled(WindowSlot::StockAdjustment));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(StockDocsTest)
#include "stock_docs_qtest.moc"
