// The split at the counter without its window, on the demonstration account set: a pack
// of the sale's store split into its pieces, the audit handing the first piece back to the
// sale, the un-audit handing nothing back, the checks, the guarded posting and the delete.
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "documents/SplitDocument.h"
#include "documents/StockPosting.h"
#include "sales/CounterDemoStock.h"
#include "sales/CounterSplit.h"
#include "sales/SalesDocument.h"
#include "tests/sales/SalesFixture.h"
#include "tests/sales/SplitFixture.h"

using namespace jxc;

namespace {

class CounterSplitTest : public test::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    addGoods("P1", "香烟(条)", "M", 45);
    addGoods("S1", "香烟(包)", "M", 2);
  }
  void TearDown() override {
    Pub_JSFS.clear();
    Pub_DEFAULT_KH.clear();
    Pickers() = PickerSlots{};
    SalesTest::TearDown();
  }
  void addGoods(const char* code, const char* name, const char* method, double jj) {
    test::AddSplitGoods(db(), code, name, method, jj);
  }
  void define(const char* source, const char* piece, double perUnit, double share) {
    test::DefineSplit(db(), source, piece, perUnit, share);
  }
  std::unique_ptr<CounterSplit> open(const QString& id) {
    auto d = std::make_unique<CounterSplit>(db());
    d->setQuestions(test::HookQuestions::instance());
    d->setStore(QStringLiteral("01"), QStringLiteral("总仓"));
    EXPECT_TRUE(d->load(id));
    return d;
  }
  QString stored(const QString& id, const char* field) {
    return db()
        .scalar(QStringLiteral("select %1 from CLD_ZB where ID=?").arg(QLatin1String(field)), {id})
        .toString();
  }
};

TEST_F(CounterSplitTest, APackSplitsIntoItsPiecesAndTheSaleTakesOnePiece) {
  define("P1", "S1", 20, 100);
  putStock("P1", "", 2, 100);  // a pack costs 50
  Pub_JSFS = QStringLiteral("1");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  SalesDocument sale(SalesKind::Sale, db());
  sale.setQuestions(test::HookQuestions::instance());
  ASSERT_TRUE(sale.load(QStringLiteral("XS1")));
  ASSERT_TRUE(sale.FillSP(QStringLiteral("P1"), 1));  // the pack on the sale line

  auto d = open("CL1");
  EXPECT_EQ(d->header.asString("CKBM"), "01");
  EXPECT_EQ(d->header.asString("JBRMC"), "张三");
  ASSERT_TRUE(d->split().takeSource(sale.lines.asString("SPBM"), true));
  ASSERT_EQ(d->lines.recordCount(), 1);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 20);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 2.5);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 50);
  ASSERT_TRUE(d->Pass(1));
  EXPECT_EQ(texts().last(), "审核通过成功！");
  EXPECT_DOUBLE_EQ(row("P1", "")->KCSL, 1);
  EXPECT_DOUBLE_EQ(row("P1", "")->KCJE, 50);
  EXPECT_DOUBLE_EQ(row("S1", "")->KCSL, 20);
  EXPECT_DOUBLE_EQ(row("S1", "")->KCJE, 50);
  EXPECT_DOUBLE_EQ(row("S1", "")->CBJJ, 2.5);
  EXPECT_EQ(stored("CL1", "SH"), "T");
  EXPECT_EQ(d->splitGoods(), "P1");
  EXPECT_EQ(d->pieceGoods(), "S1");
  EXPECT_EQ(d->pieceBatch(), "");
  // The sale line that held the pack now holds one piece.
  sale.takeSplit(d->splitGoods(), d->pieceGoods(), d->pieceBatch());
  ASSERT_EQ(sale.lines.recordCount(), 1);
  EXPECT_EQ(sale.lines.asString("SPBM"), "S1");
  EXPECT_DOUBLE_EQ(sale.lines.asDouble("SL"), 1);

  // The un-audit returns the pieces to the pack and hands nothing back to the sale.
  ASSERT_TRUE(d->Pass(0));
  EXPECT_DOUBLE_EQ(row("P1", "")->KCSL, 2);
  EXPECT_DOUBLE_EQ(row("S1", "")->KCSL, 0);
  EXPECT_TRUE(d->splitGoods().isEmpty() && d->pieceGoods().isEmpty());
  EXPECT_EQ(stored("CL1", "SH"), "F");
}

TEST_F(CounterSplitTest, SharesTwoPacksAndTheRestOnTheFirstLine) {
  addGoods("S2", "单件乙", "M", 1);
  addGoods("S3", "单件丙", "M", 1);
  addGoods("PA", "批次条", "A", 12);
  define("P1", "S1", 1, 33.33);
  define("P1", "S2", 1, 33.33);
  define("P1", "S3", 1, 33.34);
  define("PA", "S1", 10, 100);
  putStock("P1", "", 1, 10);
  putStock("PA", "B1", 3, 30);  // 10 a pack
  putStock("PA", "B2", 3, 36);  // 12 a pack
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("P1", true));
  const double want[] = {3.34, 3.33, 3.33};
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(d->lines.rowAt(i).asDouble("JE"), want[i]);
  // Two packs entered before the batch: twice the pieces and the amount of two packs.
  auto a = open("CL2");
  ASSERT_TRUE(a->split().takeSource("PA", true));
  ASSERT_TRUE(a->split().setQuantityText("2"));
  ASSERT_TRUE(a->split().setBatchText("B2"));
  EXPECT_DOUBLE_EQ(a->header.asDouble("JE"), 24);
  EXPECT_DOUBLE_EQ(a->lines.asDouble("SL"), 20);
  EXPECT_DOUBLE_EQ(a->lines.asDouble("JE"), 24);
  EXPECT_DOUBLE_EQ(a->lines.asDouble("DJ"), 1.2);
  ASSERT_TRUE(a->Save(true));
  EXPECT_EQ(db().scalar("select SL from CLD_MX where ID='CL2'").toDouble(), 20);
}

