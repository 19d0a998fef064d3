// The purchase receipt and return without their windows, on the demonstration account set
// (and a formal one where the supplier fallback matters): new documents, the supplier and
// its latest prices, goods entry, checks, save, audit and un-audit with stock, purchase
// prices and balances, the return's batches, and a second connection changing the stored
// document meanwhile.
#include <QCoreApplication>

#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/db/Transaction.h"
#include "maintenance/ZT_CreateDB.h"
#include "stock/PurchaseDocuments.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

class PurchaseTest : public test::StockDocTest {
 protected:
  template <class Doc>
  std::unique_ptr<Doc> open(const QString& id) {
    auto d = std::make_unique<Doc>(db());
    d->setQuestions(test::HookQuestions::instance());
    EXPECT_TRUE(d->load(id));
    return d;
  }
  // A line of Goods with quantity and price typed as a user would.
  template <class Doc>
  void addLine(Doc& d, const QString& goods, const QString& qty, const QString& price) {
    if (!d.lines.isEmpty() && !d.lines.asString("SPBM").isEmpty()) d.lines.append();
    ASSERT_TRUE(d.AddSP(goods, 1));
    ASSERT_TRUE(d.setQuantityText(qty));
    if (!price.isEmpty()) {
      ASSERT_TRUE(d.lines.setText("DJ", price));
    }
    d.lines.post();
  }
  QString stored(const QString& table, const QString& id, const QString& field) {
    return db().scalar("select " + field + " from " + table + " where ID=?", {id}).toString();
  }
};

TEST_F(PurchaseTest, NewDocumentTakesTheDefaults) {
  auto d = open<PurchaseReceipt>("R1");
  EXPECT_TRUE(d->isNew());
  EXPECT_EQ(d->header.asString("ZDR"), "张三");
  EXPECT_EQ(d->header.asString("CKBM"), "01");
  EXPECT_EQ(d->header.asString("CKMC"), "总仓");
  EXPECT_EQ(d->header.asString("DWBM"), "10002");
  EXPECT_EQ(d->header.asString("DWMC"), "本地食品厂");
  EXPECT_EQ(d->header.asString("JBRBM"), "001");
  EXPECT_EQ(d->header.asString("JSFSMC"), "现金");
  EXPECT_EQ(d->header.asString("SH"), "F");
  EXPECT_EQ(d->docDate(), Pub_Today);
  ASSERT_EQ(d->payments.recordCount(), 1);
  EXPECT_EQ(d->payments.asInteger("XH"), 1);
  EXPECT_EQ(d->payments.asString("BM"), "1");
  EXPECT_EQ(d->lines.recordCount(), 1);
  // Paid at entry follows into the settlement line; the amounts follow the totals.
  addLine(*d, kM, "10", "3");
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 30);
  ASSERT_TRUE(d->setPaidText("12"));
  EXPECT_DOUBLE_EQ(d->payments.asDouble("JSJE"), 12);
  EXPECT_DOUBLE_EQ(d->header.asDouble("YJS"), 30);
  EXPECT_DOUBLE_EQ(d->header.asDouble("WJS"), 18);
  EXPECT_DOUBLE_EQ(d->header.asDouble("EJS"), 12);
  ASSERT_TRUE(d->setWriteOffText("5"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("YJS"), 25);
  EXPECT_DOUBLE_EQ(d->header.asDouble("WJS"), 13);

  // A return starts the same way; a default supplier that matches nothing leaves it empty.
  Pub_DEFAULT_GHS = "77777";
  auto r = open<PurchaseReturn>("T1");
  EXPECT_TRUE(r->header.asString("DWBM").isEmpty());
  EXPECT_EQ(r->payments.recordCount(), 1);
  r->lines.append();
  EXPECT_FALSE(r->SaveDJ(true));
  EXPECT_EQ(texts().last(), "还没有填写[供货商]呢！");
}

