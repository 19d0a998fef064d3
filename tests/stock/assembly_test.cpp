// The assembly document without its window, on the demonstration account set: the
// product routine, the part lines built from the assembly definition over the
// warehouse's batches, the fee and cost totals, the checks before saving, the numbers,
// and audit and un-audit moving the product in and the parts out.
#include "core/app/DocNumbers.h"
#include "core/app/Pickers.h"
#include "stock/AssemblyDocument.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

class AssemblyTest : public test::StockDocTest {
 protected:
  static constexpr const char* kProduct = "0999ZZ01";   // 'A', shelf life 30, fee 1.50
  static constexpr const char* kProductN = "0999ZZ02";  // 'N', fee 0

  void SetUp() override {
    test::StockDocTest::SetUp();
    db().exec(
        "insert into BM_SP (BM,TM,MC,XHGG,SCCJ,LB,JLDW,BZQX,FY,JJ,CB_FLAG,QY_FLAG,JP) values "
        "('0999ZZ01','9990101','礼品篮','大号','本店','0101','个',30,1.5,0,'A','T','LPL'),"
        "('0999ZZ02','9990102','组合装','','本店','0101','套',0,0,0,'N','T','ZHZ')");
  }
  void TearDown() override {
    Pickers() = PickerSlots{};
    test::StockDocTest::TearDown();
  }
  void define(const QString& product, const QString& part, double perUnit) {
    db().exec(
        "insert into SP_ASS (SPBM,ASS_SPBM,ASS_NUM,SPMC,XHGG,SCCJ,FJTX,JLDW) "
        "select ?,BM,?,MC,XHGG,SCCJ,'',JLDW from BM_SP where BM=?",
        {product, perUnit, part});
  }
  std::unique_ptr<AssemblyDocument> open(const QString& id = "Z1") {
    auto d = std::make_unique<AssemblyDocument>(db());
    d->setQuestions(test::HookQuestions::instance());
    d->setQuestions(test::HookQuestions::instance());
    EXPECT_TRUE(d->load(id));
    return d;
  }
  struct Line {
    QString spbm, ph;
    double sl, dj, je;
  };
  void expectLines(const DataSet& lines, const std::vector<Line>& want) {
    ASSERT_EQ(lines.recordCount(), int(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      const DataRow r = lines.rowAt(int(i));
      EXPECT_EQ(r.asString("SPBM"), want[i].spbm);
      EXPECT_EQ(r.asString("PH"), want[i].ph);
      EXPECT_DOUBLE_EQ(r.asDouble("SL"), want[i].sl);
      EXPECT_DOUBLE_EQ(r.asDouble("DJ"), want[i].dj);
      EXPECT_DOUBLE_EQ(r.asDouble("JE"), want[i].je);
    }
  }
};

TEST_F(AssemblyTest, ChoosingTheProductTakesTodaysBatchTheFeeAndQuantityOne) {
  define(kProduct, kM, 2);
  auto d = open();
  EXPECT_EQ(d->header.asString("JBRBM"), "001");
  EXPECT_EQ(d->lines.recordCount(), 0);   // no line before a product
  ASSERT_TRUE(d->setProductText("LPL"));  // by pinyin
  EXPECT_EQ(d->header.asString("SPBM"), kProduct);
  EXPECT_EQ(d->header.asString("SPMC"), "礼品篮");
  EXPECT_EQ(d->header.asString("CB"), "A");
  EXPECT_EQ(d->header.asString("PH"), "20240306");
  EXPECT_EQ(d->header.asDateTime("SCRQ").date(), QDate(2024, 3, 6));
  EXPECT_EQ(d->header.asDateTime("BZQZ").date(), QDate(2024, 4, 5));
  EXPECT_DOUBLE_EQ(d->header.asDouble("ASS_FY"), 1.5);
  EXPECT_DOUBLE_EQ(d->header.asDouble("SL"), 1);
  EXPECT_DOUBLE_EQ(d->header.asDouble("FY"), 1.5);
  expectLines(d->lines, {{kM, "", 2, 3.2, 6.4}});  // no stock: the purchase price
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 7.9);
  // Batch goods take a typed batch; goods with a shelf life a typed expiry.
  ASSERT_TRUE(d->setProductBatchText("B7"));
  EXPECT_EQ(d->header.asString("PH"), "B7");
  ASSERT_TRUE(d->setProductExpiryText("2024-05-01"));
  EXPECT_EQ(d->header.asDateTime("BZQZ").date(), QDate(2024, 5, 1));
  EXPECT_EQ(d->header.asDateTime("SCRQ").date(), QDate(2024, 3, 6));  // kept

