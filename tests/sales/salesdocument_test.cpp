// The sales-out and sales-return documents without their windows, on the demonstration
// account set (and a formal one where the walk-in customer matters): customer and prices,
// amounts tendered, lines and batches, checks, save, audit and un-audit with stock,
// receivable and points, and two windows on one document.
#include "sales/SalesDocument.h"

#include <QDir>

#include "core/InputQueryForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

class SalesDocumentTest : public test::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    Pub_JSFS = QStringLiteral("1");
    Pub_DEFAULT_KH = QStringLiteral("30001");
    Pub_ALLOW_FKC = false;
  }
  void TearDown() override {
    Pub_JSFS.clear();
    Pub_DEFAULT_KH.clear();
    SetInputTextHook(nullptr);
    Pickers() = PickerSlots{};
    SalesTest::TearDown();
  }

  std::unique_ptr<SalesDocument> open(SalesKind kind, const QString& id, Database* conn = nullptr) {
    auto d = std::make_unique<SalesDocument>(kind, conn ? *conn : db());
    d->setQuestions(test::HookQuestions::instance());
    EXPECT_TRUE(d->load(id));
    return d;
  }
  double partnerValue(const QString& code, const QString& field) {
    return db()
        .scalar("select coalesce(" + field + ",0) from BM_WLDW where BM=?", {code})
        .toDouble();
  }
  QString stored(const QString& table, const QString& id, const QString& field) {
    return db().scalar("select " + field + " from " + table + " where ID=?", {id}).toString();
  }
};

TEST_F(SalesDocumentTest, NewDocumentTakesDefaultsAndTheDefaultCustomer) {
  auto d = open(SalesKind::Sale, "D1");
  EXPECT_TRUE(d->isNew());
  EXPECT_EQ(d->header.asString("ZDR"), "张三");
  EXPECT_EQ(d->header.asString("CKBM"), "01");
  EXPECT_EQ(d->header.asString("CKMC"), "总仓");
  EXPECT_EQ(d->header.asString("DWBM"), "30001");
  EXPECT_EQ(d->header.asString("JBRBM"), "001");
  EXPECT_EQ(d->header.asString("JSFSMC"), "现金");
  EXPECT_EQ(d->payments.recordCount(), 1);
  EXPECT_EQ(d->lines.recordCount(), 1);

  // A default customer that does not exist falls back to the first ordinary customer.
  Pub_DEFAULT_KH = "77777";
  d = open(SalesKind::Sale, "D2");
  EXPECT_EQ(d->header.asString("DWBM"), "30001");
  // ... but a return then starts without a customer and its save asks for one.
  d = open(SalesKind::Return, "R1");
  EXPECT_TRUE(d->header.asString("DWBM").isEmpty());
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(texts().last(), "还没有填写[客户]呢！");
}

TEST_F(SalesDocumentTest, FormalSetCreatesTheWalkInCustomerOnFirstUse) {
  Catalogue cat;
  QString err;
  ASSERT_TRUE(LoadShippedCatalogue(&cat, &err));
  AccountSetFileOptions o;
  o.shareDataFolder = QCoreApplication::applicationDirPath() + "/ShareDATA";
  const QString formal = path("formal.mdb");
  ASSERT_TRUE(CreateAccountSetFile(formal, cat, o).ok);
  FreeDM();
  DM().MainConnection.openSqlite(formal, false);
  ResetAccountCatalogue();
  ASSERT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 0);
  Pub_DEFAULT_KH = "77777";
  auto d = open(SalesKind::Sale, "F1");
  EXPECT_EQ(d->header.asString("DWBM"), "30001");
  EXPECT_EQ(d->header.asString("DWMC"), "零散客户");
  // The second document (or another station) finds it made.
  auto e = open(SalesKind::Sale, "F2");
  EXPECT_EQ(e->header.asString("DWBM"), "30001");
  EXPECT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 1);
}