TEST_F(PurchaseTest, SupplierFallbackTakesTheLowestCodeOrMakesTheFirstSupplier) {
  // Unknown default: the lowest-coded supplier, in use or not.
  db().exec("update BM_WLDW set QY_FLAG='F' where BM='10001'");
  Pub_DEFAULT_GHS = "77777";
  auto d = open<PurchaseReceipt>("R1");
  EXPECT_EQ(d->header.asString("DWBM"), "10001");

  // A formal set without any partner makes "10001" on first use, once.
  Catalogue cat;
  QString err;
  ASSERT_TRUE(LoadShippedCatalogue(&cat, &err));
  AccountSetFileOptions o;
  o.shareDataFolder = QCoreApplication::applicationDirPath() + "/ShareDATA";
  const QString formal = path("formal.mdb");
  ASSERT_TRUE(CreateAccountSetFile(formal, cat, o).ok);
  d.reset();
  FreeDM();
  DM().MainConnection.openSqlite(formal, false);
  ResetAccountCatalogue();
  Pub_MRCK = "01";
  ASSERT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 0);
  d = open<PurchaseReceipt>("F1");
  EXPECT_EQ(d->header.asString("DWBM"), "10001");
  EXPECT_EQ(d->header.asString("DWMC"), "我的供货商");
  EXPECT_EQ(db().scalar("select JP from BM_WLDW where BM='10001'").toString(), "WDGHS");
  EXPECT_EQ(db().scalar("select DWLX from BM_WLDW where BM='10001'").toInt(), 1);
  // Made by another station meanwhile: read back, not made twice, no message.
  const int before = int(messages.size());
  db().exec("update BM_WLDW set DWLX=3 where BM='10001'");  // no supplier left to find
  auto e = open<PurchaseReceipt>("F2");
  EXPECT_EQ(e->header.asString("DWBM"), "10001");
  EXPECT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 1);
  EXPECT_EQ(int(messages.size()), before);
}

TEST_F(PurchaseTest, TypedSupplierMatchesBoundAndEmptiesWhenNothingMatches) {
  auto d = open<PurchaseReceipt>("R1");
  d->setPartnerText("BDSPC");
  EXPECT_EQ(d->header.asString("DWBM"), "10002");
  d->setPartnerText("x' or '1'='1");
  EXPECT_EQ(texts().last(), "无符合条件的供货商！");
  EXPECT_TRUE(d->header.asString("DWBM").isEmpty());
  EXPECT_TRUE(d->header.asString("DWMC").isEmpty());
}

TEST_F(PurchaseTest, ReceiptAuditPostsStockPricesAndPayableAndUnauditReverses) {
  db().exec("update BM_SP set BZQX=0 where BM=?", {kA});
  putStock(kM, "", 10, 30);  // CBJJ 3
  const double payable = partnerValue("10002", "YINFYE");
  auto d = open<PurchaseReceipt>("R1");
  addLine(*d, kM, "10", "4");  // 'M': stock 20, amount 70, cost 3.5
  addLine(*d, kA, "6", "0");   // zero price: JJ stays 2.1
  addLine(*d, kN, "2", "8");   // 'N': no stock row, still JJ 8
  ASSERT_TRUE(d->setPaidText("20"));
  // The goods window changes a name and a retail price meanwhile: the audit keeps them.
  db().exec("update BM_SP set MC='原味薯片(大)', LSJ=7.7 where BM=?", {kM});
  ASSERT_TRUE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过成功！");
  EXPECT_EQ(db().scalar("select MC from BM_SP where BM=?", {kM}).toString(), "原味薯片(大)");
  EXPECT_DOUBLE_EQ(goodsValue(kM, "LSJ"), 7.7);
  EXPECT_EQ(stored("RKD_ZB", "R1", "SH"), "T");
  EXPECT_EQ(stored("RKD_ZB", "R1", "SHR"), "张三");
  auto m = row(kM, "");
  ASSERT_TRUE(m);
  EXPECT_DOUBLE_EQ(m->KCSL, 20);
  EXPECT_DOUBLE_EQ(m->KCJE, 70);
  EXPECT_DOUBLE_EQ(m->CBJJ, 3.5);
  auto a = row(kA, d->lines.rowAt(1).asString("PH"));
  ASSERT_TRUE(a);
  EXPECT_DOUBLE_EQ(a->KCSL, 6);
  EXPECT_FALSE(row(kN, ""));
  EXPECT_DOUBLE_EQ(goodsValue(kM, "JJ"), 4);
  EXPECT_DOUBLE_EQ(goodsValue(kA, "JJ"), 2.1);
  EXPECT_DOUBLE_EQ(goodsValue(kN, "JJ"), 8);
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINFYE"), payable + 40 + 16 - 20);
  EXPECT_TRUE(d->isAudited());

  // Un-audit: stock and payable back; the purchase price stays.
  ASSERT_TRUE(d->unaudit());
  EXPECT_EQ(stored("RKD_ZB", "R1", "SH"), "F");
  m = row(kM, "");
  EXPECT_DOUBLE_EQ(m->KCSL, 10);
  EXPECT_DOUBLE_EQ(m->KCJE, 30);
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINFYE"), payable);
  EXPECT_DOUBLE_EQ(goodsValue(kM, "JJ"), 4);
}

