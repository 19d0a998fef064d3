// The manager discount and the print button of the counter sale window on the shipped
// account set: hot key 430 saves the sale and opens the signing dialog, whose editable
// columns are the prices; leaving it writes nothing and the window shows the stored lines;
// a signed change comes back into the window's totals.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/app/WindowSlots.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "sales/RegisterSales.h"
#include "sales/XS_QDYHForm.h"
#include "sales/XS_XSD_POSForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

class CounterDiscountTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    Pub_JSFS = QStringLiteral("1");
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010001','',10,32,3.2)");
    DM().MainConnection.exec("update BM_YG set MM='pw', QX_QT='''SJTZ''' where BM='001'");
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    Pub_JSFS.clear();
    fx.tearDown();
  }

  void leaveWritesNothingAndSignedChangeReachesTheTotals() {
    QVERIFY(WindowSlots().managerDiscount);
    TFormXS_XSD_POS f;
    f.show();
    const QString id = f.Edit_ID->text();
    QTest::keyClicks(f.Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
    QTest::keyClicks(f.Edit_Codebar, QStringLiteral("+2"));
    QTest::keyClick(f.Edit_Codebar, Qt::Key_Return);
    QCOMPARE(f.sale().header().asDouble("YJS"), 11.0);

    // Leaving after an edit: nothing written.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TFormXS_QDYH*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = d->objectName() == "FormXS_QDYH" && d->windowTitle() == "店长签单优惠";
      QStringList editable;
      for (int i = 0; i < d->DBGridEh1->columnCount(); ++i)
        if (d->DBGridEh1->isColumnEditable(i)) editable << d->DBGridEh1->column(i).field;
      seen = seen && editable == QStringList({"YJ", "ZK", "DJ", "JE"});
      d->discount().lines.setValue("JE", 9.0);
      d->BitBtn2->click();
    });
    f.runCommand(hk::ManagerDiscount);
    QVERIFY(seen);
    QCOMPARE(DM().MainConnection.scalar("select JE from XSD_MX where ID=?", {id}).toDouble(), 11.0);
    QCOMPARE(f.sale().header().asDouble("YJS"), 11.0);

    // Signed: the window reloads the lines and its totals follow.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TFormXS_QDYH*>(QApplication::activeModalWidget());
      if (!d) return;
      d->discount().lines.setValue("JE", 9.0);
      d->DBLookupComboboxEh_QDR->setCurrentIndex(d->DBLookupComboboxEh_QDR->findText("001"));
      d->Edit_MM->setText("pw");
      d->BitBtn1->click();
    });
    f.runCommand(hk::ManagerDiscount);
    QCOMPARE(DM().MainConnection.scalar("select QDR from XSD_ZB where ID=?", {id}).toString(),
             QStringLiteral("张三"));
    QCOMPARE(f.sale().lines().asDouble("JE"), 9.0);
    QCOMPARE(f.sale().header().asDouble("YJS"), 9.0);
    f.close();
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(CounterDiscountTest)
#include "counter_discount_qtest.moc"