TEST_F(SalesDocumentTest, PriceColumnAndDiscountOfTheCustomer) {
  struct Case {
    int dwlx;
    const char* syjg;
    double syzk;
    double storeWide;
    const char* column;
    double sale, ret;
  };
  const Case cases[] = {
      {2, "会员价", 0, 100, "HYJ", 100, 100}, {2, "会员价", 95, 90, "HYJ", 90, 90},
      {2, "零售价", 95, 100, "LSJ", 95, 95},  {3, "零售价", 80, 90, "LSJ", 90, 90},
      {2, "会员价", 85, 100, "HYJ", 85, 85},  {3, "零售价", 0, 120, "LSJ", 100, 100},
      {2, "会员价", 90, 95, "HYJ", 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dwlx << " " << c.syzk << " " << c.storeWide);
    db().exec("update BM_WLDW set DWLX=?, SYJG=?, SYZK=? where BM='20001'",
              {c.dwlx, QString::fromUtf8(c.syjg), c.syzk});
    Pub_QCDZ_BL = c.storeWide;
    for (SalesKind k : {SalesKind::Sale, SalesKind::Return}) {
      auto d = open(k, k == SalesKind::Sale ? "P1" : "P2");
      d->setCustomer("20001", false);
      EXPECT_EQ(d->priceColumn(), c.column);
      EXPECT_DOUBLE_EQ(d->discount(), k == SalesKind::Sale ? c.sale : c.ret);
    }
  }
}

TEST_F(SalesDocumentTest, TypedCustomerThatMatchesNothingEmptiesTheCustomer) {
  auto d = open(SalesKind::Sale, "D1");
  d->setCustomer("没有这个", true);
  EXPECT_EQ(texts().last(), "无符合条件的客户！");
  EXPECT_TRUE(d->header.asString("DWBM").isEmpty());
  EXPECT_EQ(d->priceColumn(), "LSJ");
  d->setCustomer("JKBLD", true);  // pinyin initials of 30002
  EXPECT_EQ(d->header.asString("DWBM"), "30002");
}

// The customer becomes empty: the handler is the operator again and the member's price
// column and discount give way to retail.
TEST_F(SalesDocumentTest, TypedCustomerThatMatchesNothingTakesRetailAndTheOperator) {
  Pub_QCDZ_BL = 100;
  db().exec("update BM_WLDW set DWLX=2, SYJG='会员价', SYZK=90, LLR='002' where BM='20001'");
  for (SalesKind k : {SalesKind::Sale, SalesKind::Return}) {
    auto d = open(k, k == SalesKind::Sale ? "D1" : "R1");
    d->setCustomer("20001", false);
    ASSERT_EQ(d->priceColumn(), "HYJ");
    ASSERT_EQ(d->header.asString("JBRBM"), "002");
    d->setCustomer("没有这个", true);
    EXPECT_TRUE(d->header.asString("DWBM").isEmpty());
    EXPECT_EQ(d->priceColumn(), "LSJ");
    EXPECT_DOUBLE_EQ(d->discount(), 100);
    EXPECT_EQ(d->header.asString("JBRBM"), "001");
    EXPECT_FALSE(d->isMember());
  }
}

// Customer, handler and payment method are editors of an unaudited document only.
TEST_F(SalesDocumentTest, AnAuditedDocumentKeepsItsCustomerHandlerAndPaymentMethod) {
  putStock(kM, "", 10, 32);
  auto d = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(d->audit());
  d->setHandler("002");
  d->setHandler(QString());
  d->setCustomer("20001", false);
  d->setCustomer("JKBLD", true);
  d->setPaymentMethod("2", true);
  EXPECT_EQ(d->header.asString("JBRBM"), "001");
  EXPECT_EQ(d->header.asString("DWBM"), "30001");
  EXPECT_EQ(d->header.asString("JSFSBM"), "1");
  EXPECT_FALSE(HasPendingChanges(d->header));
}

TEST_F(SalesDocumentTest, CustomerChangeRediscountsOnlyDiscountableLines) {
  putStock(kM, "", 100, 320);
  putStock("02010001", "", 10, 150);
  db().exec("update BM_WLDW set SYJG='零售价', SYZK=90 where BM='20001'");
  auto d = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(d->FillSP(kM, 1));  // discountable
  d->lines.append();
  ASSERT_TRUE(d->FillSP("02010001", 1));
  d->lines.setValue("DZ", "F");
  d->setCustomer("20001", false);
  d->lines.setCurrentRow(0);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("ZK"), 90);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("YJ"), 5.5);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 4.95);
  d->lines.setCurrentRow(1);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("ZK"), 100);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 25);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 29.95);

  // A member card whose member is unknown falls back like any code from code.
  d->setMemberCard("99999", "C1");
  EXPECT_EQ(d->header.asString("DWBM"), "30001");
  EXPECT_EQ(d->memberCard(), "C1");

  // The warehouse chosen here is the next document's default.
  d->setWarehouse("02");
  EXPECT_EQ(d->header.asString("CKMC"), "门店");
  auto e = open(SalesKind::Return, "R1");
  EXPECT_EQ(e->header.asString("CKBM"), "02");
}