TEST_F(PurchaseTest, EarliestLineOfOneGoodsLeavesItsPriceAndDatesGiveTheShelfLife) {
  auto d = open<PurchaseReceipt>("R1");
  addLine(*d, kM, "1", "5");
  addLine(*d, kM, "1", "6");
  addLine(*d, kA, "1", "2");
  ASSERT_TRUE(d->lines.setText("SCRQ", "2024-03-01"));
  d->lines.setValue("BZQZ", QDateTime(QDate(2024, 3, 11), QTime(0, 0)));
  d->lines.post();
  ASSERT_TRUE(d->audit());
  EXPECT_DOUBLE_EQ(goodsValue(kM, "JJ"), 5);
  EXPECT_EQ(db().scalar("select BZQX from BM_SP where BM=?", {kA}).toInt(), 10);
}

TEST_F(PurchaseTest, TypedRetailOrMemberPriceWritesBothPricesOfEveryLine) {
  db().exec("update BM_SP set LSJ=9, HYJ=8 where BM='01010002'");
  auto d = open<PurchaseReceipt>("R1");
  addLine(*d, kM, "1", "3");
  d->lines.setValue("LSJ", 6.6);  // set by the program: not a typed price
  d->lines.post();
  addLine(*d, "01010002", "1", "4");
  d->lines.setValue("LSJ", QVariant());  // empty: leaves the stored price alone
  d->lines.post();
  EXPECT_FALSE(d->priceEdited());
  // Meanwhile the goods window raised the first goods' member price.
  db().exec("update BM_SP set HYJ=5.2 where BM=?", {kM});
  d->lines.first();
  ASSERT_TRUE(d->lines.setText("HYJ", "5.1"));
  EXPECT_TRUE(d->priceEdited());
  ASSERT_TRUE(d->audit());
  EXPECT_DOUBLE_EQ(goodsValue(kM, "LSJ"), 6.6);
  EXPECT_DOUBLE_EQ(goodsValue(kM, "HYJ"), 5.1);
  EXPECT_DOUBLE_EQ(goodsValue("01010002", "LSJ"), 9);
  EXPECT_DOUBLE_EQ(goodsValue("01010002", "HYJ"), 8);

  // Without a typed price the goods keep theirs (only JJ is written).
  auto e = open<PurchaseReceipt>("R2");
  addLine(*e, kM, "1", "3");
  e->lines.setValue("LSJ", 1.0);
  e->lines.post();
  ASSERT_TRUE(e->audit());
  EXPECT_DOUBLE_EQ(goodsValue(kM, "LSJ"), 6.6);
  EXPECT_DOUBLE_EQ(goodsValue(kM, "JJ"), 3);
}