  // A product kept without stock clears the batch and dates.
  ASSERT_TRUE(d->setProductText(kProductN, true));
  EXPECT_EQ(d->header.asString("PH"), "");
  EXPECT_TRUE(d->header.isNull("BZQZ"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("FY"), 0);
  EXPECT_EQ(texts().last(), "该商品无组装信息！");
  EXPECT_EQ(d->lines.recordCount(), 0);
  EXPECT_FALSE(d->setProductBatchText("X1"));           // only batch goods take a batch
  EXPECT_FALSE(d->setProductExpiryText("2024-05-01"));  // and a shelf life an expiry
  EXPECT_TRUE(d->header.isNull("BZQZ"));

  // Nothing matches; no warehouse: nothing changes.
  EXPECT_FALSE(d->setProductText("nothing' or '1'='1"));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  d->header.setValue("CKBM", QString());
  EXPECT_FALSE(d->setProductText(kProduct, true));
  EXPECT_EQ(texts().last(), "请先填写[仓库]！");
  EXPECT_EQ(d->header.asString("SPBM"), kProductN);
}

// Each part's need (ASS_NUM x quantity) is taken from the warehouse's rows oldest first;
// what the stock does not cover is a line at the part's JJ without batch.
TEST_F(AssemblyTest, PartLinesTakeTheNeedFromTheOldestBatchesThenThePurchasePrice) {
  const struct {
    const char* name;
    const char* part;
    double perUnit, quantity;
    std::vector<std::tuple<const char*, double, double>> stock;  // batch, KCSL, KCJE
    std::vector<Line> lines;
  } cases[] = {
      {"two batches cover 6",
       kA,
       3,
       2,
       {{"b1", 4, 8}, {"b2", 5, 12.5}},
       {{kA, "b1", 4, 2, 8}, {kA, "b2", 2, 2.5, 5}}},
      {"only 4 in stock", kA, 3, 2, {{"b1", 4, 8}}, {{kA, "b1", 4, 2, 8}, {kA, "", 2, 2.1, 4.2}}},
      {"'M' part with 1 of 3", kM, 3, 1, {{"", 1, 3}}, {{kM, "", 1, 3, 3}, {kM, "", 2, 3.2, 6.4}}},
      {"'N' part at its price", kN, 2, 3, {}, {{kN, "", 6, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("delete from SP_ASS");
    db().exec("delete from KC_KCDTB");
    define(kProduct, c.part, c.perUnit);
    for (const auto& [ph, sl, je] : c.stock) putStock(c.part, ph, sl, je);
    auto d = open();
    ASSERT_TRUE(d->setProductText(kProduct, true));
    ASSERT_TRUE(d->setProductQuantityText(ShortestDecimalText(c.quantity)));
    expectLines(d->lines, c.lines);
    for (int i = 0; i < d->lines.recordCount(); ++i)
      EXPECT_EQ(d->lines.rowAt(i).asString("SPMC"), d->lines.rowAt(0).asString("SPMC"));
  }
}

TEST_F(AssemblyTest, FeeFollowsTheQuantityAndTheCostIsFeePlusParts) {
  Pub_DJ_XSW = 3;
  define(kProduct, kN, 1);
  auto d = open();
  ASSERT_TRUE(d->setProductText(kProduct, true));
  ASSERT_TRUE(d->setProductQuantityText("3"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("FY"), 4.5);
  // The part's amount typed over: the totals follow.
  QString error;
  ASSERT_TRUE(d->lines.setText("JE", "10", &error)) << error.toStdString();
  d->lines.post();
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 14.5);
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 4.833);
  // A typed fee stays and the cost follows it.
  ASSERT_TRUE(d->setFeeText("2"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 12);
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 4);
  // A new quantity sets the fee again and rebuilds the lines (the typed amount is gone).
  ASSERT_TRUE(d->setProductQuantityText("2"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("FY"), 3);
  expectLines(d->lines, {{kN, "", 2, 0, 0}});
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 3);
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 1.5);
}

TEST_F(AssemblyTest, HeaderChecksStopTheSaveInTheirOrder) {
  define(kProduct, kM, 1);
  const struct {
    const char* field;
    QVariant value;
    const char* message;
  } cases[] = {
      {"CKBM", QString(), "还没有填写[仓库]呢！"},
      {"JBRBM", QString(), "还没有填写[经办人]呢！"},
      {"SPBM", QString(), "还没有填写[组装商品]呢！"},
      {"PH", QString(), "还没有填写[批号]呢！"},
      {"SL", 0, "[组装数量]不正错！"},
      {"SL", -1, "[组装数量]不正错！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto d = open(QStringLiteral("Z-") + QString::fromLatin1(c.field));
    ASSERT_TRUE(d->setProductText(kProduct, true));
    d->header.setValue(QString::fromLatin1(c.field), c.value);
    EXPECT_FALSE(d->SaveDJ(true));
    EXPECT_EQ(texts().last(), QString::fromUtf8(c.message));
  }
  EXPECT_EQ(db().scalar("select count(*) from ASS_ZB").toInt(), 0);
}

TEST_F(AssemblyTest, QuantityZeroRebuildsZeroLinesAndIsRefused) {
  define(kProduct, kA, 3);
  putStock(kA, "b1", 4, 8);
  auto d = open();
  ASSERT_TRUE(d->setProductText(kProduct, true));
  ASSERT_TRUE(d->setProductQuantityText("0"));
  expectLines(d->lines, {{kA, "b1", 0, 2, 0}});
  EXPECT_DOUBLE_EQ(d->header.asDouble("FY"), 0);
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "[组装数量]不正错！");
}

TEST_F(AssemblyTest, LineChecksNameTheBatchAndTheEmptyDocument) {
  define(kProduct, kA, 3);
  putStock(kA, "b1", 4, 8);
  auto d = open();
  ASSERT_TRUE(d->setProductText(kProduct, true));
  ASSERT_TRUE(d->setProductQuantityText("2"));  // 4 of b1, 2 without batch
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "当前行的[批号]还没有填写呢！");
  EXPECT_EQ(d->lines.currentRow(), 1);
  while (!d->lines.isEmpty()) d->deleteCurrentLine();
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 3);  // the fee alone
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "还没有填写组装商品明细呢！");
  EXPECT_EQ(db().scalar("select count(*) from ASS_ZB").toInt(), 0);
}