TEST_F(SalesDocumentTest, TypedGridTextGoesThroughTheLineRules) {
  putStock(kA, "B1", 5, 10);
  putStock(kA, "B2", 4, 10);
  auto d = open(SalesKind::Sale, "D1");
  EXPECT_FALSE(d->lines.setText("SPBM", "XNN"));  // pinyin initials; the text itself is not stored
  EXPECT_EQ(d->lines.asString("SPBM"), kA);
  EXPECT_FALSE(d->lines.setText("SL", "7"));  // split over the batches instead
  EXPECT_EQ(d->lines.recordCount(), 2);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZSL"), 7);
  EXPECT_FALSE(d->lines.setText("ZK", "abc"));
  EXPECT_TRUE(d->lines.setText("DJ", "3"));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 6);
}

TEST_F(SalesDocumentTest, TenderedAmountsAndThePaymentLine) {
  putStock(kM, "", 100, 320);
  auto d = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(SetDecimalText(d->lines, "DJ", "45"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("YJS"), 45);
  struct Case {
    const char* typed;
    double xjs, zl, wjs, jsje;
  } cases[] = {
      {"50", 45, 5, 0, 45}, {"30", 30, 0, 15, 30}, {"45", 45, 0, 0, 45}, {"0", 0, 0, 45, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(d->setTenderedText(c.typed));
    EXPECT_DOUBLE_EQ(d->header.asDouble("XJS"), c.xjs);
    EXPECT_DOUBLE_EQ(d->header.asDouble("EJS"), c.xjs);
    EXPECT_DOUBLE_EQ(d->header.asDouble("ZL"), c.zl);
    EXPECT_DOUBLE_EQ(d->header.asDouble("WJS"), c.wjs);
    EXPECT_DOUBLE_EQ(d->payments.asDouble("JSJE"), c.jsje);
  }
  // A change of the total resets the tendered amount.
  ASSERT_TRUE(d->setTenderedText("50"));
  d->lines.append();
  ASSERT_TRUE(d->FillSP(kM, 1));
  EXPECT_DOUBLE_EQ(d->header.asDouble("SK"), 0);
  EXPECT_DOUBLE_EQ(d->header.asDouble("YJS"), 50.5);
  EXPECT_DOUBLE_EQ(d->header.asDouble("WJS"), 50.5);
  // A card payment cannot take more than is due.
  d->setPaymentMethod("2", true);
  EXPECT_FALSE(d->setTenderedText("60"));
  EXPECT_EQ(texts().last(), "使用当前结算方式时,[收款金额]不能大于[应收金额]！");
  EXPECT_FALSE(d->setTenderedText("abc"));
}

TEST_F(SalesDocumentTest, PointsAndTotals) {
  putStock(kM, "", 100, 320);
  putStock("02010001", "", 10, 150);
  Pub_JF = 10;
  db().exec("update BM_WLDW set SYJG='零售价', SYZK=100 where BM='20001'");
  auto d = open(SalesKind::Sale, "D1");
  d->setCustomer("20001", false);
  ASSERT_TRUE(d->isMember());
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(SetDecimalText(d->lines, "JE", "95"));
  d->lines.append();
  ASSERT_TRUE(d->FillSP("02010001", 1));
  d->lines.setValue("JF", "F");  // a line that earns no points
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 120);
  EXPECT_DOUBLE_EQ(d->header.asDouble("BCJF"), 9);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZCB"), 3.2 + 15);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZML"), 120 - 18.2);
  d->setCustomer("30002", false);
  EXPECT_TRUE(d->header.isNull("BCJF"));
}

TEST_F(SalesDocumentTest, GoodsEntryByStockAndBarcode) {
  putStock(kA, "B1", 5, 10);
  putStock(kA, "B2", 4, 10);
  auto d = open(SalesKind::Sale, "D1");
  // Without stock (and negative stock off) goods cannot be entered, except 'N' goods.
  EXPECT_FALSE(d->FillSP(kM, 1));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  EXPECT_TRUE(d->FillSP(kN, 1));
  EXPECT_TRUE(d->lines.isNull("CBJJ"));
  // A scanned barcode appends a line on the oldest batch with its cost.
  d->scanBarcode("6901234567915");
  ASSERT_EQ(d->lines.recordCount(), 2);
  EXPECT_EQ(d->lines.asString("PH"), "B1");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("CBJJ"), 2);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("YJ"), 3.5);
  // "+7" splits over the batches, oldest first.
  d->scanBarcode("+7");
  ASSERT_EQ(d->lines.recordCount(), 3);
  d->lines.setCurrentRow(1);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 5);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 17.5);
  d->lines.setCurrentRow(2);
  EXPECT_EQ(d->lines.asString("PH"), "B2");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 2);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("CBJJ"), 2.5);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZSL"), 8);
  // A quantity not above 0 on a batch line changes nothing.
  EXPECT_FALSE(d->setQuantityText("0"));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 2);
  // A typed batch that is not stocked: empty dates, last purchase price.
  EXPECT_TRUE(d->setBatchText("X9"));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("CBJJ"), 2.1);
  // A price typed into the barcode box; a payment-method code switches the method.
  d->scanBarcode("12.5");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 12.5);
  d->scanBarcode("2");
  EXPECT_EQ(d->header.asString("JSFSMC"), "银行卡");
  // Discount on a line that may not be discounted.
  d->lines.setValue("DZ", "F");
  EXPECT_FALSE(d->setDiscountText("90"));
  EXPECT_EQ(texts().last(), "该商品不允许打折！");
}