TEST_F(PurchaseTest, UnauditRefusedByTheStoredSettlementAndAllowedWhenPaidInFull) {
  auto d = open<PurchaseReceipt>("R1");
  addLine(*d, kM, "10", "3");
  ASSERT_TRUE(d->audit());
  const double payable = partnerValue("10002", "YINFYE");
  // A payment settles part of it from another station; this window still shows EJS = XJS.
  {
    Database other;
    other.openSqlite(demoFile(), false);
    other.exec("update RKD_ZB set EJS=10, WJS=20 where ID='R1'");
  }
  EXPECT_DOUBLE_EQ(d->header.asDouble("EJS"), 0);
  EXPECT_FALSE(d->unaudit());
  EXPECT_TRUE(texts().last().contains("该单已有其它相关结算记录，不能取消审核！"));
  EXPECT_EQ(stored("RKD_ZB", "R1", "SH"), "T");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINFYE"), payable);
  // Now shown: refused before any posting.
  EXPECT_FALSE(d->unaudit());
  EXPECT_EQ(texts().last(), "该单已有其它相关结算记录，不能取消审核！");

  // Paid in full at entry: WJS 0, the un-audit works and the balance never moved.
  const double before = partnerValue("10002", "YINFYE");
  auto e = open<PurchaseReceipt>("R2");
  addLine(*e, kM, "2", "3");
  ASSERT_TRUE(e->setPaidText("6"));
  ASSERT_TRUE(e->audit());
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINFYE"), before);
  ASSERT_TRUE(e->unaudit());
  EXPECT_EQ(stored("RKD_ZB", "R2", "SH"), "F");
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINFYE"), before);
}

TEST_F(PurchaseTest, UnauditThatWouldLeaveNegativeStockRollsBack) {
  auto d = open<PurchaseReceipt>("R1");
  addLine(*d, kM, "5", "3");
  ASSERT_TRUE(d->audit());
  db().exec("update KC_KCDTB set KCSL=2, KCJE=6 where SPBM=?", {kM});  // sold meanwhile
  const double payable = partnerValue("10002", "YINFYE");
  EXPECT_FALSE(d->unaudit());
  EXPECT_EQ(texts().last(), "取消审核失败！原因：取消审核后，当前行商品的库存数量(2)将为负数！");
  EXPECT_EQ(stored("RKD_ZB", "R1", "SH"), "T");
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 2);
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINFYE"), payable);
}

TEST_F(PurchaseTest, LatestSupplierPriceOnEntryAndRepricingOnSupplierChange) {
  // Two receipts of 10002 on one date: the higher number's price is the latest.
  for (const auto& [id, price] : {std::pair{"P2", 2.8}, std::pair{"P1", 2.5}}) {
    db().exec("insert into RKD_ZB (ID,RQ,DWBM,SH) values (?,'2024-03-01 00:00:00','10002','T')",
              {id});
    db().exec("insert into RKD_MX (ID,XH,SPBM,SL,YJ,ZK,DJ,JE) values (?,1,?,1,?,90,?,?)",
              {id, kM, price / 0.9, price, price});
  }
  auto d = open<PurchaseReceipt>("R1");
  d->setUseLastPrice(true);
  addLine(*d, kM, "10", "");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.8);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("ZK"), 90);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 28);
  addLine(*d, "01010002", "2", "");  // never bought: the goods' JJ 4.8
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 4.8);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("YJ"), 4.8);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 37.6);

  // Another supplier: every line priced again, lines it never sold at the goods' JJ.
  d->takePartner("10001");
  d->lines.first();
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3.2);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("YJ"), RoundTo(2, 3.2 / 0.9 * 100 / 100));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 32);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 32 + 9.6);

  // Unticked: the goods' price, and a supplier change leaves the lines alone.
  d->setUseLastPrice(false);
  d->takePartner("10002");
  d->lines.first();
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3.2);
}

