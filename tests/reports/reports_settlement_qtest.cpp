// The settlement report windows as a user meets them on the demonstration set, opened
// from their menu items: the detail's double click opening the analysis for the row's
// method, the analysis, the ledger and the unsettled list opening documents (not their
// total rows), the balance list's type buttons and rights, its open-document lists and
// its way into the ledger; the summary's grouping switch; printing through the template
// or on A3 landscape.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "core/app/DMForm.h"
#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/print/PrintWindows.h"
#include "core/print/Report.h"
#include "core/print/ReportEngine.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "master/PickerParts.h"
#include "reports/JS101Form.h"
#include "reports/JS102Form.h"
#include "reports/JS103Form.h"
#include "reports/JS106Form.h"
#include "reports/JS107Form.h"
#include "reports/JS108Form.h"
#include "reports/JS301Form.h"
#include "reports/JS302Form.h"
#include "reports/RegisterReports.h"
#include "reports/SettlementReportParts.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Walks from one settlement window to the next over a tiny set of books: a sale of 100 with 30
// paid and a receipt of 50 from the same partner. Exec and Doc write these rows, and init adds
// recorders in place of the real windows: document loaders append "kind id" to opened, and the
// preview hook appends the template to previews. The tests then click and double-click through the
// windows and compare rows, handed-over conditions and these two lists. The recorders capture the
// test object, so cleanup removes them before the next test installs its own.
void Exec(const QString& sql, const QVariantList& args = {}) {
  DM().MainConnection.exec(sql, SqlArgs(args));
}

// Fills the header row of one document for partner 30002 and handler 001. yjs goes into both ZJE
// and YJS, xjs into both XJS and EJS, and WJS is their difference: 100 and 30 leave 70. kind
// becomes part of the table name, so it must be a bare document code such as XSD.
void Doc(const QString& kind, const QString& id, const QString& rq, double yjs, double xjs) {
  Exec("insert into " + kind +
           "_ZB (ID,RQ,DWBM,DWMC,JBRBM,JBRMC,ZJE,TJE,YJS,XJS,EJS,WJS,SH,ZY,BZ,ZDR,SHR) values "
           "(?,?,'30002','街口便利店','001','张三',?,0,?,?,?,?,'T','','','张三','张三')",
       {id, rq, yjs, yjs, xjs, xjs, yjs - xjs});
}

// Double-clicks the grid's row whose Field holds Value .
void DoubleClickRow(DataGrid* grid, const QString& field, const QString& value) {
  // The double click is emitted with the view's current index, so the data set is moved to the
  // wanted row first. A failed QVERIFY returns from this helper alone; the calling test goes on
  // with the failure recorded.
  DataSet* ds = grid->dataSet();
  QVERIFY(ds->locate(field, value));
  emit grid->view()->doubleClicked(grid->view()->currentIndex());
}

}  // namespace

class ReportsSettlementTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterReportWindows();
    Pub_Today = QDate(2024, 3, 20);
    // 100 is due and 30 is paid in cash, which leaves 70 open.
    Doc("XSD", "X1", "2024-03-02 15:00:00", 100, 30);
    Exec("insert into XSD_JS (ID,XH,BM,MC,JSJE) values ('X1',1,'1','现金',30)");
    Doc("SKD", "S1", "2024-03-05 00:00:00", 0, 0);
    // Doc takes ZJE from yjs, which is 0 for a receipt here, so the amount is put in afterwards.
    Exec("update SKD_ZB set ZJE=50 where ID='S1'");
    Exec("insert into SKD_JS (ID,XH,BM,MC,JSJE) values ('S1',1,'2','银行卡',50)");
    // The stored balance has to agree with the documents: 100 - 30 - 50 = 20. The ledger test
    // compares its own result with this figure.
    Exec("update BM_WLDW set YINSYE=20 where BM='30002'");
    opened.clear();
    for (const char* k : {"XSD", "SKD"}) {
      const QString kind = QString::fromLatin1(k);
      const QString item = kind == "XSD" ? "XS_XSD" : "JS_SKD";
      RegisterMdiFactory(item, [] { return new QWidget; });
      // kind is captured by value because the loader outlives this pass of the loop.
      RegisterDocumentLoader(
          kind, [this, kind](QWidget*, const QString& id) { opened << kind + " " + id; });
    }
    previews.clear();
    // Stands in for the preview window: the template is recorded and the print call returns
    // without waiting for a user.
    InstalledPrintWindows().preview = [this](ReportEngine* e, QWidget*, int) {
      previews << e->reportTemplate();
    };
  }
  void cleanup() {
    for (const char* item : {"XS_XSD", "JS_SKD"}) UnregisterWindowFactory(item);
    UnregisterDocumentKind("XSD");
    UnregisterDocumentKind("SKD");
    // A default PrintWindows drops the hook that points at this object.
    InstalledPrintWindows() = PrintWindows{};
    for (const char* item :
         {"JS_SFKHZB", "JS_SFKMXB", "JS_SFKFXB", "JS_YSYFKMXB", "JS_YSYFKFXB", "CX_WJQDJQC"})
      if (QWidget* w = OpenedWorkingWindow(item)) w->close();
    // Events posted by the closing windows are handled here, while the fixture is still up.
    QApplication::processEvents();
    fx.tearDown();
  }

  void detailOpensTheAnalysisWhichOpensTheDocument() {
    auto* detail = qobject_cast<TFormJS102*>(OpenWorkingWindow("JS_SFKMXB"));
    QVERIFY(detail);
    QCOMPARE(detail->objectName(), QStringLiteral("FormJS102"));
    detail->DateTimePicker1->setDate(QDate(2024, 3, 1));
    detail->tbHZ->click();
    // Cash with 30 and bank card with 50 are the two methods.
    QCOMPARE(detail->ClientDataSet1.recordCount(), 3);  // the total row and two methods
    DoubleClickRow(detail->DBGridEh1, "MC", "合  计");  // the total row: nothing
    QVERIFY(!OpenedWorkingWindow("JS_SFKFXB"));
    // The handler is chosen after the run, and the analysis must still receive it along with the
    // start date and the method of the clicked row.
    SelectBoxKey(detail->DBLookupComboBox_JBR, "001");
    DoubleClickRow(detail->DBGridEh1, "BM", "1");
    auto* analysis = qobject_cast<TFormJS107*>(OpenedWorkingWindow("JS_SFKFXB"));
    QVERIFY(analysis);
    QCOMPARE(analysis->DateTimePicker1->date(), QDate(2024, 3, 1));
    QCOMPARE(analysis->DBLookupComboBox_JSFS->currentText(), QStringLiteral("现金"));
    QCOMPARE(analysis->DBLookupComboBox_JBR->currentText(), QStringLiteral("张三"));
    QCOMPARE(analysis->ComboBox_DJLX->currentText(), QStringLiteral("全部"));
    // S1 was paid by bank card, so X1 is the one document under cash. The rows are there without a
    // click on tbHZ: opening from the detail also runs the analysis.
    QCOMPARE(analysis->ClientDataSet1.recordCount(), 2);  // X1 and the total row
    DoubleClickRow(analysis->DBGridEh1, "ID", "X1");
    QCOMPARE(opened, QStringList{"XSD X1"});
    // The label has one space here, while the detail's total row has two. locate needs the text as
    // the window writes it.
    DoubleClickRow(analysis->DBGridEh1, "LX", "合 计");
    QCOMPARE(opened.size(), 1);
  }

  void summaryGroupingClearsTheRowsAndTheMonthMovesThePeriod() {
    auto* w = qobject_cast<TFormJS101*>(OpenWorkingWindow("JS_SFKHZB"));
    QVERIFY(w);
    QCOMPARE(w->groupingText(), QStringLiteral("经办人"));
    QVERIFY(!w->DBLookupComboBox_CK->isVisible());
    w->DateTimePicker1->setDate(QDate(2024, 3, 1));
    w->tbHZ->click();
    // Both documents belong to one handler, which gives one row and the total.
    QCOMPARE(w->ClientDataSet1.recordCount(), 2);
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText("年月"));
    // Rows of the former grouping would not fit the new heading, so the switch empties the result
    // and relabels MC until the next run.
    QCOMPARE(w->ClientDataSet1.recordCount(), 0);
    QCOMPARE(w->ClientDataSet1.field("MC").label, QStringLiteral("年月"));
    QCOMPARE(w->ComboBox_sd->currentText(), QStringLiteral("上旬"));
    // Grouping by month also sets the period to the first ten days, up to 10 March. X1 of the 2nd
    // and S1 of the 5th both fall inside, hence 30 + 50 = 80 below.
    QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 3, 10));
    w->tbHZ->click();
    QVERIFY(w->ClientDataSet1.locate("MC", "2024-03"));
    QCOMPARE(w->ClientDataSet1.asDouble("SFKJE"), 80.0);
    // The first entry stands for no choice; a run with it is refused with a message.
    w->ComboBox1->setCurrentIndex(0);  // no grouping
    w->tbHZ->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("请选择汇总方式！"));
  }

  void balanceListOpensDocumentsAndTheLedger() {
    // The rights are emptied before the login, so that the session starts without them.
    Exec("update BM_YG set QX_QT='' where BM='001'");
    QVERIFY(fx.login("zhangsan", "123"));  // neither SEE_GHS nor HY_SEE
    // The date is set again after the login, so that the ledger period checked below starts from
    // March 2024 in either case.
    Pub_Today = QDate(2024, 3, 20);
    auto* w = qobject_cast<TFormJS103*>(OpenWorkingWindow("JS_YSYFKMXB"));
    QVERIFY(w);
    QVERIFY(!w->RB11->isEnabled());
    QVERIFY(!w->RB12->isEnabled());
    QVERIFY(w->RB13->isChecked());
    QCOMPARE(w->Panel_Page->btLastPage->objectName(), QStringLiteral("spLast"));
    w->RB10->click();  // 全部 still leaves suppliers and members out
    for (int i = 0; i < w->list.SQL_ZB.recordCount(); ++i)
      QCOMPARE(w->list.SQL_ZB.rowAt(i).value("DWLX").toInt(), 3);
    QVERIFY(w->list.SQL_ZB.locate("BM", "30002"));
    const int ys = w->DBGridEh1->columnIndex("YINSYE");
    QCOMPARE(w->DBGridEh1->footerText(ys), QStringLiteral("20.00"));
    QString caption;
    int rows = 0;
    // The click on BitBtn1 opens a modal dialog and returns once it is closed. The handler must
    // therefore be in place first, read what it needs while the dialog lives and reject it;
    // otherwise the test would wait there.
    MainWinFixture::onNextDialog([&](QDialog* d) {
      caption = d->windowTitle();
      rows = static_cast<TFormJS301*>(d)->ClientDataSet1.recordCount();
      d->reject();
    });
    w->BitBtn1->click();
    QCOMPARE(caption, QStringLiteral("应收账款分析-街口便利店"));
    QCOMPARE(rows, 2);  // X1 and the total row
    // A double click, here on a frozen column, runs the ledger for the partner on 本月.
    QVERIFY(w->list.SQL_ZB.locate("BM", "30002"));
    // The grid shows its frozen columns in a second table view. It is found as the one that is not
    // view(), and its double click has to work like the main view's.
    QTableView* frozen = nullptr;
    for (QTableView* v : w->DBGridEh1->findChildren<QTableView*>())
      if (v != w->DBGridEh1->view()) frozen = v;
    QVERIFY(frozen);
    emit frozen->doubleClicked(frozen->model()->index(0, 0));
    auto* ledger = qobject_cast<TFormJS106*>(OpenedWorkingWindow("JS_YSYFKFXB"));
    QVERIFY(ledger);
    QCOMPARE(ledger->Edit_WLDW->text(), QStringLiteral("30002"));
    QCOMPARE(ledger->stWLDW->text(), QStringLiteral("街口便利店"));
    QCOMPARE(ledger->DateTimePicker1->date(), QDate(2024, 3, 1));
    QCOMPARE(ledger->LastRun.netBalance, 20.0);  // equals the stored balance
    QVERIFY(ledger->DBGridEh1->isRowRed(1));     // X1 is not fully settled
  }

  void balanceListPagesWithTheFooterButtons() {
    // Adds partners 40001 to 40045 with balances 1 to 45. They sum to 1035, and with the 20 of
    // 30002 the footer is 1055.
    for (int i = 1; i <= 45; ++i)
      Exec("insert into BM_WLDW (BM,MC,DWLX,JP,YINSYE,YINFYE,QY_FLAG) values (?,?,3,'',?,0,'T')",
           {QString("4%1").arg(i, 4, 10, QChar('0')), QString("客户%1").arg(i), double(i)});
    auto* w = qobject_cast<TFormJS103*>(OpenWorkingWindow("JS_YSYFKMXB"));
    QVERIFY(w);
    w->RB13->click();
    w->RB22->click();  // 对方欠我: the 45 and 30002
    w->Panel_Page->Edit_PageSize->setText("20");
    // setText does not emit editingFinished, so the signal is sent by hand to apply the new size.
    // 46 matches at 20 a page make 3 pages.
    emit w->Panel_Page->Edit_PageSize->editingFinished();
    QCOMPARE(w->Panel_Page->Label_Page->text(), QStringLiteral("第1页 共3页 记录总数：46"));
    const int ys = w->DBGridEh1->columnIndex("YINSYE");
    QCOMPARE(w->DBGridEh1->footerText(ys), QStringLiteral("1055.00"));  // every match
    w->Panel_Page->btLastPage->click();                                 // 尾页
    // Two full pages hold 40, so the last one has 6 rows, while the footer still covers all
    // matches.
    QCOMPARE(w->list.SQL_ZB.recordCount(), 6);
    QCOMPARE(w->DBGridEh1->footerText(ys), QStringLiteral("1055.00"));  // all 46
    // Typed while page 3 is showing. The text matches 客户1 and 客户10 to 客户19, so the sum is 1 + 145
    // = 146.
    w->Edit_FilterContent->setText("客户1");  // page 1 with its own totals
    QCOMPARE(w->list.pages.page, 1);
    QCOMPARE(w->DBGridEh1->footerText(ys), QStringLiteral("146.00"));
    w->close();
    // The page size outlives the window: it is stored under the form name and read back after
    // closing.
    QCOMPARE(ReadPageSize("FormJS103"), 20);
  }

  void ledgerPartnerBoxAndUnsettledList() {
    auto* ledger = qobject_cast<TFormJS106*>(OpenWorkingWindow("JS_YSYFKFXB"));
    QVERIFY(ledger);
    ledger->Edit_WLDW->setText("JKBLD");  // pinyin initials
    // Setting the text moves no focus, so the exit handler is called directly to resolve the entry
    // to a code and a name.
    ledger->Edit_WLDWExit();
    QCOMPARE(ledger->Edit_WLDW->text(), QStringLiteral("30002"));
    QCOMPARE(ledger->stWLDW->text(), QStringLiteral("街口便利店"));
    ledger->DateTimePicker1->setDate(QDate(2024, 3, 1));
    ledger->tbHZ->click();
    DoubleClickRow(ledger->DBGridEh1, "ID", "S1");
    QCOMPARE(opened, QStringList{"SKD S1"});
    // A summary row has no document behind it, so the list must stay at one entry.
    DoubleClickRow(ledger->DBGridEh1, "LX", "本期发生额");
    QCOMPARE(opened.size(), 1);
    ledger->Edit_WLDW->setText("nobody");
    QVERIFY(ledger->stWLDW->text().isEmpty());  // editing clears the name
    ledger->Edit_WLDWExit();
    QCOMPARE(fx.messages.last(), QStringLiteral("无符合条件的往来单位！"));
    QVERIFY(ledger->Edit_WLDW->text().isEmpty());

    auto* list = qobject_cast<TFormJS108*>(OpenWorkingWindow("CX_WJQDJQC"));
    QVERIFY(list);
    QVERIFY(!list->DateTimePicker2->isVisible());
    QVERIFY(!list->tbPrintFormat);
    list->tbHZ->click();
    // S1 has nothing open, which leaves X1 and the total. After the run the current row is the
    // total, so the two reads below need no locate.
    QCOMPARE(list->ClientDataSet1.recordCount(), 2);
    QCOMPARE(list->ClientDataSet1.asString("LX"), QStringLiteral("合  计"));
    QCOMPARE(list->ClientDataSet1.asDouble("WJS"), 70.0);
    opened.clear();
    DoubleClickRow(list->DBGridEh1, "LX", "合  计");
    QVERIFY(opened.isEmpty());
    DoubleClickRow(list->DBGridEh1, "ID", "X1");
    QCOMPARE(opened, QStringList{"XSD X1"});
    list->kindButtons->button(1)->click();
    list->tbHZ->click();
    // X1 belongs to the first kind; under the second one a single row is left.
    QCOMPARE(list->ClientDataSet1.recordCount(), 1);
  }

  // The ledger and the analysis print through their template when one is resolved, else
  // as a quick table on A3 landscape.
  void ledgerAndAnalysisPrintThroughTemplateElseWide() {
    auto* ledger = qobject_cast<TFormJS106*>(OpenWorkingWindow("JS_YSYFKFXB"));
    auto* analysis = qobject_cast<TFormJS107*>(OpenWorkingWindow("JS_SFKFXB"));
    QVERIFY(ledger && analysis);
    const QString bin = QCoreApplication::applicationDirPath() + "/PrintFormatBB/";
    const QList<QPair<TReportForm*, QString>> windows{{ledger, "应收应付账款分析表"},
                                                      {analysis, "收款付款情况分析表"}};
    for (const auto& [w, name] : windows) {
      w->tbHZ->click();
      // An empty file name selects the quick table, whatever template the window had resolved
      // before.
      w->PrintFileName.clear();
      w->tbPrint->click();
      QCOMPARE(previews.size(), 1);
      QCOMPARE(previews.last().page.paper, QStringLiteral("A3"));
      QVERIFY(previews.last().page.landscape);
      // The template is expected next to the test program, in a folder named like the file itself.
      // The test needs these files in place.
      const QString file = bin + name + "/" + name + ".frf";
      QVERIFY(w->frReport1->loadFromFile(file));
      w->PrintFileName = file;
      w->PrintPreview = true;
      w->tbPrint->click();
      QCOMPARE(previews.size(), 2);
      QCOMPARE(previews.last().name, name);
      // Emptied so that the counts 1 and 2 also hold for the second window.
      previews.clear();
    }
  }

 private:
  MainWinFixture fx;
  QStringList opened;
  QList<ReportTemplate> previews;
};

QTEST_MAIN(ReportsSettlementTest)
#include "reports_settlement_qtest.moc"