TEST_F(SalesDocumentTest, WeighedBarcode) {
  const WeighedLayout l{"22", "3,5", "8,5", "", "13,5"};
  WeighedBarcode b;
  ASSERT_TRUE(ParseWeighedBarcode(l, "2210001012500000", &b));
  EXPECT_EQ(b.code, "10001");
  EXPECT_DOUBLE_EQ(b.quantity, 1.25);
  ASSERT_TRUE(ParseWeighedBarcode(l, "22100010000001500", &b));
  EXPECT_DOUBLE_EQ(b.total, 15);
  EXPECT_FALSE(ParseWeighedBarcode(l, "6901234567915", &b));

  // Only a total and the goods' price 10: quantity from total / price.
  db().exec("update BM_SP set LSJ=10 where BM='01020001'");
  db().exec("update GG_DZC set CZTMBZ='22', BMW='3,5', SLW='', DJW='', HJW='8,5'");
  putStock("01020001", "", 20, 60);
  auto d = open(SalesKind::Sale, "D1");
  d->scanBarcode(
      "2210001"
      "01500");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 1.5);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 15);
}

TEST_F(SalesDocumentTest, LineChecksBeforeSave) {
  putStock(kA, "B1", 5, 10);
  auto d = open(SalesKind::Sale, "D1");
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(texts().last(), "还没有填写商品明细呢！");
  ASSERT_TRUE(d->FillSP(kA, 1));
  d->lines.setValue("SL", 0);
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(texts().last(), "当前行的[数量]还没有填写呢！");
  d->lines.setValue("PH", "");
  EXPECT_FALSE(d->Save(false));
  EXPECT_EQ(texts().last(), "当前行的[批号]还没有填写呢！");
  EXPECT_TRUE(stored("XSD_ZB", "D1", "ID").isEmpty());
}

TEST_F(SalesDocumentTest, SaveNumbersLinesAndRefusesATakenNumber) {
  putStock(kM, "", 100, 320);
  const QString id = NewDocNumber("XSD");
  auto d = open(SalesKind::Sale, id);
  d->lines.append();  // an empty line is dropped at save
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(d->Save(false));
  EXPECT_EQ(texts().last(), "保存成功！");
  EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID=?", {id}).toInt(), 1);
  EXPECT_EQ(db().scalar("select XH from XSD_MX where ID=?", {id}).toInt(), 1);
  EXPECT_EQ(stored("XSD_ZB", id, "ZY"), "销售出库[原味薯片]");
  EXPECT_EQ(db().scalar("select JSJE from XSD_JS where ID=?", {id}).toDouble(), 0);
  EXPECT_NE(NewDocNumber("XSD"), id);
  // A line inserted before the first renumbers both without a key clash.
  d->lines.first();
  d->lines.insert();
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(d->Save(true));
  EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID=?", {id}).toInt(), 2);
  // Another window offered the same number cannot save over it.
  auto other = std::make_unique<SalesDocument>(SalesKind::Sale, db());
  other->close();
  Database conn;
  conn.openSqlite(demoFile(), false);
  db().exec("delete from XSD_ZB where ID='X1'");
  auto e = open(SalesKind::Sale, "X1");
  ASSERT_TRUE(e->FillSP(kM, 1));
  db().exec("insert into XSD_ZB (ID,SH) values ('X1','F')");
  EXPECT_FALSE(e->Save(true));
  EXPECT_TRUE(texts().last().startsWith("单据号[X1]已被其他单据使用"));
}