TEST_F(CounterSplitTest, NoDefinitionNoStockOrABatchPieceWithoutBatchStopTheSplit) {
  addGoods("A9", "批次件", "A", 1);
  putStock("S1", "", 5, 10);  // S1 has no definition
  auto d = open("CL1");
  EXPECT_TRUE(d->split().takeSource("S1", true));
  EXPECT_EQ(texts().last(), "该商品无拆零信息！");
  EXPECT_TRUE(d->lines.isEmpty());
  EXPECT_FALSE(d->Save(true));
  EXPECT_EQ(texts().last(), "还没有填写拆零商品明细呢！");
  // Without stock in the store: not offered, or (negative stock allowed) no stock.
  define("P1", "A9", 10, 100);
  EXPECT_FALSE(d->split().takeSource("P1", true));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  Pub_ALLOW_FKC = true;
  EXPECT_TRUE(d->split().takeSource("P1", true));
  EXPECT_EQ(texts().last(), "该商品库存数量为零！");
  EXPECT_TRUE(d->lines.isEmpty());
  // A batch piece under a source without batch has no batch: the line check refuses it.
  Pub_ALLOW_FKC = false;
  putStock("P1", "", 1, 40);
  ASSERT_TRUE(d->split().takeSource("P1", true));
  EXPECT_EQ(d->lines.asString("PH"), "");
  EXPECT_FALSE(d->Save(true));
  EXPECT_EQ(texts().last(), "当前行的[批号]还没有填写呢！");
  EXPECT_FALSE(d->Pass(1));
  EXPECT_EQ(db().scalar("select count(*) from CLD_ZB").toInt(), 0);
  EXPECT_TRUE(d->splitGoods().isEmpty());
}

TEST_F(CounterSplitTest, TwoWindowsCannotPostOneSplitTwiceAndAnAuditedSplitStays) {
  define("P1", "S1", 20, 100);
  putStock("P1", "", 3, 150);
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("P1", true));
  ASSERT_TRUE(d->Save(true));
  auto other = open("CL1");
  ASSERT_TRUE(d->Pass(1));
  EXPECT_FALSE(other->Pass(1));
  EXPECT_TRUE(texts().last().startsWith("保存失败！原因："));
  EXPECT_DOUBLE_EQ(row("P1", "")->KCSL, 2);
  EXPECT_DOUBLE_EQ(row("S1", "")->KCSL, 20);
  EXPECT_TRUE(other->pieceGoods().isEmpty());
  // The other window still shows it unaudited: its delete is refused by the stored state.
  EXPECT_FALSE(other->remove());
  EXPECT_EQ(texts().last(), "该单已审核通过，不能删除！");
  EXPECT_EQ(db().scalar("select count(*) from CLD_MX where ID='CL1'").toInt(), 1);
  // An audited split is not deleted; an unaudited one goes with its lines.
  EXPECT_FALSE(d->remove());
  EXPECT_EQ(texts().last(), "该单已审核通过，不能删除！");
  ASSERT_TRUE(d->Pass(0));
  ASSERT_TRUE(d->load("CL1"));
  ASSERT_TRUE(d->remove());
  EXPECT_EQ(texts().last(), "删除成功！");
  EXPECT_EQ(db().scalar("select count(*) from CLD_MX where ID='CL1'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from CLD_ZB where ID='CL1'").toInt(), 0);
}

TEST_F(CounterSplitTest, TheDemoSetHasAPackToSplit) {
  QString error;
  ASSERT_TRUE(PostDemoOpeningStock(db(), &error)) << error.toStdString();
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("01010003", true));
  ASSERT_EQ(d->lines.recordCount(), 1);
  EXPECT_EQ(d->lines.asString("SPBM"), "01010004");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 24);
}

}  // namespace

namespace {

// The demo set's batches are in the system's own batch form (the date as "yyyymmdd"), so
// oldest first takes the demo batches before a batch received today.
TEST_F(CounterSplitTest, DemoBatchesAreOlderThanABatchReceivedToday) {
  QString error;
  ASSERT_TRUE(PostDemoOpeningStock(db(), &error)) << error.toStdString();
  const QueryResult r =
      db().query("select distinct PH from KC_KCDTB where SPBM=? and CKBM='01' order by PH", {kA});
  QStringList batches;
  for (const QVariantList& row : r.rows) batches << row[0].toString();
  EXPECT_EQ(batches, (QStringList{"20240101", "20240201"}));
  const QDate today = Pub_Today;
  Pub_Today = QDate(2026, 12, 27);
  putStock(kA, TodayText(), 10, 21);
  Pub_Today = today;
  const std::vector<BatchPortion> p = AllocateBatches(db(), "01", kA, 35, QString());
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].PH, "20240101");
  EXPECT_EQ(p[0].SL, 30);
  EXPECT_EQ(p[1].PH, "20240201");
  EXPECT_EQ(p[1].SL, 5);
}

}  // namespace
