// The ledger over a sales-out document saved and audited through the document logic: the
// row, the rebuild from the documents, a re-apportioned cost that the later un-audit
// reverses exactly.
#include <memory>

#include "core/base/LoginState.h"
#include "reports/GoodsLedger.h"
#include "sales/SalesDocument.h"
#include "tests/reports/ReportsFixture.h"

using namespace jxc;

namespace {

class LedgerDocumentsTest : public test::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    Pub_ALLOW_FKC = false;
    Pub_SL_XSW = 3;
    Pub_JD = 2;
    Pub_JF = 1;
    Pub_QCDZ_BL = 100;
    Pub_MRCK = QStringLiteral("01");
    Pub_JSFS = QStringLiteral("1");
  }
  void TearDown() override {
    Pub_JSFS.clear();
    ReportsTest::TearDown();
  }
  double stock(const char* field) {
    return value(QString("select ") + field +
                 " from KC_KCDTB where CKBM='01' and SPBM='01010001' and PH=''");
  }
};

TEST_F(LedgerDocumentsTest, AuditedSaleInTheLedgerRebuildAndReapportion) {
  addDoc("QCKCD", "QC1", "2024-01-02 00:00:00", "01", {{"01010001", "", 10, 3.2, 32}});
  db().exec(
      "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010001','',10,32,3.2)");
  auto d = std::make_unique<SalesDocument>(SalesKind::Sale, db());
  ASSERT_TRUE(d->load("D1"));
  d->setCustomer("20001", false);
  ASSERT_TRUE(d->FillSP("01010001", 1));
  ASSERT_TRUE(d->setQuantityText("2"));
  ASSERT_TRUE(d->audit()) << texts().join("|").toStdString();
  const QString id = d->header.asString("ID");

  GoodsLedger ledger;
  ledger.priceDecimals = 2;
  ASSERT_TRUE(ledger.run(db(), "01", "01010001", "全部", {2024, 1, 1}, Pub_Today, {}, nullptr));
  ASSERT_TRUE(ledger.rows.locate("ID", id));
  EXPECT_EQ(ledger.rows.asString("LX"), "销售出库单");
  EXPECT_EQ(ledger.rows.asDouble("CKSL"), 2);
  EXPECT_DOUBLE_EQ(ledger.rows.asDouble("CKJE"), 6.4);
  EXPECT_EQ(ledger.state.BalanceQty, 8);

  // The stock row drifted; the rebuild brings it back to the documents.
  db().exec("update KC_KCDTB set KCSL=99 where SPBM='01010001'");
  ASSERT_TRUE(RebuildStockRow(db(), "01", "01010001", "", 2).ok);
  EXPECT_EQ(stock("KCSL"), 8);
  EXPECT_DOUBLE_EQ(stock("KCJE"), 25.6);

  // Cost re-apportioned to 3: 0.4 less cost of sales, 0.4 more stock amount.
  const ReapportionResult r = ReapportionCost(db(), "销售出库单", id, "01010001", "", 3, 2);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_DOUBLE_EQ(r.sigma, 0.4);
  EXPECT_DOUBLE_EQ(stock("KCJE"), 26);
  EXPECT_DOUBLE_EQ(value("select ZCB from XSD_ZB where ID=?", {id}), 6);
  // Un-audit puts back what the stored lines now say.
  ASSERT_TRUE(d->load(id));
  ASSERT_TRUE(d->unaudit());
  EXPECT_EQ(stock("KCSL"), 10);
  EXPECT_DOUBLE_EQ(stock("KCJE"), 32);
}

}  // namespace