TEST_F(SalesDocumentTest, AuditAndUnauditMoveStockReceivableAndPoints) {
  putStock(kM, "", 10, 32);
  Pub_JF = 1;
  db().exec("update BM_WLDW set SYJG='零售价', SYZK=100 where BM='20001'");
  auto d = open(SalesKind::Sale, "D1");
  d->setCustomer("20001", false);
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(d->setQuantityText("2"));
  ASSERT_TRUE(d->setTenderedText("1"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("WJS"), 10);
  ASSERT_TRUE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过成功！");
  EXPECT_TRUE(d->isAudited());
  EXPECT_EQ(stored("XSD_ZB", "D1", "SHR"), "张三");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 8);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 25.6);
  EXPECT_DOUBLE_EQ(partnerValue("20001", "YINSYE"), 10);
  EXPECT_DOUBLE_EQ(partnerValue("20001", "LJXF"), 11);
  EXPECT_DOUBLE_EQ(partnerValue("20001", "LJJF"), 11);
  EXPECT_EQ(d->receivableText(), "10.00");
  // An audited document cannot be deleted; its memo can still be saved.
  EXPECT_FALSE(d->deleteDocument());
  EXPECT_EQ(texts().last(), "该单已审核通过，不能删除！");
  d->header.setValue("BZ", "备注");
  ASSERT_TRUE(d->Save(true));
  EXPECT_EQ(stored("XSD_ZB", "D1", "BZ"), "备注");

  ASSERT_TRUE(d->unaudit());
  EXPECT_EQ(texts().last(), "取消审核成功！");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 32);
  EXPECT_DOUBLE_EQ(partnerValue("20001", "YINSYE"), 0);
  EXPECT_DOUBLE_EQ(partnerValue("20001", "LJJF"), 0);
  EXPECT_EQ(stored("XSD_ZB", "D1", "SH"), "F");

  // Once a receipt settled part of it, un-audit is refused, by the window and by the
  // stored row when the window did not see the settlement.
  ASSERT_TRUE(d->audit());
  db().exec("update XSD_ZB set EJS=EJS+3 where ID='D1'");
  EXPECT_FALSE(d->unaudit());
  auto stale = open(SalesKind::Sale, "D1");
  db().exec("update XSD_ZB set EJS=EJS+1 where ID='D1'");
  EXPECT_FALSE(stale->unaudit());
  EXPECT_EQ(texts().last(), "该单已有其它相关结算记录，不能取消审核！");
  EXPECT_EQ(stored("XSD_ZB", "D1", "SH"), "T");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 8);
}

TEST_F(SalesDocumentTest, FailedPostingLeavesDocumentSavedAndRetryCountsOnce) {
  putStock(kM, "", 10, 32);
  auto d = open(SalesKind::Sale, "D1");
  d->setCustomer("30002", false);
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(d->setQuantityText("4"));
  db().exec("update KC_KCDTB set KCSL=3");  // another station sold meanwhile
  EXPECT_FALSE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过失败！原因：审核通过后，当前行商品的库存数量(3)将为负数！");
  EXPECT_EQ(stored("XSD_ZB", "D1", "SH"), "F");
  EXPECT_DOUBLE_EQ(partnerValue("30002", "YINSYE"), 0);
  EXPECT_DOUBLE_EQ(d->partner.asDouble("YINSYE"), 0);
  db().exec("update KC_KCDTB set KCSL=10");
  ASSERT_TRUE(d->audit());
  EXPECT_DOUBLE_EQ(partnerValue("30002", "YINSYE"), 22);
}

TEST_F(SalesDocumentTest, ExpiredCardStopsAfterTheSave) {
  putStock(kM, "", 10, 32);
  db().exec("update HY_CARD set YXQZ='2024-01-01 00:00:00' where CARD='88000001'");
  auto d = open(SalesKind::Sale, "D1");
  d->setMemberCard("20001", "88000001");
  ASSERT_TRUE(d->FillSP(kM, 1));
  EXPECT_FALSE(d->audit());
  EXPECT_EQ(texts().last(), "该会员卡号已过期！\n\n有效期至：2024-01-01");
  EXPECT_EQ(stored("XSD_ZB", "D1", "SH"), "F");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);

  // A card with a password asks for it; a wrong one refuses.
  db().exec("update HY_CARD set YXQZ='2034-01-01 00:00:00', MM='secret' where CARD='88000001'");
  SetInputTextHook([](const InputTextRequest&) { return std::optional<QString>("wrong"); });
  EXPECT_FALSE(d->audit());
  EXPECT_EQ(texts().last(), "密码错!");
  SetInputTextHook([](const InputTextRequest&) { return std::optional<QString>("secret"); });
  EXPECT_TRUE(d->audit());
}