TEST_F(AssemblyTest, PartsByHandComeFromTheWarehouseStock) {
  putStock(kA, "b1", 4, 8);
  putStock(kA, "b2", 5, 12.5);
  auto d = open();
  d->codebarEnter(kA);
  expectLines(d->lines, {{kA, "b1", 1, 2, 2}});
  // A typed quantity of batch goods is split over the batches.
  d->codebarEnter("+6");
  expectLines(d->lines, {{kA, "b1", 4, 2, 8}, {kA, "b2", 2, 2.5, 5}});
  // A goods kept without stock is offered; one without stock that keeps it is not.
  d->codebarEnter(kN);
  EXPECT_EQ(d->lines.recordCount(), 3);
  d->codebarEnter(kM);
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  d->codebarEnter("x' or 'a'='a");
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  EXPECT_EQ(d->lines.recordCount(), 3);
  // A typed batch reads its row; an unknown one the purchase price and no dates.
  d->lines.first();
  ASSERT_TRUE(d->setBatchText("b2"));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.5);
  ASSERT_TRUE(d->setBatchText("zz' --"));
  EXPECT_EQ(d->lines.asString("PH"), "zz' --");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.1);
}

TEST_F(AssemblyTest, AWarehouseChangeTakesThePartsAgainFromTheNewWarehouse) {
  define(kProduct, kA, 1);
  putStock(kA, "b1", 4, 8);
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('02',?,'w2',9,27,3)", {kA});
  auto d = open();
  ASSERT_TRUE(d->setProductText(kProduct, true));
  expectLines(d->lines, {{kA, "b1", 1, 2, 2}});
  d->setWarehouse("02");
  expectLines(d->lines, {{kA, "w2", 1, 3, 3}});
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 4.5);
}

TEST_F(AssemblyTest, AuditPutsTheProductInAndTakesThePartsOutUnauditReverses) {
  define(kProduct, kA, 2);
  define(kProduct, kN, 1);
  putStock(kA, "b1", 10, 20);
  auto d = open();
  ASSERT_TRUE(d->setProductText(kProduct, true));
  ASSERT_TRUE(d->setProductQuantityText("3"));  // 6 of b1 at 2, 3 of N at 0; fee 4.50
  ASSERT_TRUE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过成功！");
  EXPECT_TRUE(d->isAudited());
  std::optional<StockRow> product = row(kProduct, "20240306");
  ASSERT_TRUE(product);
  EXPECT_DOUBLE_EQ(product->KCSL, 3);
  EXPECT_DOUBLE_EQ(product->KCJE, 16.5);
  EXPECT_DOUBLE_EQ(product->CBJJ, 5.5);
  EXPECT_TRUE(product->SCRQ.toString().startsWith("2024-03-06"));
  EXPECT_TRUE(product->BZQZ.toString().startsWith("2024-04-05"));
  EXPECT_DOUBLE_EQ(row(kA, "b1")->KCSL, 4);
  EXPECT_DOUBLE_EQ(row(kA, "b1")->KCJE, 8);
  EXPECT_FALSE(row(kN, ""));  // kept without stock
  EXPECT_EQ(db().scalar("select SHR from ASS_ZB where ID='Z1'").toString(), "张三");

  ASSERT_TRUE(d->unaudit());
  EXPECT_EQ(texts().last(), "取消审核成功！");
  EXPECT_DOUBLE_EQ(row(kProduct, "20240306")->KCSL, 0);
  EXPECT_DOUBLE_EQ(row(kA, "b1")->KCSL, 10);
  EXPECT_DOUBLE_EQ(row(kA, "b1")->KCJE, 20);
  // The product's row keeps its dates when it is posted again.
  db().exec("update KC_KCDTB set SCRQ='2024-01-01', BZQZ='2024-01-31' where SPBM=?", {kProduct});
  ASSERT_TRUE(d->audit());
  EXPECT_TRUE(row(kProduct, "20240306")->BZQZ.toString().startsWith("2024-01-31"));
}

