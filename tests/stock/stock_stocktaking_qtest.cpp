// The stocktaking window as a user meets it: opened from the menu, "<1>" opening the
// counting sheet of the warehouse, scans in the sheet's code box counting, the sheet saved
// and the document generated from it.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/MainForm.h"
#include "core/app/DMForm.h"
#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "stock/KC_PDDForm.h"
#include "stock/KC_PdzbbForm.h"
#include "stock/RegisterStock.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Takes a count from barcode scans to a stocktaking document. The counting sheet is a modal
// dialog, so the test works inside it from a timer callback while the call that opened it is still
// waiting. The order matters: a document must be added before generating is possible, and the
// sheet must be filled, saved and closed before the document's lines are generated from it.
class StockStocktakingTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFormatDJ"),
               fx.root() + QStringLiteral("PrintFormatDJ"));
  }
  void cleanup() {
    for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
    for (const DocKindEntry& k : DocKinds()) UnregisterDocumentKind(k.prefix);
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void menuOpensTheWindowAndTheSheetCountsScans() {
    RegisterStockWindows();
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("KC_PDD"));
    auto* f = qobject_cast<TFormKC_PDD*>(OpenedWorkingWindow("KC_PDD"));
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("FormKC_PDD"));
    QVERIFY(f->printFile().endsWith(QStringLiteral("盘点单.frf")));
    QVERIFY(f->CheckBox_Veryfy->isChecked());
    QVERIFY(!f->DBEdit_DW->isVisible());
    QVERIFY(!f->btGenerate1->isEnabled());
    f->tbADDClick();
    QVERIFY(f->btGenerate1->isEnabled());
    QCOMPARE(f->document().lines.recordCount(), 0);

    // The barcode is read from the goods table, so the scans stay right if the demo data gives the
    // goods another one.
    const QString tm =
        DM().MainConnection.scalar(QStringLiteral("select TM from BM_SP where BM='01010001'"))
            .toString();
    // A failed check inside the callback returns only from the callback, and a callback that never
    // runs checks nothing, so this flag is tested afterwards.
    bool seen = false;
    // The timer is queued before the sheet opens and fires in the sheet's own event loop, where
    // the sheet is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* sheet = qobject_cast<TFormKC_Pdzbb*>(QApplication::activeModalWidget());
      QVERIFY(sheet);
      seen = true;
      QVERIFY(sheet->windowTitle().startsWith(QStringLiteral("登记盘点准备表(仓库：")));
      for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(sheet->Edit_Codebar, tm);
        QTest::keyClick(sheet->Edit_Codebar, Qt::Key_Return);
      }
      // Repeated scans of one barcode add to the same row: three scans at the preset quantity of 1
      // give one row with 3.
      QCOMPARE(sheet->sheet().sheet.recordCount(), 1);
      QCOMPARE(sheet->sheet().sheet.asDouble(QStringLiteral("SPSL")), 3.0);
      QCOMPARE(sheet->Edit_SL->text(), QStringLiteral("1"));
      sheet->tbSaveClick();
      // Closing ends the modal loop and lets the call that opened the sheet return.
      sheet->close();
    });
    f->btPdzbbClick();
    QVERIFY(seen);
    f->btGenerate1Click();
    Document& d = f->document();
    QCOMPARE(d.lines.recordCount(), 1);
    QCOMPARE(d.lines.asDouble(QStringLiteral("SL")), 3.0);
    // The footer text is trimmed, so only the figure counts and not its padding.
    QCOMPARE(
        f->DBGridEh1->column(f->DBGridEh1->columnIndex(QStringLiteral("SL"))).footerText.trimmed(),
        QStringLiteral("3.000"));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(StockStocktakingTest)
#include "stock_stocktaking_qtest.moc"
