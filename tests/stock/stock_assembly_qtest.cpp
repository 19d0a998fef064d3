// The assembly window as a user meets it: opened from the menu, a product typed or picked
// building the part lines in the grid, the quantity rebuilding them, the definition
// window behind 定义, and the dispatcher opening a saved document.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/OpenDJForm.h"
#include "core/app/DMForm.h"
#include "core/app/DocKinds.h"
#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "master/SPAssembleForm.h"
#include "stock/KC_ZZDForm.h"
#include "stock/RegisterStock.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Qt Test runs the private slots in the order declared, with init before and cleanup after each
// one, so every test starts with a new fixture and newly registered windows.
class StockAssemblyTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    // The print formats are copied under the fixture's root, away from the application folder.
    CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFormatDJ"),
               fx.root() + QStringLiteral("PrintFormatDJ"));
    Database& db = DM().MainConnection;
    // 牛奶饼干 made of two 原味薯片 (no stock: at the purchase price 3.20), fee 1.00.
    db.exec(QStringLiteral("delete from KC_KCDTB"));
    db.exec(QStringLiteral("update BM_SP set FY=1 where BM='01010002'"));
    db.exec(
        QStringLiteral("insert into SP_ASS (SPBM,ASS_SPBM,ASS_NUM,SPMC,XHGG,SCCJ,FJTX,JLDW) "
                       "values ('01010002','01010001',2,'原味薯片','100克','本地食品厂','','包')"));
    // Registers the stock windows; cleanup removes the registrations again, so each init starts
    // from an empty registry.
    RegisterStockWindows();
  }
  // Undoes the global state a test may have changed. Windows still open are deleted before the
  // fixture is torn down.
  void cleanup() {
    Pub_HideCost = false;
    Pickers() = PickerSlots{};
    for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
    for (const DocKindEntry& k : DocKinds()) UnregisterDocumentKind(k.prefix);
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void menuOpensTheWindowAndAProductBuildsThePartLines() {
    TFormMain w;
    w.show();
    QVERIFY(w.menuAction("KC_ZZD")->isEnabled());
    QVERIFY(w.RunMenuItem("KC_ZZD"));
    auto* f = qobject_cast<TFormKC_ZZD*>(OpenedWorkingWindow("KC_ZZD"));
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("FormKC_ZZD"));
    QCOMPARE(f->windowTitle(), QStringLiteral("组装单"));
    QVERIFY(f->printFile().endsWith(QStringLiteral("组装单.frf")));
    QVERIFY(!f->DBEdit_DW->isVisibleTo(f));
    QVERIFY(f->btTS->isVisibleTo(f));
    QVERIFY(!f->DBLookupComboboxEh_JSFS && !f->btJSLC);

    f->tbADDClick();
    QVERIFY(f->document().isOpen());
    QVERIFY(f->Edit_ID->text().endsWith(QStringLiteral("0001")));
    QCOMPARE(f->document().lines.recordCount(), 0);
    QVERIFY(!f->tbZZ->isEnabled());  // no product yet
    f->DBEdit_BM->setFocus();
    QTest::keyClicks(f->DBEdit_BM, QStringLiteral("01010002"));
    // Typed keys alone do not end the editing, so the signal is emitted by hand to trigger the
    // product lookup.
    emit f->DBEdit_BM->editingFinished();  // Enter moves on
    QCOMPARE(f->lbSPMC->text(), QStringLiteral("牛奶饼干"));
    QCOMPARE(f->DBEdit_SL->text().toDouble(), 1.0);
    DataGrid& g = *f->DBGridEh1;
    QCOMPARE(g.view()->model()->rowCount(), 1);
    const int sl = g.columnIndex(QStringLiteral("SL"));
    QCOMPARE(g.view()->model()->index(0, sl).data().toDouble(), 2.0);
    QCOMPARE(f->DBEdit_JE->text().toDouble(), 7.4);                     // 1.00 + 2 x 3.20
    // Either way of blocking the batch box is accepted.
    QVERIFY(!f->DBEdit_PH->isEnabled() || f->DBEdit_PH->isReadOnly());  // not batch goods

    // Ctrl+8 (command 213) goes to the quantity; a new quantity rebuilds the lines and fee.
    QTest::keyClick(f->DBGridEh1->view(), Qt::Key_8, Qt::ControlModifier);
    // The form's own focusWidget is asked, which also works when the window is not the active one
    // on the desktop.
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->DBEdit_SL));
    f->DBEdit_SL->selectAll();
    QTest::keyClicks(f->DBEdit_SL, QStringLiteral("3"));
    emit f->DBEdit_SL->editingFinished();
    QCOMPARE(g.view()->model()->index(0, sl).data().toDouble(), 6.0);
    QCOMPARE(f->DBEdit_FY->text().toDouble(), 3.0);
    // The fee is 3 x 1.00 and the parts are 6 x 3.20 = 19.20, together 22.20.
    QCOMPARE(f->DBEdit_JE->text().toDouble(), 22.2);

    // The product picker takes its single choice.
    Pickers().chooseGoods = [](QStringList& codes) {
      // The second entry of the list tells the picker how many may be chosen. Any other value
      // makes the hook cancel, and the row check after the click would then fail.
      if (codes.value(1) != QLatin1String("0")) return false;  // single choice asked
      codes = QStringList{QStringLiteral("01010002")};
      return true;
    };
    f->document().lines.first();
    // The only line is removed first, so the row that appears after the click must come from the
    // picked product.
    f->document().deleteCurrentLine();
    QCOMPARE(g.view()->model()->rowCount(), 0);
    f->btTS->click();
    QCOMPARE(g.view()->model()->rowCount(), 1);
    // Picking a product starts again from one unit, although the quantity was 3.
    QCOMPARE(f->DBEdit_SL->text().toDouble(), 1.0);

    // Saved, the dispatcher opens it again through the number box.
    f->tbSaveClick();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    const QString id = f->Edit_ID->text();
    f->Edit_ID->setText(QString());
    // Clearing the number box closes the document, so what the dispatcher shows next has to be
    // read from the database.
    QVERIFY(!f->document().isOpen());
    QCOMPARE(OpenDocumentByKind(QStringLiteral("组装单"), id), OpenDocResult::Opened);
    QCOMPARE(f->Edit_ID->text(), id);
    QCOMPARE(f->DBEdit_BM->text(), QStringLiteral("01010002"));
    QCOMPARE(f->document().lines.recordCount(), 1);
  }

  void costStaysHiddenWithoutTheCostRight() {
    // Set before the window is opened, so the form is built with the cost hidden.
    Pub_HideCost = true;
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("KC_ZZD"));
    auto* f = qobject_cast<TFormKC_ZZD*>(OpenedWorkingWindow("KC_ZZD"));
    QVERIFY(f);
    for (QWidget* c :
         std::initializer_list<QWidget*>{f->Label_DJ, f->DBEdit_DJ, f->Label_JE, f->DBEdit_JE})
      QVERIFY(!c->isVisibleTo(f));
    // The fee is not treated as cost and stays visible, as does the quantity column of the grid.
    QVERIFY(f->DBEdit_FY->isVisibleTo(f));
    DataGrid& g = *f->DBGridEh1;
    QVERIFY(!g.column(g.columnIndex(QStringLiteral("DJ"))).visible);
    QVERIFY(!g.column(g.columnIndex(QStringLiteral("JE"))).visible);
    QVERIFY(g.column(g.columnIndex(QStringLiteral("SL"))).visible);
  }

  void definitionButtonOpensTheProductsAssemblyDefinition() {
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("KC_ZZD"));
    auto* f = qobject_cast<TFormKC_ZZD*>(OpenedWorkingWindow("KC_ZZD"));
    QVERIFY(f);
    f->tbADDClick();
    QVERIFY(f->assembly().setProductText(QStringLiteral("01010002"), true));
    QVERIFY(f->tbZZ->isEnabled());
    QCOMPARE(f->tbZZ->text(), QStringLiteral("定义[&C]"));
    QString caption;
    int parts = -1;
    // The click below does not return while the modal definition window is open, so the timer has
    // to be running beforehand. Its ticks arrive inside the dialog's own event loop, where it
    // reads the dialog and closes it.
    auto* timer = new QTimer;
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, [&, timer] {
      auto* dlg = qobject_cast<TFormSPAssemble*>(QApplication::activeModalWidget());
      // The dialog is not up yet; the next tick after 20 ms tries again.
      if (!dlg) return;
      timer->stop();
      timer->deleteLater();
      // Both values are copied out before close, since the dialog is not available to the checks
      // after the click.
      caption = dlg->windowTitle();
      parts = dlg->logic().rows.recordCount();
      dlg->close();
    });
    timer->start();
    f->tbZZ->click();
    // If the dialog never appeared, the caption is still empty and parts is still -1, so these
    // checks fail.
    QVERIFY(caption.startsWith(QStringLiteral("商品组装定义")));
    QCOMPARE(parts, 1);
    QCOMPARE(f->document().lines.recordCount(), 1);  // not rebuilt
  }

 private:
  MainWinFixture fx;
};

// Supplies main with a QApplication. The moc include after it is needed because the Q_OBJECT class
// is declared in a source file and not in a header.
QTEST_MAIN(StockAssemblyTest)
#include "stock_assembly_qtest.moc"
