// The stock report windows on the demonstration set: the detail's pop-up commands open
// their windows (records through their slots, distribution and batches modally), the
// stock adjustment is disabled while its slot is empty, the summary's footers keep their
// totals under a goods filter, the stock alarm's difference keeps the meaning of its run,
// and the start-up shelf-life alarm is not the menu's instance.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/Startup.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "reports/Kc001Form.h"
#include "reports/Kc002Form.h"
#include "reports/Kc003Form.h"
#include "reports/Kc004Form.h"
#include "reports/Kc005Form.h"
#include "reports/Kc006Form.h"
#include "reports/Kc007Form.h"
#include "reports/Kc009Form.h"
#include "reports/RegisterReports.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Runs the stock windows over three stock rows that init puts in place of the demonstration stock.
// Goods 01010001 has 4 units worth 10 and no batch; goods 01020002 has batches B1 and B2 with 2
// and 1 units worth 6 and 4. The detail test fills the window slots with recorders, and modal
// windows are read and rejected by a handler set before the command. The other tests change a
// filter, a button or a right between runs and check which figures may move. cleanup empties the
// slots, since the recorders refer to locals of the test.
class ReportsStockTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterReportWindows();
    Database& db = DM().MainConnection;
    db.exec("delete from KC_KCDTB");
    // This update covers the whole table, so the one for 01020002 has to follow it. Without limits
    // on the other goods, the alarm has a known case to report.
    db.exec("update BM_SP set CB_FLAG='M',MIN_KC=0,MAX_KC=0");
    db.exec("update BM_SP set CB_FLAG='A',MIN_KC=10 where BM='01020002'");
    db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE) values ('01','01010001','',4,10)");
    db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE) values ('01','01020002','B1',2,6)");
    db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE) values ('01','01020002','B2',1,4)");
    Pub_Today = QDate(2024, 3, 6);
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    SetShelfLifeAlarmOpener(nullptr);
    fx.tearDown();
  }

  void detailPopupOpensItsWindows() {
    QStringList calls;
    WindowSlots().showSalesRecords = [&](QWidget*, const QString& ck, const QString&,
                                         const QString& sp,
                                         const QString&) { calls << "XSJL " + ck + " " + sp; };
    WindowSlots().showPurchaseRecords = [&](QWidget*, const QString& ck, const QString&,
                                            const QString& sp,
                                            const QString&) { calls << "RKJL " + ck + " " + sp; };
    auto* w = qobject_cast<TFormKc001*>(OpenWorkingWindow("KC_KCMX"));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("FormKc001"));
    QVERIFY(!w->SQL_KCDTB.isOpen());  // no run on opening
    w->tbHZ->click();
    // One row per goods: B1 and B2 are added up, which gives the 3 units checked below.
    QCOMPARE(w->SQL_KCDTB.recordCount(), 2);
    QVERIFY(!w->KCTZ->isEnabled());  // the adjustment window is not installed
    QVERIFY(w->SQL_KCDTB.locate("BM", "01020002"));
    QCOMPARE(w->SQL_KCDTB.asDouble("KCSL"), 3.0);
    QCOMPARE(w->SQL_KCDTB.asString("CKMC"), QStringLiteral("总仓"));
    w->XSJL->trigger();
    w->RKJL->trigger();
    QCOMPARE(calls, (QStringList{"XSJL 01 01020002", "RKJL 01 01020002"}));
    QString opened;
    // trigger() returns after the modal window has closed, so the handler is registered first and
    // must reject the window itself.
    MainWinFixture::onNextDialog([&](QDialog* d) {
      opened = d->objectName() + " " + d->windowTitle();
      d->reject();
    });
    w->PHMX->trigger();
    QCOMPARE(opened,
             QStringLiteral("FormKc004 批号明细(品名:") + w->SQL_KCDTB.asString("MC") + ")");
    MainWinFixture::onNextDialog([&](QDialog* d) {
      auto* dist = qobject_cast<TFormKc006*>(d);
      opened = dist ? dist->Edit_SPMC->text() + " " + QString::number(dist->SQL_KC.recordCount())
                    : QString();
      d->reject();
    });
    w->KCFB->trigger();
    // The 1 is the number of distribution rows: the goods lies in one warehouse.
    QCOMPARE(opened, w->SQL_KCDTB.asString("MC") + " 1");
    // A goods that is not batch-costed has no batch detail.
    QVERIFY(w->SQL_KCDTB.locate("BM", "01010001"));
    opened.clear();
    w->PHMX->trigger();
    // No dialog handler is set for this call; the command has to return without opening a window.
    QVERIFY(opened.isEmpty());
    // With the adjustment installed, a batch-costed goods is sent to the batch detail.
    QStringList adjusted;
    WindowSlots().showStockAdjustment = [&](QWidget*, const QString& ck, const QString&,
                                            const QString& sp, const QString&,
                                            const QString& ph) { adjusted << ck + sp + ph; };
    // The slot was filled after the window had opened. Asking for the context menu makes the
    // window look again and enable the command; the menu itself is then closed.
    emit w->DBGridEh1->view()->customContextMenuRequested({1, 1});
    if (QWidget* p = QApplication::activePopupWidget()) p->close();
    QVERIFY(w->KCTZ->isEnabled());
    w->KCTZ->trigger();
    // Warehouse 01, goods 01010001 and an empty batch, joined without separators.
    QCOMPARE(adjusted, QStringList{"0101010001"});
    QVERIFY(w->SQL_KCDTB.locate("BM", "01020002"));
    w->KCTZ->trigger();
    QCOMPARE(fx.messages.last(),
             QStringLiteral("该商品成本核算方式为[先进先出或批次法]，请在[批号明细]中调整！"));
    // The refused goods must not have reached the slot, so the count stays at one.
    QCOMPARE(adjusted.size(), 1);
    w->close();
  }

  void summaryFootersKeepTheirTotalsUnderAFilter() {
    auto* w = qobject_cast<TFormKc002*>(OpenWorkingWindow("KC_KCHZ"));
    QVERIFY(w);
    w->tbHZ->click();
    const int mc = w->DBGridEh1->columnIndex("MC");
    const int je = w->DBGridEh1->columnIndex("KCJE");
    QCOMPARE(w->DBGridEh1->footerText(mc), QStringLiteral("共[2]个品种"));
    // The amounts are 10 + 6 + 4 = 20. The text is kept as shown and compared after filtering, so
    // the test does not depend on its exact format.
    const QString amount = w->DBGridEh1->footerText(je);
    QVERIFY(amount.contains("20"));
    w->ComboBox_FilterItems->setCurrentText("编码");
    w->Edit_FilterContent->setText("01010001");
    QCOMPARE(w->SQL_KCDTB.recordCount(), 1);
    // Both footers belong to the run and not to the rows in view: one row is left, yet amount and
    // count stay.
    QCOMPARE(w->DBGridEh1->footerText(je), amount);
    QCOMPARE(w->DBGridEh1->footerText(mc), QStringLiteral("共[2]个品种"));
    w->close();
  }

  void alarmDifferenceFollowsTheLastRun() {
    auto* w = qobject_cast<TFormKc003*>(OpenWorkingWindow("KC_KCBJ"));
    QVERIFY(w);
    w->tbHZ->click();
    QVERIFY(w->SQL_ZB.locate("BM", "01020002"));
    QCOMPARE(w->SQL_ZB.asDouble("CY"), 7.0);  // minimum 10, stock 3
    // CY was computed against the lower limit. Choosing another kind without a run must change
    // neither the figure nor the text that explains it.
    w->RB2->setChecked(true);                 // no run yet: the figure keeps its meaning
    QCOMPARE(w->SQL_ZB.asDouble("CY"), 7.0);
    QCOMPARE(w->AlarmKindText(), QStringLiteral("下限"));
    w->close();
  }

  void startUpAlarmIsNotTheMenusInstance() {
    auto* menu = qobject_cast<TFormKc009*>(OpenWorkingWindow("KC_BZQBJ"));
    QVERIFY(menu);
    QVERIFY(!menu->AutoRun);
    // This instance is made outside the menu's opening path, so it must not be registered under
    // the menu key. The two comparisons below show that the key still leads to the first window
    // after the alarm has closed.
    TFormKc009* alarm = TFormKc009::CreateForAlarm(nullptr);
    QVERIFY(alarm->AutoRun);
    QVERIFY(alarm->SQL_KCDTB.isOpen());  // ran at once
    QVERIFY(alarm != menu);
    alarm->close();
    QApplication::processEvents();
    QCOMPARE(OpenedWorkingWindow("KC_BZQBJ"), static_cast<QWidget*>(menu));
    QCOMPARE(OpenWorkingWindow("KC_BZQBJ"), static_cast<QWidget*>(menu));
    // A day limit that is no whole number is refused before any run.
    menu->Edit1->setText("7 or 1=1");
    menu->tbHZ->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("[离过期天数]的值[7 or 1=1]不是合法的整数！"));
    QVERIFY(!menu->SQL_KCDTB.isOpen());
    menu->close();
  }

  void movementReportsRunAndRefuse() {
    auto* a = qobject_cast<TFormKc005*>(OpenWorkingWindow("KC_KCFX"));
    QVERIFY(a);
    QCOMPARE(a->DateTimePicker1->date(), QDate(2024, 3, 1));
    a->radio->button(2)->setChecked(true);  // rows with a difference only
    a->tbHZ->click();
    // The stock was written straight into the table with no document behind it. Its calculated and
    // stored quantities therefore differ, and the row appears even with this filter.
    QVERIFY(a->ClientDataSet1.locate("SPBM", "01020002"));
    QCOMPARE(a->ClientDataSet1.asString("BZ"), QStringLiteral("该编码在业务单据中不存在！"));
    a->close();
    auto* m = qobject_cast<TFormKc007*>(OpenWorkingWindow("KC_ZJBDB"));
    QVERIFY(m);
    // The right is checked when the report runs, so the same window refuses the amount view now
    // and runs it once the flag is cleared.
    Pub_HideCost = true;
    m->radio->button(1)->setChecked(true);
    m->tbHZ->click();
    QCOMPARE(fx.messages.last(),
             QStringLiteral("不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！"));
    Pub_HideCost = false;
    m->tbHZ->click();
    // The closing column is relabelled for the amount view.
    QCOMPARE(m->ClientDataSet1.field("QM").label, QStringLiteral("期末余额"));
    m->close();
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(ReportsStockTest)
#include "reports_stock_qtest.moc"
