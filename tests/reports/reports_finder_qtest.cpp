// The document finder and the journals as a user meets them: the menu opens them, the kind
// list enables the boxes its layout has, a long result shows its first block with the
// footer of every row and reads more as the grid scrolls, and a double click opens the
// document of the row through the dispatcher.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "reports/CX_FindDJForm.h"
#include "reports/CX_LSZ_CGForm.h"
#include "reports/CX_LSZ_XSForm.h"
#include "reports/RegisterReports.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Opens the finder and the journals by menu key, clicks the run button tbHZ and compares rows,
// footers and box states with seeded documents. init writes 450 sales and one receipt before a
// test; cleanup takes the fixture down after it. No real document window is built: a factory hands
// the dispatcher a blank widget, and a loader writes the ID it receives into a local string of the
// test. Both must be registered before the double click.
class ReportsFinderTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterReportWindows();
    Database& db = DM().MainConnection;
    // All 902 inserts share one transaction, closed by the commit below, instead of a commit per
    // statement.
    db.begin();
    for (int i = 1; i <= 450; ++i) {
      // Padding to four digits makes text order equal number order: 1 gives XS0001 and 450 gives
      // XS0450, so the first row can be predicted.
      const QString id = QString("XS%1").arg(i, 4, 10, QChar('0'));
      db.exec(
          "insert into XSD_ZB (ID,RQ,CKBM,CKMC,DWMC,SH,ZSL,ZJE,ZCB,ZML) values "
          "(?,'2024-03-03 10:00:00','01','总仓','乙','T',1,2,1,1)",
          {id});
      db.exec(
          "insert into XSD_MX (ID,XH,SPBM,PH,SL,DJ,JE,CBJJ,XSCB,XSML) values "
          "(?,1,'01010001','',1,2,2,1,1,1)",
          {id});
    }
    db.exec(
        "insert into RKD_ZB (ID,RQ,CKBM,CKMC,DWMC,SH,ZSL,ZJE) values "
        "('RK1','2024-03-02 09:00:00','01','总仓','甲','T',10,50)");
    db.exec("insert into RKD_MX (ID,XH,SPBM,PH,SL,DJ,JE) values ('RK1',1,'01010001','',10,5,50)");
    db.commit();
    // A fixed date keeps anything derived from Pub_Today independent of the day of the run.
    Pub_Today = QDate(2024, 3, 6);
  }
  void cleanup() {
    // The loaders capture a local of the test by reference. Dropping the kinds here, and not in
    // the test body, also covers a test that left early on a failed check.
    UnregisterDocumentKind("XSD");
    UnregisterDocumentKind("RKD");
    Pub_HideCost = false;
    fx.tearDown();
  }

  void finderListsABlockWithTheFooterOfEveryRow() {
    auto* w = qobject_cast<TFormCX_FindDJ*>(OpenWorkingWindow("CX_FindDJ"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("业务单据查找"));
    QVERIFY(w->findChild<DataGrid*>("DBGridEh1") == w->KindList);
    QVERIFY(w->findChild<DataGrid*>("DBGridEh2"));
    // A receipt kind has neither warehouse nor goods box.
    QVERIFY(w->SQL_DJ.locate("TableName", "SKD_ZB"));
    QVERIFY(!w->DBLookupComboBox_CK->isEnabled());
    QVERIFY(!w->Goods.edit->isEnabled());
    QVERIFY(w->Partner.edit->isEnabled());
    QVERIFY(w->SQL_DJ.locate("TableName", "JBD_ZB"));
    QVERIFY(w->DBLookupComboBox_CK->isEnabled());
    QVERIFY(!w->Goods.edit->isEnabled());  // handover lines are payments
    QVERIFY(w->SQL_DJ.locate("TableName", "XSD_ZB"));
    QVERIFY(w->Goods.edit->isEnabled());
    w->DateTimePicker1->setDate({2024, 3, 1});
    w->DateTimePicker2->setDate({2024, 3, 31});
    w->tbHZ->click();
    QCOMPARE(w->ClientDataSet1.recordCount(), 200);
    QVERIFY(w->ClientDataSet1.canFetchMore());
    DataGrid* grid = w->DBGridEh1;
    // The footer may arrive after the click has returned, so it is polled. 450 documents of 2 each
    // make the 900.00 checked next.
    QTRY_COMPARE(grid->footerText(grid->columnIndex("ID")), QStringLiteral("合计(记录:450)"));
    QCOMPARE(grid->footerText(grid->columnIndex("ZJE")), QStringLiteral("900.00"));
    QCOMPARE(w->ClientDataSet1.recordCount(), 200);  // the footer read none of the rest
    QCOMPARE(w->ClientDataSet1.rowAt(0).asString("SHMC"), QStringLiteral("已审核"));
    w->resize(1000, 600);
    w->show();
    // Scrolling needs a view that is laid out, so the window is shown and exposed before the grid
    // is moved.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    grid->view()->scrollToBottom();
    QTRY_VERIFY(w->ClientDataSet1.recordCount() > 200);

    QString opened;
    RegisterDocumentLoader("XSD", [&opened](QWidget*, const QString& id) { opened = id; });
    RegisterMdiFactory("XS_XSD", [] { return new QWidget; });
    // The scroll has moved the view; going back to the first row makes XS0001 the document to
    // open.
    w->ClientDataSet1.first();
    emit grid->view()->doubleClicked(grid->view()->currentIndex());
    QCOMPARE(opened, QStringLiteral("XS0001"));
    UnregisterWindowFactory("XS_XSD");
    w->close();
  }

  void journalOpensTheLineDocument() {
    auto* w = qobject_cast<TFormCX_LSZ_CG*>(OpenWorkingWindow("CX_LSZ_CG"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("商品采购流水帐"));
    w->DateTimePicker1->setDate({2024, 3, 1});
    w->DateTimePicker2->setDate({2024, 3, 31});
    w->tbHZ->click();
    QCOMPARE(w->ClientDataSet1.recordCount(), 1);
    DataGrid* grid = w->DBGridEh1;
    QTRY_COMPARE(grid->footerText(grid->columnIndex("JE")), QStringLiteral("50.00"));
    // Sort stays in the result as a column but is not shown.
    QVERIFY(!grid->column(grid->columnIndex("Sort")).visible);
    QString opened;
    RegisterDocumentLoader("RKD", [&opened](QWidget*, const QString& id) { opened = id; });
    RegisterMdiFactory("CG_RKD", [] { return new QWidget; });
    emit grid->view()->doubleClicked(grid->view()->currentIndex());
    QCOMPARE(opened, QStringLiteral("RK1"));
    UnregisterWindowFactory("CG_RKD");
    w->close();

    auto* xs = qobject_cast<TFormCX_LSZ_XS*>(OpenWorkingWindow("CX_LSZ_XS"));
    QVERIFY(xs);
    xs->CheckBox1->setChecked(true);
    // The two boxes exclude each other: checking the second has to clear the first.
    xs->CheckBox2->setChecked(true);
    QVERIFY(!xs->CheckBox1->isChecked());
    xs->close();
  }

 private:
  MainWinFixture fx;
};

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(ReportsFinderTest)
#include "reports_finder_qtest.moc"
