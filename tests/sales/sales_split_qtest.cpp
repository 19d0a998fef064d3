// The split at the counter as a cashier meets it: 拆零 of the counter sale opens the
// split window on the goods of the current line, its audit closes the window and the
// sale line holds one piece; 定义 opens the definition window.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/app/DMForm.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/DataGrid.h"
#include "documents/SplitSourcePanel.h"
#include "documents/StockPosting.h"
#include "master/SPSplitForm.h"
#include "sales/CounterDemoStock.h"
#include "sales/CounterSale.h"
#include "sales/CounterSplit.h"
#include "sales/KC_CLD_POSForm.h"
#include "sales/RegisterSales.h"
#include "sales/XS_XSD_POSForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

class SalesSplitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    QVERIFY(PostDemoOpeningStock(DM().MainConnection));
    RegisterSalesWindows();
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    for (const char* item : {"XS_XSD", "XS_THD", "FZ_XS"}) UnregisterWindowFactory(item);
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void splitFromTheCounterPutsAPieceOnTheSaleLine() {
    TFormXS_XSD_POS f;
    f.show();
    QVERIFY(f.sale().isOpen());
    QTest::keyClicks(f.Edit_Codebar, QStringLiteral("6901234567939"));  // the case of water
    QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
    QCOMPARE(f.sale().lines().asString("SPBM"), QStringLiteral("01010003"));
    QVERIFY(f.tbCL->isEnabled());
    bool seen = false;
    MainWinFixture::onNextDialog([&](QDialog* d) {
      auto* s = qobject_cast<TFormKC_CLD_POS*>(d);
      QVERIFY(s);
      QCOMPARE(s->objectName(), QStringLiteral("FormKC_CLD_POS"));
      QCOMPARE(s->windowTitle(), QStringLiteral("拆零单"));
      // The opener's goods became the source once the window showed.
      QTRY_COMPARE(s->Panel_Source->DBEdit_SPBM->text(), QStringLiteral("01010003"));
      QCOMPARE(s->doc().header.asString("CKBM"), QStringLiteral("01"));
      QCOMPARE(s->doc().lines.recordCount(), 1);
      QCOMPARE(s->doc().lines.asDouble("SL"), 24.0);
      DataGrid& g = *s->DBGridEh1;
      QVERIFY(!g.column(g.columnIndex(QStringLiteral("JE"))).visible);
      // 定义 opens the case's split definition.
      bool definition = false;
      MainWinFixture::onNextDialog([&](QDialog* def) {
        definition = qobject_cast<TFormSPSplit*>(def) != nullptr;
        def->close();
      });
      s->tbCL->click();
      QVERIFY(definition);
      seen = true;
      s->btOK->click();  // audits and closes
    });
    f.tbCL->click();
    QVERIFY(seen);
    QCOMPARE(fx.messages.last(), QStringLiteral("审核通过成功！"));
    QCOMPARE(f.sale().lines().recordCount(), 1);
    QCOMPARE(f.sale().lines().asString("SPBM"), QStringLiteral("01010004"));
    QCOMPARE(f.sale().lines().asDouble("SL"), 1.0);
    Database& db = DM().MainConnection;
    QCOMPARE(ReadStockRow(db, QStringLiteral("01"), QStringLiteral("01010004"), QString())->KCSL,
             24.0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from CLD_ZB where SH='T'")).toInt(), 1);
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(SalesSplitTest)
#include "sales_split_qtest.moc"