TEST_F(PurchaseTest, LineChecksRenumberAndNameTheMissingItem) {
  auto d = open<PurchaseReceipt>("R1");
  addLine(*d, kM, "1", "3");
  d->lines.append();  // no goods: dropped
  d->lines.post();
  addLine(*d, kN, "0", "5");  // 'N' needs no quantity
  addLine(*d, kA, "0", "2");
  d->lines.setValue("PH", QString());
  d->lines.post();
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "当前行的[批号]还没有填写呢！");
  d->lines.last();
  d->lines.setValue("PH", "B1");
  d->lines.post();
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "当前行的[数量]还没有填写呢！");
  ASSERT_TRUE(d->setQuantityText("1"));
  ASSERT_TRUE(d->SaveDJ(false));
  EXPECT_EQ(texts().last(), "保存成功！");
  EXPECT_EQ(db().scalar("select count(*) from RKD_MX where ID='R1'").toInt(), 3);
  EXPECT_EQ(db().scalar("select max(XH) from RKD_MX where ID='R1'").toInt(), 3);
  EXPECT_EQ(stored("RKD_ZB", "R1", "ZY"), "采购入库[原味薯片]");
  EXPECT_EQ(db().scalar("select LSH from GG_LSH").toInt() >= 0, true);

  // A stored document is loaded with its date; no lines: refused.
  auto e = open<PurchaseReceipt>("R1");
  EXPECT_FALSE(e->isNew());
  EXPECT_EQ(e->lines.recordCount(), 3);
  auto f = open<PurchaseReceipt>("R9");
  f->lines.first();
  EXPECT_FALSE(f->SaveDJ(true));
  EXPECT_EQ(texts().last(), "还没有填写商品明细呢！");
}

TEST_F(PurchaseTest, ReturnAllocatesATypedQuantityOverTheBatches) {
  putStock(kA, "B1", 4, 8);     // cost 2
  putStock(kA, "B2", 5, 12.5);  // cost 2.5
  putStock(kA, "B3", 8, 24);    // cost 3
  auto d = open<PurchaseReturn>("T1");
  ASSERT_TRUE(d->AddSP(kA, 1));
  EXPECT_EQ(d->lines.asString("PH"), "B1");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.1);  // JJ first, the batch cost only without
  ASSERT_TRUE(d->setQuantityText("10"));
  ASSERT_EQ(d->lines.recordCount(), 3);
  const struct {
    const char* ph;
    double sl, dj;
  } want[] = {{"B1", 4, 2}, {"B2", 5, 2.5}, {"B3", 1, 3}};
  for (int i = 0; i < 3; ++i) {
    const DataRow r = d->lines.rowAt(i);
    EXPECT_EQ(r.asString("PH"), want[i].ph);
    EXPECT_DOUBLE_EQ(r.asDouble("SL"), want[i].sl);
    EXPECT_DOUBLE_EQ(r.asDouble("DJ"), want[i].dj);
    EXPECT_DOUBLE_EQ(r.asDouble("JE"), RoundTo(2, want[i].sl * want[i].dj));
    EXPECT_EQ(r.asString("SPMC"), "鲜牛奶");
  }
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZSL"), 10);

  // A quantity its own batch covers stays on it; 0 or less changes nothing.
  auto e = open<PurchaseReturn>("T2");
  ASSERT_TRUE(e->AddSP(kA, 1));
  ASSERT_TRUE(e->setBatchText("B3"));
  EXPECT_DOUBLE_EQ(e->lines.asDouble("DJ"), 3);
  ASSERT_TRUE(e->setQuantityText("7"));
  EXPECT_EQ(e->lines.recordCount(), 1);
  EXPECT_EQ(e->lines.asString("PH"), "B3");
  for (const char* t : {"0", "-2"}) EXPECT_FALSE(e->setQuantityText(t));
  EXPECT_DOUBLE_EQ(e->lines.asDouble("SL"), 7);

  // More than all stock: a last line without batch at JJ, which blocks the save.
  auto f = open<PurchaseReturn>("T3");
  ASSERT_TRUE(f->AddSP(kA, 1));
  ASSERT_TRUE(f->setQuantityText("20"));
  ASSERT_EQ(f->lines.recordCount(), 4);
  const DataRow last = f->lines.rowAt(3);
  EXPECT_TRUE(last.asString("PH").isEmpty());
  EXPECT_DOUBLE_EQ(last.asDouble("SL"), 3);
  EXPECT_DOUBLE_EQ(last.asDouble("DJ"), 2.1);
  EXPECT_FALSE(f->SaveDJ(true));
  EXPECT_EQ(texts().last(), "当前行的[批号]还没有填写呢！");
  EXPECT_EQ(f->lines.currentRow(), 3);
}