TEST_F(SalesDocumentTest, BelowCostSale) {
  putStock(kM, "", 10, 60);  // cost 6 above the retail price 5.5
  for (bool right : {false, true}) {
    for (bool ask : {false, true}) {
      SCOPED_TRACE(testing::Message() << right << ask);
      LogInAs("001", "张三", "zhangsan");
      Pub_QX_DJ = "'XSD1','XSD2','XSD5','XSD6'";
      Pub_QX_QT = right ? "'CanLowPrice','SJTZ','JETJ'" : "'SJTZ','JETJ'";
      Pub_TS_Auto = ask;
      const QString id = QString("L%1%2").arg(right).arg(ask);
      auto d = open(SalesKind::Sale, id);
      ASSERT_TRUE(d->FillSP(kM, 1));
      answer = MsgAnswer::No;
      messages.clear();
      const bool ok = d->audit();
      if (!right) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(texts().last(), "审核通过失败！原因：当前行商品的售价低于成本均价！");
      } else if (ask) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(texts().last(), "当前行商品的售价低于成本均价，您确信要销售吗？");
        answer = MsgAnswer::Yes;
        EXPECT_TRUE(d->audit());
      } else {
        EXPECT_TRUE(ok);
      }
    }
  }
  Pub_QX_DJ.clear();
}

TEST_F(SalesDocumentTest, TwoWindowsOnOneDocument) {
  putStock(kM, "", 10, 32);
  auto a = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(a->FillSP(kM, 1));
  ASSERT_TRUE(a->Save(true));
  Database conn;
  conn.openSqlite(demoFile(), false);
  auto b = open(SalesKind::Sale, "D1", &conn);
  ASSERT_TRUE(a->audit());
  // The second window still shows it unaudited: the save its audit starts with refuses,
  // so nothing is posted twice (the guarded state change would refuse it as well).
  EXPECT_FALSE(b->audit());
  EXPECT_EQ(texts().last(), "保存失败！原因：该单已在别处审核通过，不能再修改！请重新打开该单。");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 9);
  EXPECT_DOUBLE_EQ(partnerValue("30001", "YINSYE"), 5.5);
  auto c = open(SalesKind::Sale, "D1", &conn);
  ASSERT_TRUE(c->isAudited());
  ASSERT_TRUE(a->unaudit());
  // c shows it audited, a un-audited it: c's un-audit finds the stored row changed.
  EXPECT_FALSE(c->unaudit());
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);
  ASSERT_TRUE(a->audit());
  auto stale = open(SalesKind::Sale, "D1", &conn);
  ASSERT_TRUE(a->unaudit());
  auto fresh = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(fresh->audit());
  stale->header.setValue("SH", "F");  // what a window that loaded before the audit shows
  stale->lines.setValue("SL", 5);
  EXPECT_FALSE(stale->Save(true));
  EXPECT_TRUE(texts().last().startsWith("保存失败！原因：该单已在别处审核通过"));
  EXPECT_DOUBLE_EQ(db().scalar("select SL from XSD_MX where ID='D1'").toDouble(), 1);
  // Nor can it delete the document audited elsewhere.
  EXPECT_FALSE(stale->deleteDocument());
  EXPECT_EQ(texts().last(), "该单已审核通过，不能删除！");
  EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID='D1'").toInt(), 1);
}

TEST_F(SalesDocumentTest, RightsAtTheLoad) {
  putStock(kM, "", 10, 32);
  auto mine = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(mine->FillSP(kM, 1));
  ASSERT_TRUE(mine->Save(true));
  // 李四 may add and see sales-out documents, but not other makers' without SEE_ALL_DJ.
  LogInAs("002", "李四", "lisi");
  Pub_QX_DJ = "'XSD1','XSD2'";
  SalesDocument d(SalesKind::Sale, db());
  d.setQuestions(test::HookQuestions::instance());
  EXPECT_FALSE(d.load("D1"));
  EXPECT_FALSE(d.isOpen());
  EXPECT_TRUE(d.load("D2"));
  Pub_QX_QT = "'SEE_ALL_DJ'";
  EXPECT_TRUE(d.load("D1"));
  // Without the right to add, a number not stored is refused; without "See" nothing opens.
  Pub_QX_DJ = "'XSD1'";
  EXPECT_FALSE(d.load("D3"));
  Pub_QX_DJ.clear();
  EXPECT_FALSE(d.load("D1"));
  SalesDocument r(SalesKind::Return, db());
  r.setQuestions(test::HookQuestions::instance());
  EXPECT_FALSE(r.load("R1"));
}

