// The loss and overage documents without their windows, on the demonstration account
// set: goods from the warehouse's stock, the batch allocation of a typed quantity, the
// reasons, the checks before saving, and audit and un-audit moving the stock rows.
#include "core/app/Pickers.h"
#include "stock/LossOverageDocuments.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

// These tests fill stock rows with putStock, open a document under an ID, enter lines through
// AddSP, setQuantityText or setText on a field, and compare the line data with amounts worked out
// by hand. Refusals are read from the last entry of texts(), and the effects of save, audit and
// un-audit from the header tables BSD_ZB (loss) and BYD_ZB (overage) and the stock table KC_KCDTB.
// Loss lines take their batch and price from existing stock rows, while overage lines may create a
// row. Pickers() and Pub_ALLOW_FKC are globals that the documents read, so a test sets them before
// the call they must affect.
class LossOverageTest : public test::StockDocTest {
 protected:
  void TearDown() override {
    // The reason test installs a lambda that captures its locals by reference. The slots must be
    // emptied here, or a later test could call into a dead stack frame.
    Pickers() = PickerSlots{};
    test::StockDocTest::TearDown();
  }
  template <class Doc>
  std::unique_ptr<Doc> open(const QString& id) {
    auto d = std::make_unique<Doc>(db());
    d->setQuestions(test::HookQuestions::instance());
    // EXPECT is needed because the ASSERT macros return void and cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(d->load(id));
    return d;
  }
  // A line of Goods with the quantity typed as a user would.
  template <class Doc>
  void addLine(Doc& d, const QString& goods, const QString& qty) {
    // Appends only when the current line already holds goods, so an empty document or a blank line
    // is filled in place.
    if (!d.lines.isEmpty() && !d.lines.asString("SPBM").isEmpty()) d.lines.append();
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(d.AddSP(goods, 1));
    d.setQuantityText(qty);
    if (d.lines.state() != DataSetState::Browse) d.lines.post();
  }
  std::vector<DataRow> lineRows(const DataSet& lines) {
    std::vector<DataRow> out;
    for (int i = 0; i < lines.recordCount(); ++i) out.push_back(lines.rowAt(i));
    return out;
  }
};

TEST_F(LossOverageTest, LossTakesTheOldestBatchAndSplitsATypedQuantity) {
  putStock(kA, "B1", 4, 8);     // cost 2
  putStock(kA, "B2", 5, 12.5);  // cost 2.5
  auto d = open<LossDocument>("S1");
  EXPECT_EQ(d->header.asString("JBRBM"), "001");
  ASSERT_TRUE(d->AddSP(kA, 1));
  EXPECT_EQ(d->lines.asString("PH"), "B1");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 2);

  // The own batch holds enough: the whole quantity stays on it.
  ASSERT_TRUE(d->setQuantityText("3"));
  // 3 fits within the 4 of B1, so no second line appears and the amount is 3 * 2 = 6.
  ASSERT_EQ(d->lines.recordCount(), 1);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 3);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 6);

  // 10 over 4 + 5: 4 of B1, 5 of B2, 1 without batch at the purchase price JJ 2.1.
  ASSERT_TRUE(d->setQuantityText("10"));
  const std::vector<DataRow> r = lineRows(d->lines);
  ASSERT_EQ(r.size(), 3u);
  const struct {
    const char* ph;
    double sl, dj, je;
  } want[] = {{"B1", 4, 2, 8}, {"B2", 5, 2.5, 12.5}, {"", 1, 2.1, 2.1}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].asString("PH"), want[i].ph);
    EXPECT_DOUBLE_EQ(r[i].asDouble("SL"), want[i].sl);
    EXPECT_DOUBLE_EQ(r[i].asDouble("DJ"), want[i].dj);
    EXPECT_DOUBLE_EQ(r[i].asDouble("JE"), want[i].je);
    // Split lines must carry the goods data of the line they came from, including the one without
    // a batch.
    EXPECT_EQ(r[i].asString("CB"), "A");
    EXPECT_EQ(r[i].asString("SPMC"), r[0].asString("SPMC"));
  }
  // The header sums all three lines: 4 + 5 + 1 = 10 and 8 + 12.5 + 2.1 = 22.6.
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZSL"), 10);
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 22.6);
  // The leftover line has no batch, so the save stops there, makes it the current row (index 2)
  // and writes no header.
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "当前行的[批号]还没有填写呢！");
  EXPECT_EQ(d->lines.currentRow(), 2);
  EXPECT_EQ(db().scalar("select count(*) from BSD_ZB").toInt(), 0);
}