TEST_F(PurchaseTest, ReturnEntryNeedsStockAndItsAuditLowersStockAndRaisesReceivable) {
  auto d = open<PurchaseReturn>("T1");
  EXPECT_FALSE(d->AddSP(kM, 1));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  EXPECT_TRUE(d->AddSP("FWF", 3));  // 'N' goods without stock can be returned
  EXPECT_EQ(d->lines.asString("SPBM"), kN);

  putStock(kM, "", 10, 30);  // cost 3
  d->lines.append();
  ASSERT_TRUE(d->AddSP(kM, 1));
  ASSERT_TRUE(d->setQuantityText("4"));
  ASSERT_TRUE(d->lines.setText("DJ", "3.5"));  // returned above the average cost
  const double receivable = partnerValue("10002", "YINSYE");
  const double payable = partnerValue("10002", "YINFYE");
  ASSERT_TRUE(d->audit());
  auto m = row(kM, "");
  EXPECT_DOUBLE_EQ(m->KCSL, 6);
  EXPECT_DOUBLE_EQ(m->KCJE, 16);  // 30 - 14, the line's amount
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINSYE"), receivable + 14);
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINFYE"), payable);
  EXPECT_DOUBLE_EQ(goodsValue(kM, "JJ"), 3.2);  // prices untouched
  ASSERT_TRUE(d->unaudit());
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);
  EXPECT_DOUBLE_EQ(partnerValue("10002", "YINSYE"), receivable);

  // More than the stock: the audit fails whole, the return stays saved and unaudited.
  d->lines.last();
  ASSERT_TRUE(d->setQuantityText("12"));
  EXPECT_FALSE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过失败！原因：审核通过后，当前行商品的库存数量(10)将为负数！");
  EXPECT_EQ(stored("THD_ZB", "T1", "SH"), "F");
  EXPECT_EQ(db().scalar("select SL from THD_MX where ID='T1' and SPBM=?", {kM}).toDouble(), 12);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);
}

TEST_F(PurchaseTest, ReferenceCopiesOfAReceipt) {
  db().exec("insert into RKD_ZB (ID,RQ,DWBM,SH) values ('S1','2024-01-05 00:00:00','10002','T')");
  db().exec(
      "insert into RKD_MX (ID,XH,SPBM,SPMC,JLDW,SL,YJ,ZK,DJ,JE,CB,PH,BZQX,SCRQ,BZQZ) values "
      "('S1',1,?,'鲜牛奶','瓶',6,2.5,80,2,12,'A','OLD',7,'2024-01-01 00:00:00',"
      "'2024-01-08 00:00:00')",
      {kA});
  auto d = open<PurchaseReceipt>("R1");
  ASSERT_TRUE(d->copyReference("S1"));
  EXPECT_EQ(d->lines.recordCount(), 1);
  EXPECT_EQ(d->lines.asString("PH"), "20240306");
  EXPECT_EQ(d->lines.asDateTime("SCRQ").date(), Pub_Today);
  EXPECT_EQ(d->lines.asDateTime("BZQZ").date(), Pub_Today.addDays(7));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("LSJ"), 3.5);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 12);

  auto r = open<PurchaseReturn>("T1");
  ASSERT_TRUE(r->copyReference("S1"));
  EXPECT_EQ(r->lines.asString("PH"), "OLD");
  EXPECT_EQ(r->lines.asDateTime("BZQZ").date(), QDate(2024, 1, 8));
  EXPECT_DOUBLE_EQ(r->lines.asDouble("ZK"), 80);
  EXPECT_DOUBLE_EQ(r->header.asDouble("ZSL"), 6);
}