TEST_F(SalesDocumentTest, ReferenceCopyOverTheBatches) {
  putStock(kA, "B1", 6, 12);
  putStock(kA, "B2", 3, 7.5);
  db().exec(
      "insert into XSD_ZB (ID,DWBM,DWMC,JBRBM,SH) values ('S0','30002','街口便利店','001','T')");
  db().exec(
      "insert into XSD_MX (ID,XH,SPBM,SPMC,SL,YJ,ZK,DJ,JE,CB,PH,CBJJ,XSCB,DZ,JF) values "
      "('S0',1,?,'鲜牛奶',10,3.5,90,3.15,31.5,'A','B1',2,20,'T','T')",
      {QString(kA)});
  auto d = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(d->FillData("S0"));
  ASSERT_EQ(d->lines.recordCount(), 3);
  const double sl[] = {6, 3, 1};
  const char* ph[] = {"B1", "B2", ""};
  const double cost[] = {2, 2.5, 2.1};
  for (int i = 0; i < 3; ++i) {
    d->lines.setCurrentRow(i);
    EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), sl[i]);
    EXPECT_EQ(d->lines.asString("PH"), ph[i]);
    EXPECT_DOUBLE_EQ(d->lines.asDouble("CBJJ"), cost[i]);
    EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3.15);
  }
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 31.5);

  // A return copied from the sale takes its customer and its lines as sold.
  auto r = open(SalesKind::Return, "R1");
  ASSERT_TRUE(r->FillData("S0"));
  EXPECT_EQ(r->header.asString("DWBM"), "30002");
  EXPECT_EQ(r->lines.asString("PH"), "B1");
  EXPECT_DOUBLE_EQ(r->lines.asDouble("SL"), 10);
  EXPECT_DOUBLE_EQ(r->header.asDouble("ZCB"), 20);
  ASSERT_TRUE(r->audit());
  EXPECT_DOUBLE_EQ(row(kA, "B1")->KCSL, 16);
  EXPECT_DOUBLE_EQ(row(kA, "B1")->CBJJ, 2);
  EXPECT_DOUBLE_EQ(partnerValue("30002", "YINFYE"), 31.5);
  db().exec("delete from BM_WLDW where BM='30002'");
  auto gone = open(SalesKind::Return, "R2");
  EXPECT_FALSE(gone->FillData("S0"));
  EXPECT_EQ(texts().last(), "参考单据中的客户不存在！");
}

// A database error in the middle of a reference copy, which holds the line rules off while
// it writes the copied lines, leaves them on: the next typed price still gives the amount
// and the totals.
TEST_F(SalesDocumentTest, LineRulesSurviveADatabaseErrorInTheCopy) {
  putStock(kA, "B1", 6, 12);
  db().exec(
      "insert into XSD_ZB (ID,DWBM,DWMC,JBRBM,SH) values ('S0','30002','街口便利店','001','T')");
  db().exec(
      "insert into XSD_MX (ID,XH,SPBM,SPMC,SL,YJ,ZK,DJ,JE,CB,PH,CBJJ,XSCB,DZ,JF) values "
      "('S0',1,?,'鲜牛奶',2,3.5,90,3.15,6.3,'A','B1',2,4,'T','T')",
      {QString(kA)});
  auto d = open(SalesKind::Sale, "D1");
  ASSERT_TRUE(d->FillSP(kA, 1));
  ASSERT_DOUBLE_EQ(d->lines.asDouble("SL"), 1);
  ASSERT_TRUE(d->recalculationOn());
  // The copy reads each goods' shelf; without that column every read fails.
  db().exec("alter table BM_SP rename column HWBH to HWBH_GONE");
  EXPECT_THROW(d->FillData("S0"), DbError);
  db().exec("alter table BM_SP rename column HWBH_GONE to HWBH");
  EXPECT_TRUE(d->recalculationOn());
  d->lines.first();
  ASSERT_TRUE(d->lines.setText("DJ", "3"));
  EXPECT_EQ(d->lines.asDouble("JE"), 3.0);
  EXPECT_EQ(d->header.asDouble("ZJE"), 3.0);
  EXPECT_EQ(d->header.asDouble("ZSL"), 1.0);
}