TEST_F(AssemblyTest, NegativeStockNamesThePartOnAuditAndTheProductOnUnaudit) {
  define(kProductN, kM, 3);
  putStock(kM, "", 1, 3);
  auto d = open();
  ASSERT_TRUE(d->setProductText(kProductN, true));
  expectLines(d->lines, {{kM, "", 1, 3, 3}, {kM, "", 2, 3.2, 6.4}});
  EXPECT_FALSE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过失败！原因：审核通过后，当前行商品的库存数量(1)将为负数！");
  EXPECT_EQ(d->lines.currentRow(), 1);
  EXPECT_FALSE(d->isAudited());
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 1);
  EXPECT_FALSE(row(kProductN, ""));

  // With stock enough the 'N' product is still posted into a row; sold out meanwhile,
  // its un-audit is refused and nothing changes.
  db().exec("update KC_KCDTB set KCSL=3, KCJE=9 where SPBM=?", {kM});
  ASSERT_TRUE(d->audit());
  ASSERT_TRUE(row(kProductN, ""));
  EXPECT_DOUBLE_EQ(row(kProductN, "")->KCSL, 1);
  db().exec("update KC_KCDTB set KCSL=0, KCJE=0 where SPBM=?", {kProductN});
  EXPECT_FALSE(d->unaudit());
  EXPECT_EQ(texts().last(), "取消审核失败！原因：取消审核后，组装商品的库存数量(0)将为负数！");
  EXPECT_TRUE(d->isAudited());
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 0);
}

TEST_F(AssemblyTest, NumbersAreTakenAndRecordedUnderZZD) {
  define(kProduct, kN, 1);
  auto d = std::make_unique<AssemblyDocument>(db());
  d->setQuestions(test::HookQuestions::instance());
  const QString id = d->newDocument();
  EXPECT_EQ(id, "240306001010001");
  ASSERT_TRUE(d->setProductText(kProduct, true));
  ASSERT_TRUE(d->SaveDJ(true));
  EXPECT_EQ(db().scalar("select LSH from GG_LSH where YGBM='001' and DJLX='ZZD'").toInt(), 1);
  EXPECT_FALSE(db().scalar("select LSH from GG_LSH where DJLX='ASS'").isValid());
  // Saved again after a new quantity: the rebuilt lines replace the stored ones.
  ASSERT_TRUE(d->setProductQuantityText("2"));
  ASSERT_TRUE(d->SaveDJ(true));
  EXPECT_DOUBLE_EQ(db().scalar("select SL from ASS_ZB where ID=?", {id}).toDouble(), 2);
  EXPECT_DOUBLE_EQ(db().scalar("select FY from ASS_ZB where ID=?", {id}).toDouble(), 3);
  EXPECT_EQ(db().scalar("select count(*) from ASS_MX where ID=?", {id}).toInt(), 1);
  EXPECT_DOUBLE_EQ(db().scalar("select SL from ASS_MX where ID=?", {id}).toDouble(), 2);
  // The next number skips one an assembly document already holds.
  db().exec("insert into ASS_ZB (ID,SH) values ('240306001010002','F')");
  EXPECT_EQ(NewDocNumber("ZZD"), "240306001010003");
  EXPECT_EQ(db().scalar("select ZY from ASS_ZB where ID=?", {id}).toString().isEmpty(), false);
}

TEST_F(AssemblyTest, PrintVariableSpeaksOfTheProduct) {
  auto d = open();
  ASSERT_TRUE(d->setProductText(kProduct, true));
  EXPECT_EQ(d->productReportText(),
            "商品编码：0999ZZ01；商品名称：礼品篮；型号规格：大号；厂家产地：本店；批号：    "
            "20240306；组装数量：1");
}

}  // namespace
