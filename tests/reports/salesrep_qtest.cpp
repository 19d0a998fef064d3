// The purchase and sales report windows opened from their menu items on the demonstration
// set: the grouping box retitling the grid and moving 年月 to 上旬, the charts keeping the
// total row out while open, rankings re-applied, cost columns hidden without the right,
// double clicks on goods rows and on the flow's goods list, the slow movers' quantity box,
// the daily report's single date and the receipts' remembered grouping.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "reports/CG101Form.h"
#include "reports/CG102Form.h"
#include "reports/ChartForm.h"
#include "reports/RegisterReports.h"
#include "reports/XS101Form.h"
#include "reports/XS102Form.h"
#include "reports/XS105Form.h"
#include "reports/XS106Form.h"
#include "reports/XS108Form.h"
#include "reports/XS109Form.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Drives the report windows the way a user would: init() lays down one receipt, two sales and one
// goods that is stocked but unsold, then each slot opens windows by menu code, sets their
// controls, clicks, and reads back the window's data set and grid. Chart dialogs are answered by a
// handler that is queued before the click. The picture hook, today's date and the cost switch are
// globals the windows share, so they are set before a window opens, and cleanup() puts the hook
// and the switch back.
class SalesRepWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows fix the counts expected below: one supplier; two customers, who buy at 9 and at 14
  // o'clock for 30 and 50; and 01020001 with a stock of 4 and no sale. Changing a row here shifts
  // the results of several slots.
  void init() {
    QVERIFY(fx.setUp());
    RegisterReportWindows();
    Database& db = DM().MainConnection;
    db.exec(
        "insert into RKD_ZB (ID,RQ,CKBM,CKMC,DWBM,DWMC,SH) values ('RK1','2024-03-02 "
        "00:00:00','02','门店','10001','我的供货商','T')");
    db.exec("insert into RKD_MX (ID,XH,SPBM,SL,DJ,JE) values ('RK1',1,'01010001',5,4,20)");
    for (const char* sale : {"('XS1','2024-03-03 09:10:00','02','门店','30001','零散客户','T')",
                             "('XS2','2024-03-03 14:00:00','02','门店','30002','街口便利店','T')"})
      db.exec(QStringLiteral("insert into XSD_ZB (ID,RQ,CKBM,CKMC,DWBM,DWMC,SH) values ") +
              QString::fromUtf8(sale));
    db.exec(
        "insert into XSD_MX (ID,XH,SPBM,SL,DJ,JE,XSCB,XSML) values "
        "('XS1',1,'01010001',3,10,30,12,18),('XS2',1,'01010002',1,50,50,20,30)");
    db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('02','01020001','',4,8,2)");
    // A fixed day keeps the windows' preset dates predictable. The 10 March and 1 January expected
    // further down both follow from it.
    Pub_Today = QDate(2024, 3, 6);
    // The hook records the goods code instead of showing a picture. It captures this object, so
    // cleanup() has to take it off again.
    Pickers().showGoodsPicture = [this](const QString& goods, const QString&) {
      pictures << goods;
    };
  }
  // QtTest calls this after a failed check too, although the check leaves its slot early. That
  // keeps a hidden-cost setting or recorded codes from reaching the next slot.
  void cleanup() {
    Pickers().showGoodsPicture = nullptr;
    pictures.clear();
    Pub_HideCost = false;
    fx.tearDown();
  }

  void purchaseSummaryGroupingAndChart() {
    auto* w = qobject_cast<TFormCG101*>(OpenWorkingWindow("CG_KD_HZB"));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("FormCG101"));
    QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("仓库"));
    w->ComboBox1->setCurrentText("年月");
    QCOMPARE(w->ComboBox_sd->currentText(), QStringLiteral("上旬"));
    // 上旬 ends on the 10th, and the month comes from Pub_Today (6 March), so the receipt of 2 March
    // lies inside the period.
    QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 3, 10));
    w->tbHZ->click();
    QCOMPARE(w->DBGridEh1->columnTitle(w->DBGridEh1->columnIndex("BM")), QStringLiteral("年月"));
    // A month has no separate name, so only the code column is shown under this grouping.
    QVERIFY(!w->DBGridEh1->column(w->DBGridEh1->columnIndex("MC")).visible);
    QVERIFY(w->ClientDataSet1.locate("BM", "2024-03"));  // the midnight receipt counts
    QCOMPARE(w->ClientDataSet1.asDouble("SRJE"), 20.0);
    w->ComboBox1->setCurrentText("供货商");
    QCOMPARE(w->ClientDataSet1.recordCount(), 0);  // a new grouping empties the result
    w->tbHZ->click();
    // One supplier row plus the total row.
    QCOMPARE(w->ClientDataSet1.recordCount(), 2);
    int points = -1;
    DataSet* rows = &w->ClientDataSet1;
    // The handler must be queued before the click, because the chart's dialog is already over when
    // points is checked. A failed check inside the lambda would only leave the lambda, so the
    // outcome travels in points: -1 means no chart appeared, -2 means the total row was still
    // among the rows.
    MainWinFixture::onNextDialog([&points, rows](QDialog* d) {
      auto* chart = qobject_cast<TFormChart*>(d);
      if (chart) points = chart->pointCount();
      if (rows->recordCount() != 1) points = -2;  // the total row is out while open
      d->reject();
    });
    w->tbChart->click();
    QCOMPARE(points, 1);
    // Closing the chart has to bring the total row back.
    QCOMPARE(w->ClientDataSet1.recordCount(), 2);
    w->close();
  }

  void detailsHideCostsAndShowPictures() {
    // The switch is set before either window opens, and both detail windows below are checked
    // under it.
    Pub_HideCost = true;
    auto* cg = qobject_cast<TFormCG102*>(OpenWorkingWindow("CG_KD_MXB"));
    QVERIFY(cg);
    cg->DateTimePicker1->setDate({2024, 3, 1});
    cg->tbHZ->click();
    QVERIFY(!cg->DBGridEh1->column(cg->DBGridEh1->columnIndex("RKJE")).visible);
    QVERIFY(cg->DBGridEh1->column(cg->DBGridEh1->columnIndex("RKSL")).visible);
    cg->ClientDataSet1.first();
    // The signal is emitted by hand with the view's current index, so no mouse position is
    // involved. first() has moved the data set to its first row beforehand.
    emit cg->DBGridEh1->view()->doubleClicked(cg->DBGridEh1->view()->currentIndex());
    QCOMPARE(pictures, QStringList{"01010001"});
    cg->close();

    auto* xs = qobject_cast<TFormXS102*>(OpenWorkingWindow("XS_KD_MXB"));
    QVERIFY(xs);
    QCOMPARE(xs->DBLookupComboBox_JB->itemText(0), QStringLiteral("全部"));
    xs->DateTimePicker1->setDate({2024, 3, 1});
    xs->tbHZ->click();
    QVERIFY(!xs->DBGridEh1->column(xs->DBGridEh1->columnIndex("XSCB")).visible);
    // The margin rate has to go along with the cost, since the two are convertible: 60 % on net
    // sales of 30 gives back the cost of 12. Net sales themselves stay visible.
    QVERIFY(!xs->DBGridEh1->column(xs->DBGridEh1->columnIndex("XSMLL")).visible);
    QVERIFY(xs->DBGridEh1->column(xs->DBGridEh1->columnIndex("SXJE")).visible);
    xs->rankingButtons->button(1)->click();  // 销售金额排行榜, without a new run
    // Record 1 is the total row, so the best seller is record 2: 01010002 with 50 comes before
    // 01010001 with 30 and holds place 1.
    xs->ClientDataSet1.setRecNo(2);
    QCOMPARE(xs->ClientDataSet1.asString("SPBM"), QStringLiteral("01010002"));
    QCOMPARE(xs->ClientDataSet1.asInteger("IsMC"), 1);
    xs->close();
  }

  void salesSummaryChartKeepsRankedRows() {
    auto* w = qobject_cast<TFormXS101*>(OpenWorkingWindow("XS_KD_HZB"));
    QVERIFY(w);
    w->DateTimePicker1->setDate({2024, 3, 1});
    w->ComboBox1->setCurrentText("客户");
    w->tbHZ->click();
    // Two customers and the total row. The chart below draws 2 points, and the count must be 3
    // again afterwards.
    QCOMPARE(w->ClientDataSet1.recordCount(), 3);
    int points = -1;
    MainWinFixture::onNextDialog([&points](QDialog* d) {
      if (auto* chart = qobject_cast<TFormChart*>(d)) points = chart->pointCount();
      d->reject();
    });
    w->tbChart->click();
    QCOMPARE(points, 2);
    QCOMPARE(w->ClientDataSet1.recordCount(), 3);
    w->close();
  }

  void slowMoversAndFlow() {
    auto* w = qobject_cast<TFormXS105*>(OpenWorkingWindow("XS_ZX"));
    QVERIFY(w);
    QVERIFY(w->RadioButton3->isChecked());
    // Text that is not a number is replaced by 0 in the box when the report runs. With 0, only the
    // stocked goods without sales, 01020001, is listed.
    w->Edit_XL->setText("很多");
    w->tbHZ->click();
    QCOMPARE(w->Edit_XL->text(), QStringLiteral("0"));
    QCOMPARE(w->SQL_ZB.recordCount(), 1);
    QCOMPARE(w->SQL_ZB.asString("BM"), QStringLiteral("01020001"));
    QCOMPARE(w->DBGridEh1->columnTitle(w->DBGridEh1->columnIndex("KC_SL")),
             QStringLiteral("库存数量"));
    emit w->DBGridEh1->view()->doubleClicked(w->DBGridEh1->view()->currentIndex());
    QCOMPARE(pictures, QStringList{"01020001"});
    w->close();

    auto* f = qobject_cast<TFormXS106*>(OpenWorkingWindow("XS_LXB"));
    QVERIFY(f);
    QCOMPARE(f->DateTimePicker1->date(), QDate(2024, 1, 1));
    QVERIFY(f->SQL_BM_SP.locate("BM", "01010001"));
    // The list's current cell is moved to the located row by hand, using the data set's row number
    // as the model's row.
    f->DBGridEh1->view()->setCurrentIndex(
        f->DBGridEh1->view()->model()->index(f->SQL_BM_SP.currentRow(), 0));
    // The double click alone runs the search; the button is not pressed until the filter has
    // emptied the list.
    emit f->DBGridEh1->view()->doubleClicked(f->DBGridEh1->view()->currentIndex());
    QCOMPARE(f->SQL_ZB.recordCount(), 1);
    QCOMPARE(f->SQL_ZB.asString("ID"), QStringLiteral("XS1"));
    QCOMPARE(f->SQL_ZB.asString("DWMC"), QStringLiteral("零散客户"));
    f->Edit_FilterContent->setText("没有这种商品");
    QCOMPARE(f->SQL_BM_SP.recordCount(), 0);
    f->tbHZ->click();
    QCOMPARE(f->SQL_ZB.recordCount(), 0);  // an empty goods list finds nothing
    f->close();
  }

  void dailySalesByHourAndItsChart() {
    auto* w = qobject_cast<TFormXS108*>(OpenWorkingWindow("XS_KD_RBB"));
    QVERIFY(w);
    // isHidden() tells whether the control itself was hidden, whereas isVisible() would also
    // depend on its parents being shown.
    QVERIFY(w->DateTimePicker2->isHidden());
    QVERIFY(w->ComboBox_sd->isHidden());
    QVERIFY(w->DBLookupComboBox_PP->isHidden());
    w->DateTimePicker1->setDate({2024, 3, 3});
    w->tbHZ->click();
    QCOMPARE(w->ClientDataSet1.recordCount(), 3);
    w->ClientDataSet1.first();
    QCOMPARE(w->ClientDataSet1.asString("YYSD"), QStringLiteral("合计"));  // no ranking
    w->ClientDataSet1.next();
    // A one-digit hour is padded with a space. The rows are the total, 9 and 14 o'clock.
    QCOMPARE(w->ClientDataSet1.asString("YYSD"), QStringLiteral("9 点"));
    QString title;
    MainWinFixture::onNextDialog([&title](QDialog* d) {
      if (auto* chart = qobject_cast<TFormChart*>(d)) title = chart->chartTitle();
      d->reject();
    });
    w->tbChart->click();
    QCOMPARE(title, QStringLiteral("销售开单情况柱状图"));
    w->close();
  }

  void receiptsRememberOnlyTheHandlerGrouping() {
    // SumType holds a single yes or no: true brings the window up with RB1, false with RB2. A
    // third choice has no value of its own.
    Pub_DefaultIni->WriteBool("XS109", "SumType", false);
    auto* w = qobject_cast<TFormXS109*>(OpenWorkingWindow("XS_SK_MXB"));
    QVERIFY(w);
    QVERIFY(w->RB2->isChecked());
    QVERIFY(w->DBLookupComboBox_CK->isHidden());
    w->RB3->click();
    QCOMPARE(w->DBGridEh1->columnTitle(w->DBGridEh1->columnIndex("MC")), QStringLiteral("审核人"));
    w->close();
    QCoreApplication::processEvents();
    // The default passed is the opposite of the expected value, so a missing key would fail the
    // check instead of passing unnoticed. Events are processed first to let anything queued by the
    // close run.
    QCOMPARE(Pub_DefaultIni->ReadBool("XS109", "SumType", true), false);
    w = qobject_cast<TFormXS109*>(OpenWorkingWindow("XS_SK_MXB"));
    QVERIFY(w->RB2->isChecked());  // the auditor grouping is not remembered
    w->RB1->click();
    w->close();
    QCoreApplication::processEvents();
    QCOMPARE(Pub_DefaultIni->ReadBool("XS109", "SumType", false), true);
    w = qobject_cast<TFormXS109*>(OpenWorkingWindow("XS_SK_MXB"));
    QVERIFY(w->RB1->isChecked());
    QCOMPARE(w->DBGridEh1->columnTitle(w->DBGridEh1->columnIndex("MC")), QStringLiteral("经办人"));
    w->close();
  }

 private:
  MainWinFixture fx;
  // Codes passed to the picture hook since the slot began, in order of the double clicks.
  QStringList pictures;
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(SalesRepWindowsTest)
#include "salesrep_qtest.moc"