TEST_F(LossOverageTest, QuantityNotAboveZeroIsIgnoredOnBatchGoodsAndRefusedOnOthers) {
  putStock(kA, "B1", 4, 8);
  putStock(kM, "", 10, 32);
  for (const char* typed : {"0", "-2"}) {
    SCOPED_TRACE(typed);
    auto d = open<LossDocument>("S1");
    addLine(*d, kA, typed);
    // The 1 that AddSP entered survives the typed 0 or -2.
    EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 1);  // unchanged
    auto m = open<LossDocument>("S2");
    addLine(*m, kM, typed);
    // Goods without batches store the typed value as it is, so the refusal comes only at the save.
    EXPECT_DOUBLE_EQ(m->lines.asDouble("SL"), QString(typed).toDouble());
    EXPECT_FALSE(m->SaveDJ(true));
    EXPECT_EQ(texts().last(), "当前行的[数量(必须大于零)]还没有填写呢！");
  }
  // Both marks on one line: the batch wins.
  auto d = open<LossDocument>("S3");
  addLine(*d, kA, "1");
  // The fields are set directly because setQuantityText would ignore a zero on batch goods.
  d->lines.edit();
  d->lines.setValue("PH", QString());
  d->lines.setValue("SL", 0.0);
  d->lines.post();
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "当前行的[批号]还没有填写呢！");
}

TEST_F(LossOverageTest, LossAuditAndUnauditReturnTheStockExactly) {
  // The amounts do not divide evenly (8.01 / 4 = 2.0025, 33.33 / 10 = 3.333). An un-audit that
  // rebuilt them from a rounded cost would miss the starting values, for example 10 * 3.33 =
  // 33.30.
  putStock(kA, "B1", 4, 8.01);
  putStock(kM, "", 10, 33.33);
  const std::optional<StockRow> a0 = row(kA, "B1"), m0 = row(kM, "");
  auto d = open<LossDocument>("S1");
  addLine(*d, kA, "3");
  addLine(*d, kM, "7");
  // addLine leaves the kM line current, so the cursor goes back to the kA line first.
  d->lines.first();
  d->lines.edit();
  d->lines.setValue("JE", 6.13);  // a typed amount stays
  d->lines.post();
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2);
  ASSERT_TRUE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过成功！");
  EXPECT_DOUBLE_EQ(row(kA, "B1")->KCSL, 1);
  EXPECT_NEAR(row(kA, "B1")->KCJE, 8.01 - 6.13, 1e-9);
  // The cost is worked out again from what remains: 1.88 / 1.
  EXPECT_DOUBLE_EQ(row(kA, "B1")->CBJJ, 1.88);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 3);
  ASSERT_TRUE(d->unaudit());
  EXPECT_DOUBLE_EQ(row(kA, "B1")->KCSL, a0->KCSL);
  EXPECT_DOUBLE_EQ(row(kA, "B1")->KCJE, a0->KCJE);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, m0->KCSL);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, m0->KCJE);
  // Un-audit sets SH back to F, yet SHR still holds a name.
  EXPECT_EQ(db().scalar("select SH from BSD_ZB where ID='S1'").toString(), "F");
  EXPECT_EQ(db().scalar("select SHR from BSD_ZB where ID='S1'").toString(), "张三");
}

TEST_F(LossOverageTest, LossOfAMissingRowGoesNegativeOnlyWhenAllowed) {
  Pub_ALLOW_FKC = true;  // goods without stock can be entered
  auto d = open<LossDocument>("S1");
  addLine(*d, kM, "2");
  ASSERT_TRUE(d->SaveDJ(true));
  // The flag is switched off after the save to show that audit reads it again at its own time.
  Pub_ALLOW_FKC = false;
  EXPECT_FALSE(d->audit());
  // The number in the message is the quantity held now, 0 for a missing row, and not the -2 that
  // would result.
  EXPECT_EQ(texts().last(), "审核通过失败！原因：审核通过后，当前行商品的库存数量(0)将为负数！");
  EXPECT_FALSE(row(kM, "").has_value());
  EXPECT_EQ(db().scalar("select SH from BSD_ZB where ID='S1'").toString(), "F");
  Pub_ALLOW_FKC = true;
  ASSERT_TRUE(d->audit());
  // With the flag on, the audit creates the row: 0 - 2 = -2, at 3.2 each an amount of -6.4.
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, -2);
  EXPECT_NEAR(row(kM, "")->KCJE, -6.4, 1e-9);
}