TEST_F(PurchaseTest, AuditedDocumentKeepsItsLinesButItsMemoCanChange) {
  auto d = open<PurchaseReceipt>("R1");
  addLine(*d, kM, "1", "3");
  ASSERT_TRUE(d->audit());
  d->lines.first();
  EXPECT_FALSE(d->AddSP(kM, 3));
  EXPECT_FALSE(d->setQuantityText("5"));
  d->setMemo("补开发票");
  ASSERT_TRUE(d->SaveDJ(true));
  EXPECT_EQ(stored("RKD_ZB", "R1", "BZ"), "补开发票");
  EXPECT_EQ(db().scalar("select SL from RKD_MX where ID='R1'").toDouble(), 1);
  EXPECT_FALSE(d->deleteDocument());
  EXPECT_EQ(texts().last(), "该单已审核通过，不能删除！");
  // A new document never saved: nothing removed, still said.
  auto e = open<PurchaseReceipt>("R2");
  EXPECT_TRUE(e->deleteDocument());
  EXPECT_EQ(texts().last(), "删除成功！");
}

}  // namespace

namespace {

class PurchasePickerTest : public PurchaseTest {
 protected:
  void TearDown() override {
    Pickers() = PickerSlots{};
    PurchaseTest::TearDown();
  }
};

TEST_F(PurchasePickerTest, ReturnPickersGetTheWarehouseAndFillBatchAndPrice) {
  putStock(kA, "B1", 4, 8);
  putStock(kA, "B2", 5, 12.5);
  QStringList asked;
  Pickers().chooseStockGoods = [&](QStringList& codes) {
    asked = codes;
    codes = QStringList{kA, kN};
    return true;
  };
  QString batchGoods;
  Pickers().chooseBatch = [&](const QString& wh, const QString& goods, bool showQty,
                              BatchChoice& b) {
    batchGoods = wh + "/" + goods + (showQty ? "/qty" : "");
    b.PH = "B2";
    b.SCRQ = "2024-02-01";
    b.BZQZ = "2024-02-08";
    b.CBJJ = 2.5;
    return true;
  };
  auto d = open<PurchaseReturn>("T1");
  d->chooseGoods();
  EXPECT_EQ(asked.value(0), "01");
  ASSERT_EQ(d->lines.recordCount(), 2);
  d->lines.first();
  EXPECT_EQ(d->lines.asString("PH"), "B1");
  d->chooseBatch();
  EXPECT_EQ(batchGoods, QString("01/%1/qty").arg(kA));
  EXPECT_EQ(d->lines.asString("PH"), "B2");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.5);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 2.5);
  EXPECT_EQ(d->lines.asDateTime("BZQZ").date(), QDate(2024, 2, 8));
  // Without a warehouse nothing is offered.
  d->header.setValue("CKBM", QString());
  asked.clear();
  d->chooseGoods();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(texts().last(), "请先填写[仓库]！");
}

TEST_F(PurchaseTest, ReturnPriceBoxTakesTheSupplierAgainAndKeepsAnUnmatchedOne) {
  db().exec("insert into RKD_ZB (ID,RQ,DWBM,SH) values ('P1','2024-03-01 00:00:00','10002','T')");
  db().exec("insert into RKD_MX (ID,XH,SPBM,SL,YJ,ZK,DJ,JE) values ('P1',1,?,1,3,100,3,3)", {kM});
  putStock(kM, "", 10, 25);  // cost 2.5
  auto d = open<PurchaseReturn>("T1");
  ASSERT_TRUE(d->AddSP(kM, 1));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3.2);  // unticked: the goods' JJ
  d->priceBoxClicked(true);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3);
  // A supplier no longer in use stays on the header, and its lines keep their prices.
  db().exec("update BM_WLDW set QY_FLAG='F' where BM='10002'");
  d->lines.edit();
  d->lines.setValue("DJ", 9.0);
  d->lines.post();
  d->priceBoxClicked(true);
  EXPECT_EQ(d->header.asString("DWBM"), "10002");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 9);
}

