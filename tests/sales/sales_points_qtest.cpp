// The points-redemption and consumption-records windows on the shipped account set: the
// redemption dialog from the dispatcher and for a member, its state after the audit, and
// the consumption records with red rows.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/DMForm.h"
#include "core/app/DocKinds.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/DataGrid.h"
#include "sales/CX_XFJLForm.h"
#include "sales/ConsumptionRecords.h"
#include "sales/HY_DFDForm.h"
#include "sales/PointsRedemption.h"
#include "sales/RegisterSales.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Checks points redemption from entry through audit to reopening, and the red marking in the
// consumption list. Every test starts from member 20001 with 90 points left, set in init, and the
// expected results are worked out from that figure. The forms are created without being shown and
// are driven through their editors and buttons; results are read back from the form, its document
// and the database.
class SalesPointsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    // Fixes the balance whatever the account set ships with: redeeming 30 must leave 60, and 91 is
    // the smallest whole number above the limit.
    DM().MainConnection.exec("update BM_WLDW set SYJF=90, DXJF=0 where BM='20001'");
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    UnregisterDocumentKind(QStringLiteral("DFD"));
    for (const char* item : {"XS_XSD", "XS_THD", "FZ_HY", "QT_HYGL"}) UnregisterWindowFactory(item);
    fx.tearDown();
  }

  void redemptionForMemberAuditsAndLocksTheEditors() {
    std::unique_ptr<TFormHY_DFD> f(TFormHY_DFD::CreateForMember(nullptr, "20001"));
    QCOMPARE(f->objectName(), QStringLiteral("FormHY_DFD"));
    QVERIFY(!f->Edit_ID->text().isEmpty());
    QCOMPARE(f->Edit_DWBM->text(), QStringLiteral("20001"));
    QCOMPARE(f->Edit_SYJF->text(), QStringLiteral("90.00"));
    QVERIFY(f->btSH->isEnabled());
    QVERIFY(!f->btQXSH->isEnabled());
    f->Edit_DXJF->setText("30");
    // setText clears the modified flag and does not emit editingFinished, so both are supplied by
    // hand to imitate a user who types and leaves the box.
    f->Edit_DXJF->setModified(true);
    emit f->Edit_DXJF->editingFinished();
    f->btSH->click();
    QVERIFY(fx.messages.contains(QStringLiteral("审核通过成功！")));
    // 90 - 30 = 60 in the member's own row; the editor checked below must show the new balance as
    // well.
    QCOMPARE(DM().MainConnection.scalar("select SYJF from BM_WLDW where BM='20001'").toDouble(),
             60.0);
    QVERIFY(!f->btSH->isEnabled());
    QVERIFY(f->btQXSH->isEnabled());
    QVERIFY(!f->Edit_DXJF->isEnabled());
    QCOMPARE(f->Edit_SYJF->text(), QStringLiteral("60.00"));
    // Copied before the reset, which destroys the form and its editor.
    const QString id = f->Edit_ID->text();
    f.reset();

    // The dispatcher opens the stored document.
    DocDialog run = DocumentDialog(QStringLiteral("DFD"));
    // Only the presence of a dialog for the kind is checked, without running it; the stored
    // document is then opened directly by its number.
    QVERIFY(run);
    std::unique_ptr<TFormHY_DFD> g(TFormHY_DFD::CreateForDoc(nullptr, id));
    QCOMPARE(g->Edit_ID->text(), id);
    // The audited state comes from the stored document, so a newly created form offers the
    // reversal at once.
    QVERIFY(g->btQXSH->isEnabled());
  }

  void pointsAboveWhatIsLeftAreRefusedAtEntry() {
    std::unique_ptr<TFormHY_DFD> f(TFormHY_DFD::CreateForMember(nullptr, "20001"));
    f->Edit_DXJF->setText("91");
    f->Edit_DXJF->setModified(true);
    emit f->Edit_DXJF->editingFinished();
    QVERIFY(fx.messages.contains(PointsRedemption::OutstandingText()));
    // The refused 91 must not reach the document: the header keeps 0, whatever the editor shows.
    QCOMPARE(f->doc().header.asDouble("DXJF"), 0.0);
  }

  void consumptionRecordsPaintUnsettledRowsRed() {
    Database& db = DM().MainConnection;
    // S1 is settled in full (100 of 100, WJS 0), while S2 has nothing paid and 50 open, which
    // makes it the unsettled one.
    db.exec(
        "insert into XSD_ZB (ID,RQ,DWBM,SH,ZSL,YJS,EJS,WJS,BCJF) values "
        "('S1','2024-03-01 00:00:00','20001','T',1,100,100,0,0),"
        "('S2','2024-03-02 00:00:00','20001','T',1,50,0,50,0)");
    QVERIFY(WindowSlots().consumptionRecords);
    std::unique_ptr<TFormCX_XFJL> f(TFormCX_XFJL::CreateForCustomer(nullptr, "20001"));
    QCOMPARE(f->windowTitle(), QStringLiteral("客户消费记录"));
    // One row more than the two documents inserted above, so row indexes do not match document
    // positions.
    QCOMPARE(f->records().list.recordCount(), 3);
    QVERIFY(!f->DBGridEh1->isRowRed(0));
    QVERIFY(!f->DBGridEh1->isRowRed(1));
    QVERIFY(f->DBGridEh1->isRowRed(2));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(SalesPointsTest)
#include "sales_points_qtest.moc"