TEST_F(LossOverageTest, LossGoodsNeedAWarehouseAndStockThere) {
  auto d = open<LossDocument>("S1");
  EXPECT_FALSE(d->AddSP(kM, 1));  // no stock of it in 01
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  putStock(kM, "", 1, 3);
  EXPECT_TRUE(d->AddSP(kM, 1));
  d->header.setValue("CKBM", QString());
  EXPECT_FALSE(d->AddSP(kM, 1));
  EXPECT_EQ(texts().last(), "请先填写[仓库]！");
  EXPECT_FALSE(d->setQuantityText("2"));
  EXPECT_EQ(texts().last(), "请先填写[仓库]！");
}

TEST_F(LossOverageTest, ReasonsTypedChosenAndCarriedToNewLines) {
  putStock(kM, "", 10, 32);
  int asked = 0;
  QString filter;
  // Stands in for the selection window: it counts its calls, keeps the arguments it was given and
  // picks code 04 each time.
  Pickers().chooseCode = [&](const QString& caption, const QString& table, const QString& f,
                             QString& code, QString& name) {
    ++asked;
    filter = caption + "/" + table + "/" + f;
    code = "04";
    name = "变质";
    return true;
  };
  auto d = open<LossDocument>("S1");
  addLine(*d, kM, "1");
  const struct {
    const char* typed;
    const char* stored;
    int asks;
  } cases[] = {
      {"02", "损坏", 0},                    // by code
      {"GQ", "过期", 0},                    // by pinyin
      {"被老鼠咬了", "被老鼠咬了", 0},      // nothing matches: as typed
      {"x' or '1'='1", "x' or '1'='1", 0},  // bound, matches nothing
      {"", "x' or '1'='1", 0},              // empty changes nothing
      {"%", "变质", 1},                     // several: through the picker
  };
  // All cases edit the same line, so their order matters: the empty text expects the value stored
  // by the case before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    asked = 0;
    d->lines.setText("BSYY", c.typed);
    EXPECT_EQ(d->lines.asString("BSYY"), c.stored);
    EXPECT_EQ(asked, c.asks);
  }
  EXPECT_EQ(filter, "报损原因/BM_BSYY/%");
  // The last reason goes to every new line, also those of an allocation.
  d->lines.append();
  EXPECT_EQ(d->lines.asString("BSYY"), "变质");
  // Drops the appended line, so that chooseReason works on the kM line again.
  d->lines.cancel();
  d->chooseReason();
  EXPECT_EQ(d->lastReason(), "变质");
  // chooseReason asks with an empty filter, whereas the typed % was passed on as it stood.
  EXPECT_EQ(filter, "报损原因/BM_BSYY/");
  putStock(kA, "B1", 1, 2);
  d->lines.setText("BSYY", "丢失");
  addLine(*d, kA, "1");
  EXPECT_EQ(d->lines.asString("BSYY"), "丢失");
  d->lines.setText("BSYY", "04");
  // B1 holds only 1, so 3 splits into 1 of B1 and 2 without a batch. With the kM line that makes
  // three lines, and both split lines carry the reason just entered by code.
  ASSERT_TRUE(d->setQuantityText("3"));
  ASSERT_EQ(d->lines.recordCount(), 3);
  const char* want[] = {"丢失", "变质", "变质"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d->lines.rowAt(i).asString("BSYY"), want[i]);
}