TEST_F(PurchaseTest, ReceiptBalancesNeedTheCostRightTheReturnsDoNot) {
  db().exec("update BM_WLDW set YINFYE=12, YINSYE=3 where BM='10002'");
  auto d = open<PurchaseReceipt>("R1");
  EXPECT_EQ(d->payableText(), "12.00");
  EXPECT_EQ(d->receivableText(), "3.00");
  Pub_HideCost = true;
  d = open<PurchaseReceipt>("R2");
  EXPECT_TRUE(d->payableText().isEmpty());
  EXPECT_TRUE(d->receivableText().isEmpty());
  auto r = open<PurchaseReturn>("T1");
  EXPECT_EQ(r->payableText(), "12.00");
}

}  // namespace

namespace {

TEST_F(PurchaseTest, RightsAtTheLoadAndTheAudit) {
  auto mine = open<PurchaseReceipt>("R1");
  addLine(*mine, kM, "1", "3");
  ASSERT_TRUE(mine->SaveDJ(true));
  // 李四 may see and add receipts, not other makers' without SEE_ALL_DJ, and not audit.
  LogInAs("002", "李四", "lisi");
  Pub_QX_DJ = "'RKD1','RKD2'";
  PurchaseReceipt d(db());
  EXPECT_FALSE(d.load("R1"));
  EXPECT_FALSE(d.isOpen());
  ASSERT_TRUE(d.load("R2"));
  addLine(d, kM, "1", "3");
  EXPECT_FALSE(d.audit());
  EXPECT_TRUE(texts().last().startsWith("对不起，您没有该单据的[审核权]！"));
  EXPECT_TRUE(d.header.asString("SH") == "F");
  Pub_QX_QT = "'SEE_ALL_DJ'";
  EXPECT_TRUE(d.load("R1"));
  Pub_QX_DJ = "'RKD1'";
  EXPECT_FALSE(d.load("R3"));  // not stored and no right to add
  PurchaseReturn r(db());
  EXPECT_FALSE(r.load("T1"));
}

}  // namespace

namespace {

TEST_F(PurchaseTest, ImportedLinesAreCompletedFromTheGoods) {
  auto d = open<PurchaseReceipt>("R1");
  const int before = d->lines.recordCount();
  d->setRecalc(false);  // as while the import dialog appends
  d->lines.edit();
  d->lines.setValue("SPBM", kM);
  d->lines.setValue("SL", 4.0);
  d->lines.post();
  d->lines.append();
  d->lines.setValue("SPBM", kA);
  d->lines.setValue("SPMC", "自带名称");
  d->lines.setValue("SL", 2.0);
  d->lines.setValue("DJ", 1.5);
  d->lines.post();
  d->lines.append();
  d->lines.setValue("SPBM", "NOSUCH");
  d->lines.post();
  d->completeImport(before);
  EXPECT_TRUE(d->recalculating());
  const DataRow a = d->lines.rowAt(0);
  EXPECT_EQ(a.asString("SPMC"), "原味薯片");
  EXPECT_EQ(a.asString("CB"), "M");
  EXPECT_DOUBLE_EQ(a.asDouble("DJ"), 3.2);
  EXPECT_DOUBLE_EQ(a.asDouble("YJ"), 3.2);
  EXPECT_DOUBLE_EQ(a.asDouble("ZK"), 100);
  EXPECT_DOUBLE_EQ(a.asDouble("JE"), 12.8);
  const DataRow b = d->lines.rowAt(1);
  EXPECT_EQ(b.asString("SPMC"), "自带名称");
  EXPECT_EQ(b.asString("CB"), "A");
  EXPECT_DOUBLE_EQ(b.asDouble("DJ"), 1.5);
  EXPECT_DOUBLE_EQ(b.asDouble("JE"), 3);
  EXPECT_TRUE(d->lines.rowAt(2).asString("SPMC").isEmpty());  // unknown goods stay as read
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 15.8);
}

}  // namespace
