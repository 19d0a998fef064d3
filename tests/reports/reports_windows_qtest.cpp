// The report windows as a user meets them on the demonstration set: the chart's filter on
// while it is open and off when it closes, cost columns not offered without the cost
// right; the ledger run from the goods list, a double click opening the document (not the
// total row); the condition dialog's OK after a failed write; the records pop-up's total.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "reports/CX_RKJLForm.h"
#include "reports/CX_TJForm.h"
#include "reports/CX_TZForm.h"
#include "reports/ChartForm.h"
#include "reports/RegisterReports.h"
#include "reports/ReportForm.h"
#include "reports/ReportRunner.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// A small sales summary on the frame: by goods or by warehouse, ranked by net sales.
class SalesByGoods : public TReportForm {
 public:
  // Options is filled by position, so the order of the values matters. A grouping pairs its
  // caption with "code,name" expressions that runReport splits; a ranking pairs its caption with
  // the result field to sort by. The columns are created once here and filled again by each run.
  SalesByGoods()
      : TReportForm(Options{"FormTestReport",
                            "测试汇总表",
                            "",
                            "XS_101",
                            HZ | Chart | TJ | DC | Print | Exit,
                            true,
                            true,
                            {{"按商品汇总", "S.BM,S.MC"}, {"按仓库汇总", "Z.CKBM,Z.CKMC"}},
                            {{"按销售金额", "SXJE"}, {"不使用排行榜功能", "BM"}}}) {
    CreateReportResult(
        ClientDataSet1,
        {ReportTextField("BM", "编码", 15, 10), ReportTextField("MC", "名称", 50, 20),
         ReportAmountField("SXJE", "实际销售|金额"), ReportAmountField("XSCB", "销售|成本"),
         ReportAmountField("XSML", "销售|毛利"), ReportAmountField("XSMLL", "毛利率"),
         ReportIntegerField("IsMC", "名次", 6), ReportIntegerField("Sort", "", 2, false)});
  }
  using TReportForm::printTitle;
  // Public so that a test can name a table that does not exist and make the run fail.
  QString table = "XSD_ZB";

 protected:
  // Turns the chosen grouping into a summary. "S.BM,S.MC" gives S.BM as the code and S.MC as the
  // name; value() returns an empty text if a part is absent. The sums and the result fields are
  // matched by position, so both lists must keep the same order. The dates and extra conditions
  // come from the frame, and a failure is handed back through error.
  bool runReport(QString* error) override {
    SummarySpec s;
    const QStringList g = GroupFields.split(',');
    s.codeExpr = g.value(0);
    s.nameExpr = g.value(1);
    s.main = {table,
              "XSD_MX",
              "",
              "",
              {"sum(M.JE)", "sum(M.XSCB)", "sum(M.XSML)"},
              {"SXJE", "XSCB", "XSML"}};
    s.amountFields = {"SXJE", "XSCB", "XSML"};
    s.ranked = true;
    return RunSummary(DM().MainConnection, ClientDataSet1, s, DateFromText, DateToText,
                      extraConditions(), error);
  }
};

}  // namespace