TEST_F(LossOverageTest, TypedBatchOfTheLossReadsItsRowAndIsIgnoredOnOtherGoods) {
  putStock(kA, "B1", 4, 8);
  putStock(kA, "B2", 5, 12.5);
  // Only B2 gets an expiry date, so finding it on the line proves that the row of the typed batch
  // was read.
  db().exec("update KC_KCDTB set BZQZ='2025-01-09 00:00:00' where PH='B2'");
  putStock(kM, "", 5, 16);
  auto d = open<LossDocument>("S1");
  addLine(*d, kA, "1");
  d->lines.setText("PH", "B2");
  EXPECT_EQ(d->lines.asString("PH"), "B2");
  EXPECT_EQ(d->lines.asDateTime("BZQZ").date(), QDate(2025, 1, 9));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.5);
  d->lines.setText("PH", "NONE' or 'a'='a");  // no such batch: the goods' JJ
  EXPECT_EQ(d->lines.asString("PH"), "NONE' or 'a'='a");
  // The date taken over from B2 must not stay behind on a batch that has no row.
  EXPECT_TRUE(d->lines.isNull("BZQZ"));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.1);
  addLine(*d, kM, "1");
  d->lines.setText("PH", "B1");
  // kM is not kept by batch, so the typed text is dropped.
  EXPECT_TRUE(d->lines.asString("PH").isEmpty());
}

TEST_F(LossOverageTest, OverageProposesANewBatchAndCreatesItsRowOnce) {
  auto d = open<OverageDocument>("Y1");
  ASSERT_TRUE(d->AddSP(kA, 1));  // no stock needed
  EXPECT_EQ(d->lines.asString("PH"), TodayText());
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.1);
  d->setQuantityText("3");
  d->lines.setText("JE", "7");
  d->lines.post();
  addLine(*d, kA, "2");
  d->lines.setText("DJ", "2.5");
  d->lines.post();
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 5);
  EXPECT_EQ(d->setQuantityText("10"), true);  // stored as typed, never split
  EXPECT_EQ(d->lines.recordCount(), 2);
  // Back to 2 before the audit, so the lines hold 3 for 7 and 2 for 5.
  d->setQuantityText("2");
  ASSERT_TRUE(d->audit());
  const std::optional<StockRow> r = row(kA, TodayText());
  ASSERT_TRUE(r.has_value());
  // Both lines carry today's batch and add up in one row: 3 + 2 = 5, 7 + 5 = 12, cost 12 / 5 =
  // 2.4.
  EXPECT_DOUBLE_EQ(r->KCSL, 5);
  EXPECT_DOUBLE_EQ(r->KCJE, 12);
  EXPECT_DOUBLE_EQ(r->CBJJ, 2.4);
  EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where SPBM=?", {kA}).toInt(), 1);

  // Sold meanwhile: the un-audit would leave the batch negative and is refused.
  db().exec("update KC_KCDTB set KCSL=KCSL-4, KCJE=KCJE-9.6 where SPBM=?", {kA});
  EXPECT_FALSE(d->unaudit());
  EXPECT_EQ(texts().last(), "取消审核失败！原因：取消审核后，当前行商品的库存数量(1)将为负数！");
  EXPECT_DOUBLE_EQ(row(kA, TodayText())->KCSL, 1);
  // The refused un-audit leaves the document audited and the stock row as it was.
  EXPECT_EQ(db().scalar("select SH from BYD_ZB where ID='Y1'").toString(), "T");
}

TEST_F(LossOverageTest, OverageTypedBatchTakesAnExistingRowOrClearsTheDates) {
  putStock(kA, "B1", 4, 10);  // cost 2.5
  db().exec("update KC_KCDTB set BZQZ='2025-01-09 00:00:00' where PH='B1'");
  auto d = open<OverageDocument>("Y1");
  addLine(*d, kA, "1");
  d->lines.setText("PH", "B1");
  EXPECT_EQ(d->lines.asDateTime("BZQZ").date(), QDate(2025, 1, 9));
  // The existing row's cost, 10 / 4 = 2.5, replaces the purchase price 2.1, which returns once a
  // batch without a row is typed.
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.5);
  d->lines.setText("PH", "NEW");
  EXPECT_TRUE(d->lines.isNull("BZQZ"));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.1);
  // Without a warehouse the batch is not taken.
  d->header.setValue("CKBM", QString());
  // The refusal keeps the previous batch on the line. Goods can still be added below with the
  // warehouse empty, which the loss document refuses.
  d->lines.setText("PH", "B1");
  EXPECT_EQ(d->lines.asString("PH"), "NEW");
  EXPECT_EQ(texts().last(), "请先填写[仓库]！");
  // Any goods in use is offered, with or without stock; none: the warning.
  EXPECT_TRUE(d->AddSP(kM, 1));
  EXPECT_FALSE(d->AddSP("NOSUCH", 2));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
}

}  // namespace