TEST_F(SalesDocumentTest, ReturnByCodeAndPaidBack) {
  auto r = open(SalesKind::Return, "R1");
  r->setCustomer("30002", false);
  ASSERT_TRUE(r->FillSP(kA, 1));                    // no stock needed
  EXPECT_EQ(r->lines.asString("PH"), TodayText());  // the working date, refreshed at the load
  EXPECT_EQ(TodayText().size(), 8);
  EXPECT_DOUBLE_EQ(r->lines.asDouble("CBJJ"), 2.1);
  ASSERT_TRUE(SetDecimalText(r->lines, "DJ", "20"));
  EXPECT_DOUBLE_EQ(r->header.asDouble("YJS"), 20);
  ASSERT_TRUE(r->setPaidBackText("30"));
  EXPECT_DOUBLE_EQ(r->header.asDouble("WJS"), -10);
  EXPECT_FALSE(r->Save(true));
  EXPECT_EQ(texts().last(), "[本次现付]不能大于[应付]！");
  ASSERT_TRUE(r->setPaidBackText("5"));
  EXPECT_DOUBLE_EQ(r->payments.asDouble("JSJE"), 5);
  ASSERT_TRUE(r->setWriteOffText("2"));
  EXPECT_DOUBLE_EQ(r->header.asDouble("YJS"), 18);
  EXPECT_DOUBLE_EQ(r->header.asDouble("WJS"), 13);
  ASSERT_TRUE(r->audit());
  EXPECT_DOUBLE_EQ(row(kA, TodayText())->KCSL, 1);
  EXPECT_DOUBLE_EQ(partnerValue("30002", "YINFYE"), 13);
  // The returned goods were sold again: un-audit fails on the stock.
  db().exec("update KC_KCDTB set KCSL=0 where PH=?", {TodayText()});
  EXPECT_FALSE(r->unaudit());
  EXPECT_EQ(texts().last(), "取消审核失败！原因：取消审核后，当前行商品的库存数量(0)将为负数！");
  EXPECT_DOUBLE_EQ(partnerValue("30002", "YINFYE"), 13);
}

// The sale's picker lists the stock of the header's warehouse priced by the window's price
// column; the return picks from all goods. Every chosen code gets its own line.
TEST_F(SalesDocumentTest, GoodsPickersGetTheWarehouseAndPriceColumn) {
  putStock(kA, "B1", 5, 10);
  QStringList stockAsked{"untouched"}, plainAsked{"untouched"};
  Pickers().chooseStockGoods = [&](QStringList& codes) {
    stockAsked = codes;
    codes = QStringList{kA, kN};
    return true;
  };
  Pickers().chooseGoods = [&](QStringList& codes) {
    plainAsked = codes;
    codes = QStringList{kA};
    return true;
  };
  db().exec("update BM_WLDW set DWLX=2, SYJG=?, SYZK=0 where BM='20001'",
            {QStringLiteral("会员价")});
  auto d = open(SalesKind::Sale, "D1");
  d->chooseGoods();
  EXPECT_EQ(stockAsked, QStringList({"01", "LSJ"}));
  ASSERT_EQ(d->lines.recordCount(), 2);
  d->lines.first();
  EXPECT_EQ(d->lines.asString("SPBM"), kA);
  d->setCustomer("20001", false);
  d->chooseGoods();
  EXPECT_EQ(stockAsked, QStringList({"01", "HYJ"}));
  // Without a warehouse the picker does not open.
  stockAsked = QStringList{"untouched"};
  d->header.setValue("CKBM", QString());
  d->chooseGoods();
  EXPECT_EQ(stockAsked, QStringList{"untouched"});
  EXPECT_EQ(plainAsked, QStringList{"untouched"});

  auto r = open(SalesKind::Return, "R1");
  r->chooseGoods();
  EXPECT_TRUE(plainAsked.isEmpty());
  EXPECT_EQ(r->lines.asString("SPBM"), kA);
}

TEST_F(SalesDocumentTest, DeleteOfAnUnsavedAndASavedDocument) {
  putStock(kM, "", 10, 32);
  auto d = open(SalesKind::Sale, "D0");  // the load refreshes the working date
  const QString id = NewDocNumber("XSD");
  d = open(SalesKind::Sale, id);
  EXPECT_TRUE(d->deleteDocument());
  EXPECT_EQ(texts().last(), "删除成功！");
  EXPECT_EQ(NewDocNumber("XSD"), id);
  d = open(SalesKind::Sale, id);
  ASSERT_TRUE(d->FillSP(kM, 1));
  ASSERT_TRUE(d->Save(true));
  answer = MsgAnswer::No;
  EXPECT_FALSE(d->deleteDocument());
  answer = MsgAnswer::Yes;
  EXPECT_TRUE(d->deleteDocument());
  EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID=?", {id}).toInt(), 0);
  EXPECT_FALSE(d->isOpen());
}

}  // namespace