// Tests the chart, the goods ledger, the condition dialog, the report frame and the purchase
// records over one receipt and one sale of the same goods. init seeds both before a test. Tests
// change global state such as Pub_HideCost, the loaders and the factories, so cleanup puts it back
// even when a check has ended a test early.
class ReportsWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterReportWindows();
    Database& db = DM().MainConnection;
    db.exec(
        "insert into RKD_ZB (ID,RQ,CKBM,CKMC,DWMC,ZY,SH,ZJE) values ('RK1','2024-03-02 "
        "09:00:00','01','总仓','甲','进货','T',20)");
    // 5 units at 4 make 20, so the sale below carries a unit cost of 4.
    db.exec("insert into RKD_MX (ID,XH,SPBM,PH,SL,DJ,JE) values ('RK1',1,'01010001','',5,4,20)");
    db.exec(
        "insert into XSD_ZB (ID,RQ,CKBM,CKMC,DWMC,ZY,SH,ZJE,ZCB,ZML) values ('XS1','2024-03-03 "
        "10:00:00','01','总仓','乙','销售','T',30,12,18)");
    // 3 units at 10 bring 30; at a cost of 4 each that is 12, which leaves a margin of 18.
    db.exec(
        "insert into XSD_MX (ID,XH,SPBM,PH,SL,DJ,JE,CBJJ,XSCB,XSML) values "
        "('XS1',1,'01010001','',3,10,30,4,12,18)");
    Pub_Today = QDate(2024, 3, 6);
  }
  void cleanup() {
    UnregisterWindowFactory("XS_XSD");
    UnregisterDocumentKind("XSD");
    WindowSlots() = WindowSlotTable{};
    Pub_HideCost = false;
    fx.tearDown();
  }

  void chartFilterIsRestoredOnClose() {
    DataSet ds;
    CreateReportResult(
        ds, {ReportTextField("MC", "名称", 20, 10), ReportAmountField("SXJE", "实际销售|金额"),
             ReportAmountField("XSML", "销售|毛利"), ReportIntegerField("Sort", "", 2, false)});
    for (int i = 0; i < 3; ++i) {
      ds.append();
      ds.setValue("MC", i == 2 ? "合计" : QString("商品%1").arg(i));
      ds.setValue("SXJE", 10.0 * (i + 1));
      // Sort separates the kinds of rows: 1 for the goods and 0 for the total. The chart's filter
      // relies on it.
      ds.setValue("Sort", i == 2 ? 0 : 1);
      ds.post();
    }
    // Has to be set before the chart is created, because the value buttons are checked right after
    // that.
    Pub_HideCost = true;
    // The chart works on ds itself and puts a filter on it. ds is declared first and so outlives
    // the chart.
    std::unique_ptr<TFormChart> chart(TFormChart::CreateForData(
        nullptr, "销售开单情况", "MC", "SXJE",
        [](const DataRow& r) { return r.value("Sort").toInt() == 1; }, &ds));
    QCOMPARE(chart->windowTitle(), QStringLiteral("销售开单情况分析"));
    QCOMPARE(ds.recordCount(), 2);  // the total row is out while the chart is open
    QCOMPARE(chart->pointCount(), 2);
    QCOMPARE(chart->chartTitle(), QStringLiteral("销售开单情况柱状图"));
    QCOMPARE(chart->valueGroup->buttons().size(), 1);  // 毛利 is not offered without the right
    QCOMPARE(chart->valueGroup->button(0)->text(), QStringLiteral("实际销售金额"));
    chart->typeGroup->button(1)->click();
    QCOMPARE(chart->chartTitle(), QStringLiteral("销售开单情况饼状图"));
    chart->reject();
    // The third row is back: closing has taken the filter off the shared data set.
    QCOMPARE(ds.recordCount(), 3);
  }

  void ledgerDoubleClickOpensTheDocument() {
    QString opened;
    RegisterMdiFactory("XS_XSD", [] { return new QWidget; });
    RegisterDocumentLoader("XSD", [&opened](QWidget*, const QString& id) { opened = id; });
    auto* w = qobject_cast<TFormCX_TZ*>(OpenWorkingWindow("KC_TZ"));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("FormCX_TZ"));
    QCOMPARE(w->DateTimePicker1->date(), QDate(2024, 3, 1));
    QVERIFY(w->SQL_BM_SP.locate("BM", "01010001"));
    QCOMPARE(w->SQL_PH.asString("PH"), QStringLiteral("全部"));
    const QModelIndex goods = w->DBGridEh1->view()->currentIndex();
    emit w->DBGridEh1->view()->doubleClicked(goods);  // runs the summary
    // The receipt, the sale and the total row.
    QCOMPARE(w->ledger.rows.recordCount(), 3);
    QVERIFY(!w->DBGridEh2->column(w->DBGridEh2->columnIndex("SORT")).visible);
    QVERIFY(w->ledger.rows.locate("ID", "XS1"));
    emit w->DBGridEh2->view()->doubleClicked(w->DBGridEh2->view()->currentIndex());
    QCOMPARE(opened, QStringLiteral("XS1"));
    opened.clear();
    w->ledger.rows.last();
    // The handler is called directly and goes by the data set's current row, which last() has put
    // on the total.
    w->DBGridEh2DblClick();  // the total row opens nothing
    QVERIFY(opened.isEmpty());
    // 更新库存 with 全部 refuses.
    w->tbUpdateKC->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("请先选择具体的[仓库]作为条件汇总！"));
    w->close();
  }

  void conditionDialogOkAfterAFailedWrite() {
    QString condition = "old";
    // Any insert into GG_CXTJ now aborts with the text "locked", which the message check below
    // looks for.
    DM().MainConnection.exec(
        "create trigger no_cx before insert on GG_CXTJ begin select raise(abort,'locked'); end");
    std::unique_ptr<TFormCX_TJ> dlg(TFormCX_TJ::CreateForReport(nullptr, nullptr, "HYGL"));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("设置查询.检索.汇总条件"));
    QVERIFY(dlg->CheckBox1->isEnabled());
    dlg->CheckBox1->setChecked(true);
    QVERIFY(dlg->logic().items.locate("XM", "会员名称"));
    // Moving to a text item brings up the page with the text box, so Edit_STR is the box to fill.
    QCOMPARE(dlg->Pc->currentWidget(), dlg->TabString);
    dlg->Edit_STR->setText("王");
    dlg->findChild<QPushButton*>("btAdd")->click();
    QCOMPARE(dlg->logic().conditions.recordCount(), 1);
    dlg->findChild<QPushButton*>("btOK")->click();
    // The failed write is reported, but the dialog still accepts and ConditionText gives the
    // condition that was added.
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(fx.messages.last().contains("locked"));
    QCOMPARE(dlg->ConditionText(), QStringLiteral("MC like '%王%'"));
    // Through the members window's slot.
    dlg.reset();
    QVERIFY(IsSlotFilled(WindowSlot::QueryConditions));
  }

  void frameRunsRanksAndFailsClean() {
    Database& db = DM().MainConnection;
    // The second sale is of another goods with a higher amount, 50 against 30, so that the ranking
    // has something to order.
    db.exec(
        "insert into XSD_ZB (ID,RQ,CKBM,CKMC,DWMC,SH) values ('XS2','2024-03-04 "
        "10:00:00','02','门店','丙','T')");
    db.exec(
        "insert into XSD_MX (ID,XH,SPBM,SL,JE,XSCB,XSML) values ('XS2',1,'01010002',1,50,20,30)");
    Pub_HideCost = true;
    auto w = std::make_unique<SalesByGoods>();
    w->DateTimePicker1->setDate({2024, 3, 1});
    // The first entry means no grouping and is refused; the real groupings start at index 1.
    w->ComboBox1->setCurrentIndex(0);
    w->tbHZ->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("请选择汇总方式！"));
    w->ComboBox1->setCurrentIndex(1);
    w->tbHZ->click();
    // Two goods and the total row.
    QCOMPARE(w->ClientDataSet1.recordCount(), 3);
    QVERIFY(!w->DBGridEh1->column(w->DBGridEh1->columnIndex("XSCB")).visible);  // cost hidden
    QVERIFY(!w->DBGridEh1->column(w->DBGridEh1->columnIndex("Sort")).visible);
    QCOMPARE(w->printTitle(), QStringLiteral("测试汇总表-按商品汇总"));
    w->rankingButtons->button(0)->click();  // ranks the rows of the run
    // Rank 1 goes to the goods with 50, and it is expected in the second record.
    w->ClientDataSet1.setRecNo(2);
    QCOMPARE(w->ClientDataSet1.asString("BM"), QStringLiteral("01010002"));
    QCOMPARE(w->ClientDataSet1.asInteger("IsMC"), 1);
    // A failing run: the message, an empty result and the window usable again.
    w->table = "NO_SUCH_ZB";
    w->tbHZ->click();
    QVERIFY(fx.messages.last().startsWith("汇总失败！原因："));
    QCOMPARE(w->ClientDataSet1.recordCount(), 0);
    QVERIFY(w->isEnabled());
    // No override cursor may be left: a failed run must also take back the busy cursor.
    QVERIFY(!QApplication::overrideCursor());
    // A print job: done only when it went through, else the reason.
    ReportPrintOutcome(false, "没有可用的打印机", w.get());
    QCOMPARE(fx.messages.last(), QStringLiteral("打印失败！原因：没有可用的打印机"));
    ReportPrintOutcome(true, QString(), w.get());
    QCOMPARE(fx.messages.last(), QStringLiteral("打印完成！"));
  }

  void purchaseRecordsPopUp() {
    std::unique_ptr<TFormCX_RKJL> w(
        TFormCX_RKJL::CreateForGoods(nullptr, "%", "全部", "01010001", "原味薯片"));
    QCOMPARE(w->windowTitle(), QStringLiteral("商品采购入库记录(仓库:全部  商品:原味薯片)"));
    // The one receipt and the total row, which comes last; the sale is not among the purchases.
    QCOMPARE(w->SQL_1.recordCount(), 2);
    w->SQL_1.last();
    QCOMPARE(w->SQL_1.asString("ID"), QStringLiteral("合  计"));
    QCOMPARE(w->SQL_1.asDouble("JE"), 20.0);
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(ReportsWindowsTest)
#include "reports_windows_qtest.moc"
