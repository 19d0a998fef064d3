// The split window as a user meets it: opened from the business menu with its shipped
// format, a source typed into the goods edit generating the lines from the definition,
// 定义 opening the definition window, the audit, and the dispatcher opening the stored
// document.
#include <QApplication>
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
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "documents/SplitSourcePanel.h"
#include "documents/StockPosting.h"
#include "master/SPSplitForm.h"
#include "sales/CounterDemoStock.h"
#include "stock/KC_CLDForm.h"
#include "stock/RegisterStock.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Splits cases of water into bottles and checks the result in the grid, in the stock table and
// after reopening. The source panel drives everything: its goods and quantity, together with the
// split definition, generate the document's lines, so the tests type into the panel and never into
// the grid. The audit then takes the cases out of stock and puts the bottles in. Demo opening
// stock is posted in init before the windows are registered, and the expected stock figures depend
// on it.
class StockSplitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFormatDJ"),
               fx.root() + QStringLiteral("PrintFormatDJ"));
    // The shipped demo set's stock, with the case of water and its 24 bottles.
    QVERIFY(PostDemoOpeningStock(DM().MainConnection));
    RegisterStockWindows();
  }
  void cleanup() {
    for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
    for (const DocKindEntry& k : DocKinds()) UnregisterDocumentKind(k.prefix);
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void menuOpensTheSplitAndATypedSourceGeneratesTheLines() {
    TFormMain w;
    w.show();
    QVERIFY(w.menuAction("KC_CLD")->isEnabled());
    QVERIFY(w.RunMenuItem("KC_CLD"));
    auto* f = qobject_cast<TFormKC_CLD*>(OpenedWorkingWindow("KC_CLD"));
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("FormKC_CLD"));
    QCOMPARE(f->windowTitle(), QStringLiteral("拆零单"));
    QVERIFY(f->printFile().endsWith(QStringLiteral("拆零单.frf")));
    QVERIFY(!f->Edit_Codebar->isVisibleTo(f));
    QVERIFY(!f->navigator[4]->isVisibleTo(f) && !f->navigator[5]->isVisibleTo(f));
    f->tbADDClick();
    QVERIFY(f->document().isOpen());
    QCOMPARE(f->document().lines.recordCount(), 0);
    // The definition button needs a source, so it stays disabled on a new document and is checked
    // again as enabled after the goods are typed.
    QVERIFY(!f->tbCL->isEnabled());
    SplitSourcePanel& p = *f->Panel_Source;
    QVERIFY(p.DBEdit_PH->isReadOnly());  // no source kept by batch yet
    p.DBEdit_SPBM->setFocus();
    QTest::keyClicks(p.DBEdit_SPBM, QStringLiteral("KQSZX"));  // pinyin of the case
    // Key clicks alone do not finish an edit; that takes Enter or a loss of focus. The signal is
    // therefore emitted by hand, and its handler has done its work by the time the next line runs.
    emit p.DBEdit_SPBM->editingFinished();
    QCOMPARE(p.DBEdit_SPMC->text(), QStringLiteral("矿泉水(整箱)"));
    QCOMPARE(p.DBEdit_SL->text().toDouble(), 1.0);
    // This is a reference to the document's own set, so the checks after the quantity change see
    // the regenerated line. One case gives 1 × 24 = 24 bottles, and the amount 24 means a price of
    // 1 each.
    DataSet& lines = f->document().lines;
    QCOMPARE(lines.recordCount(), 1);
    QCOMPARE(lines.asString(QStringLiteral("SPBM")), QStringLiteral("01010004"));
    QCOMPARE(lines.asDouble(QStringLiteral("SL")), 24.0);
    QCOMPARE(lines.asDouble(QStringLiteral("JE")), 24.0);
    DataGrid& g = *f->DBGridEh1;
    // The quantity follows from the source and the definition, so it cannot be typed in the grid;
    // the price can.
    QVERIFY(!g.isColumnEditable(g.columnIndex(QStringLiteral("SL"))));
    QVERIFY(g.isColumnEditable(g.columnIndex(QStringLiteral("DJ"))));
    // Two cases: the bottles follow.
    p.DBEdit_SL->setFocus();
    // Selecting the old text makes the 2 replace the 1 instead of being added beside it.
    p.DBEdit_SL->selectAll();
    QTest::keyClicks(p.DBEdit_SL, QStringLiteral("2"));
    emit p.DBEdit_SL->editingFinished();
    QCOMPARE(lines.asDouble(QStringLiteral("SL")), 48.0);
    QCOMPARE(lines.asDouble(QStringLiteral("JE")), 48.0);
    QCOMPARE(f->lbZJE->text(), QStringLiteral("48.00"));

    // 定义 opens the case's split definition.
    QVERIFY(f->tbCL->isEnabled());
    QString caption;
    // The handler is set before the click because the definition window is modal. The caption is
    // copied inside it, as the dialog need not exist any more once the click returns.
    MainWinFixture::onNextDialog([&](QDialog* d) {
      QVERIFY(qobject_cast<TFormSPSplit*>(d));
      caption = d->windowTitle();
      d->close();
    });
    f->tbCL->click();
    QVERIFY(caption.contains(QStringLiteral("矿泉水(整箱)")));

    // No save is clicked beforehand: the audit stores the document too, which is why the
    // dispatcher can find it by number later.
    f->btOK->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("审核通过成功！"));
    QVERIFY(f->document().isAudited());
    QVERIFY(!p.DBEdit_SPBM->isEnabled());
    Database& db = DM().MainConnection;
    // Two cases leave the stock and 2 × 24 = 48 bottles enter it. The 18 cases remaining mean that
    // there were 20 before.
    QCOMPARE(ReadStockRow(db, QStringLiteral("01"), QStringLiteral("01010003"), QString())->KCSL,
             18.0);
    QCOMPARE(ReadStockRow(db, QStringLiteral("01"), QStringLiteral("01010004"), QString())->KCSL,
             48.0);

    // The dispatcher opens the stored split.
    const QString id = f->Edit_ID->text();
    f->Edit_ID->setText(QString());
    // The emptied number closed the document, so what the panel shows below has been read back. It
    // holds the goods code now, not the typed pinyin.
    QVERIFY(!f->document().isOpen());
    QCOMPARE(OpenDocumentByKind(QStringLiteral("拆零单"), id), OpenDocResult::Opened);
    QCOMPARE(f->Edit_ID->text(), id);
    QCOMPARE(p.DBEdit_SPBM->text(), QStringLiteral("01010003"));
    QCOMPARE(f->document().lines.recordCount(), 1);
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(StockSplitTest)
#include "stock_split_qtest.moc"
