// The split document without its window, on the demonstration account set: the source
// goods and its stock, the lines from the split definition with their cost shares, the
// rest kept on one line, the quantity and batch of the source, the checks, and audit and
// un-audit moving the source out and the pieces in.
#include "core/app/Pickers.h"
#include "documents/SplitStockDocument.h"
#include "tests/sales/SplitFixture.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

// Fixture shared by the split tests. The inherited stock fixture supplies the database, the
// answers to questions, the collected message texts and the stock row lookup; the helpers here add
// goods, definitions and stock and compare generated lines.
class SplitDocTest : public test::StockDocTest {
 protected:
  // The last number is the purchase price, which serves as cost only when no stock cost is found.
  // C1 has 8 here while the tests stock it at other costs, so a result shows which price was used.
  void SetUp() override {
    test::StockDocTest::SetUp();
    addGoods("C1", "整箱", "M", 8);
    addGoods("X1", "单件甲", "M", 0.4);
    addGoods("Y1", "单件乙", "M", 0.7);
  }
  // The picker slots are global, so a lambda set by one test must be cleared before the next one
  // runs.
  void TearDown() override {
    Pickers() = PickerSlots{};
    test::StockDocTest::TearDown();
  }
  void addGoods(const char* code, const char* name, const char* method, double jj) {
    test::AddSplitGoods(db(), code, name, method, jj);
  }
  // perUnit is the count of pieces from one source unit, and share is the percentage of the source
  // amount that the piece carries.
  void define(const char* source, const char* piece, double perUnit, double share) {
    test::DefineSplit(db(), source, piece, perUnit, share);
  }
  // Writes a stock row directly, without a document. The unit cost is derived from amount and
  // quantity, so qty must not be 0; 50 for 5 gives 10.00. Without a date in made, SCRQ is stored
  // as null.
  void stockIn(const char* wh, const QString& goods, const QString& batch, double qty,
               double amount, const QString& made = QString()) {
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ,SCRQ) values (?,?,?,?,?,?,?)",
              {QString::fromLatin1(wh), goods, batch, qty, amount, RoundTo(2, amount / qty),
               made.isEmpty() ? QVariant() : QVariant(made)});
  }
  // Loading an id that is not stored yet starts a new split. The question hook is set before load,
  // so a question asked while loading reaches it too. A failed load is reported, but the document
  // is still returned.
  std::unique_ptr<SplitStockDocument> open(const QString& id) {
    auto d = std::make_unique<SplitStockDocument>(db());
    d->setQuestions(test::HookQuestions::instance());
    EXPECT_TRUE(d->load(id));
    return d;
  }
  struct Line {
    QString goods;
    double sl, dj, je;
  };
  // Reads rows by index instead of moving the current row, because the current row decides which
  // line takes the rounding rest.
  static std::vector<Line> linesOf(const DataSet& lines) {
    std::vector<Line> out;
    for (int i = 0; i < lines.recordCount(); ++i) {
      const DataRow r = lines.rowAt(i);
      out.push_back({r.asString("SPBM"), r.asDouble("SL"), r.asDouble("DJ"), r.asDouble("JE")});
    }
    return out;
  }
  // The sum is rounded to cents so that floating point drift does not spoil an exact comparison
  // with the header amount.
  static double lineTotal(const DataSet& lines) {
    double s = 0;
    for (const Line& l : linesOf(lines)) s += l.je;
    return RoundTo(2, s);
  }
  // Compares in order, so the sequence of the lines is checked as well as their values.
  void expectLines(const DataSet& lines, const std::vector<Line>& want) {
    const std::vector<Line> got = linesOf(lines);
    // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].goods, want[i].goods);
      EXPECT_DOUBLE_EQ(got[i].sl, want[i].sl);
      EXPECT_DOUBLE_EQ(got[i].dj, want[i].dj);
      EXPECT_DOUBLE_EQ(got[i].je, want[i].je);
    }
  }
};

TEST_F(SplitDocTest, SourceGeneratesLinesByCountsAndSharesAndTheQuantityRescalesThem) {
  define("C1", "X1", 12, 60);
  define("C1", "Y1", 6, 40);
  stockIn("01", "C1", "", 5, 50);  // cost 10.00
  auto d = open("CL1");
  EXPECT_EQ(d->header.asString("JBRBM"), "001");
  EXPECT_TRUE(d->lines.isEmpty());  // no line before a source
  ASSERT_TRUE(d->split().takeSource("C1", false));
  EXPECT_EQ(d->header.asString("SPMC"), "整箱");
  EXPECT_EQ(d->header.asString("CB"), "M");
  EXPECT_DOUBLE_EQ(d->header.asDouble("SL"), 1);
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 10);
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 10);
  // The steps run one after another on the same document, and the null entry stands for the state
  // right after the source is taken. For one unit at 10, X1 gets 60% = 6 over 12 pieces = 0.50,
  // and Y1 gets 4 over 6 = 0.67 after rounding.
  const struct {
    const char* typed;
    double je;
    std::vector<Line> lines;
  } steps[] = {
      {nullptr, 10, {{"X1", 12, 0.5, 6}, {"Y1", 6, 0.67, 4}}},
      {"3", 30, {{"X1", 36, 0.5, 18}, {"Y1", 18, 0.67, 12}}},
      {"0.5", 5, {{"X1", 6, 0.5, 3}, {"Y1", 3, 0.67, 2}}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.typed ? s.typed : "source");
    if (s.typed) {
      ASSERT_TRUE(d->split().setQuantityText(s.typed));
    }
    EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), s.je);
    expectLines(d->lines, s.lines);
    EXPECT_EQ(d->lines.rowAt(0).asString("ID"), "CL1");
    EXPECT_EQ(d->lines.rowAt(1).asString("XH"), "2");
  }
  // Quantities not above 0 and bad text are refused and change nothing.
  for (const char* bad : {"0", "-1", "abc"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(d->split().setQuantityText(bad));
    // 0.5 is the last accepted quantity from the steps above, so a refused text must leave it in
    // place.
    EXPECT_DOUBLE_EQ(d->header.asDouble("SL"), 0.5);
  }
  // Searched in the whole list, because the last refused text, abc, need not give this same
  // message.
  EXPECT_TRUE(texts().contains("拆零数量必须大于零！"));
  ASSERT_TRUE(d->SaveDJ(true));
  EXPECT_EQ(db().scalar("select count(*) from CLD_MX where ID='CL1'").toInt(), 2);
  EXPECT_EQ(db().scalar("select ZY from CLD_ZB where ID='CL1'").toString(), "拆零[整箱]");
  // The stored totals: the pieces' quantity and the source amount.
  EXPECT_DOUBLE_EQ(db().scalar("select ZSL from CLD_ZB where ID='CL1'").toDouble(), 9);
  // With the quantity at 0.5 the pieces are 6 + 3 = 9, and the amount is 0.5 x 10 = 5.
  EXPECT_DOUBLE_EQ(db().scalar("select ZJE from CLD_ZB where ID='CL1'").toDouble(), 5);
}

TEST_F(SplitDocTest, TheRestOfUnevenSharesStaysOnTheCurrentLineSoLinesTotalTheHeader) {
  addGoods("Z1", "单件丙", "M", 0.5);
  define("C1", "X1", 1, 33.33);
  define("C1", "Y1", 1, 33.33);
  define("C1", "Z1", 1, 33.34);
  stockIn("01", "C1", "", 3, 30);
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("C1", true));
  // 3.33 three times lacks 0.01: the first line takes it.
  expectLines(d->lines, {{"X1", 1, 3.33, 3.34}, {"Y1", 1, 3.33, 3.33}, {"Z1", 1, 3.33, 3.33}});
  // These quantities leave different rests. 7 gives 23.33 + 23.33 + 23.34 = 70.00 and no rest, 1.3
  // gives 3 x 4.33 = 12.99 against 13.00, and 2.9 gives 3 x 9.67 = 29.01 against 29.00, so the
  // first line has to give up a cent.
  for (const char* q : {"7", "1.3", "2.9"}) {
    SCOPED_TRACE(q);
    ASSERT_TRUE(d->split().setQuantityText(q));
    EXPECT_DOUBLE_EQ(lineTotal(d->lines), d->header.asDouble("JE"));
    // Rescaling must not move the current row, or the rest would land on another line.
    EXPECT_EQ(d->lines.currentRow(), 0);
  }
  // A typed unit cost stays as typed; the line's amount returns to the one keeping the total.
  d->lines.setCurrentRow(1);
  const double je = d->lines.asDouble("JE");
  // The edit takes effect on the amount at post, so the checks come after it. 5.55 times 2.9 would
  // be 16.10, but the amount is the header total less the other lines.
  ASSERT_TRUE(d->lines.setText("DJ", "5.55"));
  d->lines.post();
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 5.55);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), je);
  // A typed amount is taken back on that line as well.
  ASSERT_TRUE(d->lines.setText("JE", "1"));
  d->lines.post();
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), je);
  EXPECT_DOUBLE_EQ(lineTotal(d->lines), d->header.asDouble("JE"));
}

TEST_F(SplitDocTest, RemovingALineKeepsTheTotalSoTheAuditMovesEqualValue) {
  define("C1", "X1", 12, 60);
  define("C1", "Y1", 6, 40);
  stockIn("01", "C1", "", 5, 50);
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("C1", true));
  d->lines.setCurrentRow(1);
  // Deleting asks first. The refused round shows that No leaves both lines, and the same row is
  // then deleted with Yes.
  answer = MsgAnswer::No;
  EXPECT_FALSE(d->split().deleteLine());
  EXPECT_EQ(d->lines.recordCount(), 2);
  answer = MsgAnswer::Yes;
  ASSERT_TRUE(d->split().deleteLine());
  EXPECT_EQ(texts().last(), "删除当前记录吗？");
  // The remaining line takes over the 4 of the deleted one, so its amount is 10 while its unit
  // cost stays 0.5. Amount and quantity times cost may therefore differ.
  expectLines(d->lines, {{"X1", 12, 0.5, 10}});
  // Nothing is added by the user.
  d->lines.append();
  EXPECT_EQ(d->lines.recordCount(), 1);
  ASSERT_TRUE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过成功！");
  // The source loses 10 of its 50 and X1 gains the same 10, so the total stock value is unchanged.
  EXPECT_DOUBLE_EQ(row("C1", "")->KCJE, 40);
  EXPECT_DOUBLE_EQ(row("X1", "")->KCJE, 10);
  EXPECT_DOUBLE_EQ(row("X1", "")->KCSL, 12);
  // An audited split keeps its lines.
  d->lines.first();
  EXPECT_FALSE(d->split().deleteLine());
  EXPECT_EQ(d->lines.recordCount(), 1);
}

TEST_F(SplitDocTest, AuditTakesTheSourceOutAndPutsEveryPieceInAndUnauditReverses) {
  addGoods("N1", "服务件", "N", 0);
  addGoods("A1", "批次件", "A", 1);
  addGoods("CA", "批次箱", "A", 20);
  define("CA", "X1", 10, 50);
  define("CA", "N1", 1, 10);
  define("CA", "A1", 2, 40);
  stockIn("01", "CA", "B2", 4, 100, "2024-02-01 00:00:00");
  // Inserted after B2 but dated earlier, so the choice of B1 below depends on the date and not on
  // the order of insertion.
  stockIn("01", "CA", "B1", 2, 40, "2024-01-01 00:00:00");  // the oldest batch, cost 20
  stockIn("01", "X1", "", 10, 5, "2023-05-05 00:00:00");
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("CA", true));
  EXPECT_EQ(d->header.asString("PH"), "B1");
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 20);
  // The piece kept by batch inherits the source batch (the definition in code order).
  ASSERT_EQ(d->lines.recordCount(), 3);
  EXPECT_EQ(d->lines.rowAt(0).asString("SPBM"), "A1");
  EXPECT_EQ(d->lines.rowAt(0).asString("PH"), "B1");
  // The lines are A1, N1, X1. X1 is not kept by batch, so its batch stays empty although the
  // source has one.
  EXPECT_EQ(d->lines.rowAt(2).asString("PH"), "");
  // Two units at 20 make 40 to share: X1 gets 20 pieces for 20, N1 gets 2 for 4, and A1 gets 4 for
  // 16. The stock checks after the audit use these figures.
  ASSERT_TRUE(d->split().setQuantityText("2"));
  ASSERT_TRUE(d->audit());
  // Source out of its batch, keeping its dates; every piece in, the 'N' one too.
  EXPECT_DOUBLE_EQ(row("CA", "B1")->KCSL, 0);
  EXPECT_DOUBLE_EQ(row("CA", "B1")->KCJE, 0);
  EXPECT_EQ(row("CA", "B1")->SCRQ.toString().left(10), "2024-01-01");
  // The existing row of 10 pieces worth 5 is added to: 10 + 20 = 30 and 5 + 20 = 25. Its own
  // earlier date is kept.
  EXPECT_DOUBLE_EQ(row("X1", "")->KCSL, 30);
  EXPECT_DOUBLE_EQ(row("X1", "")->KCJE, 25);
  EXPECT_EQ(row("X1", "")->SCRQ.toString().left(10), "2023-05-05");
  // N1 had no stock row before, so the audit has to create it. The ASSERT stops the test before a
  // missing row is read.
  ASSERT_TRUE(row("N1", ""));
  EXPECT_DOUBLE_EQ(row("N1", "")->KCSL, 2);
  EXPECT_DOUBLE_EQ(row("N1", "")->KCJE, 4);
  EXPECT_DOUBLE_EQ(row("A1", "B1")->KCSL, 4);
  EXPECT_DOUBLE_EQ(row("A1", "B1")->KCJE, 16);
  EXPECT_EQ(db().scalar("select SH from CLD_ZB where ID='CL1'").toString(), "T");
  // An audited document cannot be deleted; its stock movement has to be reversed first.
  EXPECT_FALSE(d->deleteDocument());
  ASSERT_TRUE(d->unaudit());
  EXPECT_EQ(texts().last(), "取消审核成功！");
  EXPECT_DOUBLE_EQ(row("CA", "B1")->KCSL, 2);
  EXPECT_DOUBLE_EQ(row("CA", "B1")->KCJE, 40);
  EXPECT_DOUBLE_EQ(row("X1", "")->KCSL, 10);
  EXPECT_DOUBLE_EQ(row("X1", "")->KCJE, 5);
  // The row created by the audit remains after the reversal, with quantity 0.
  EXPECT_DOUBLE_EQ(row("N1", "")->KCSL, 0);
  EXPECT_EQ(db().scalar("select SH from CLD_ZB where ID='CL1'").toString(), "F");
}

TEST_F(SplitDocTest, NegativeStockNamesTheSourceOnAuditAndThePieceOnUnaudit) {
  define("C1", "X1", 12, 100);
  stockIn("01", "C1", "", 2, 20);
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("C1", true));
  ASSERT_TRUE(d->split().setQuantityText("3"));
  EXPECT_FALSE(d->audit());
  // The number in the message is the stock on hand, 2, and not the shortage that taking out 3
  // would cause.
  EXPECT_EQ(texts().last(), "审核通过失败！原因：审核通过后，拆零商品的库存数量(2)将为负数！");
  EXPECT_DOUBLE_EQ(row("C1", "")->KCSL, 2);
  EXPECT_FALSE(row("X1", ""));  // rolled back whole
  EXPECT_EQ(db().scalar("select SH from CLD_ZB where ID='CL1'").toString(), "F");
  ASSERT_TRUE(d->split().setQuantityText("2"));
  ASSERT_TRUE(d->audit());
  // Pieces sold meanwhile: the un-audit cannot take them back.
  db().exec("update KC_KCDTB set KCSL=KCSL-20 where SPBM='X1'");
  EXPECT_FALSE(d->unaudit());
  // The audit put in 2 x 12 = 24 pieces and 20 have left since, so 4 remain where 24 would have to
  // be taken back.
  EXPECT_EQ(texts().last(), "取消审核失败！原因：取消审核后，当前行商品的库存数量(4)将为负数！");
  EXPECT_EQ(db().scalar("select SH from CLD_ZB where ID='CL1'").toString(), "T");
  // The refused reversal is rolled back as well: the source stays out and the document stays
  // audited.
  EXPECT_DOUBLE_EQ(row("C1", "")->KCSL, 0);
}

TEST_F(SplitDocTest, ChecksBeforeSavingStopAtTheFirstMissingPart) {
  addGoods("A1", "批次件", "A", 1);
  addGoods("CA", "批次箱", "A", 20);
  define("C1", "A1", 2, 100);  // a batch piece under a source without batch
  define("CA", "X1", 2, 100);
  stockIn("01", "C1", "", 5, 50);
  stockIn("01", "CA", "B1", 5, 50);
  // Each case spoils one part of a new document and names the message expected. The warehouse and
  // handler cases have no source either, which shows that both are checked before the source.
  const struct {
    const char* name;
    std::function<void(SplitStockDocument&)> prepare;
    const char* message;
  } cases[] = {
      {"warehouse", [](SplitStockDocument& d) { d.header.setValue("CKBM", QString()); },
       "还没有填写[仓库]呢！"},
      {"handler", [](SplitStockDocument& d) { d.header.setValue("JBRBM", QString()); },
       "还没有填写[经办人]呢！"},
      {"source", [](SplitStockDocument&) {}, "还没有填写[拆零商品]呢！"},
      {"batch",
       [](SplitStockDocument& d) {
         d.split().takeSource("CA", true);
         d.header.setValue("PH", QString());
       },
       "还没有填写[批号]呢！"},
      {"quantity",
       [](SplitStockDocument& d) {
         d.split().takeSource("CA", true);
         // Written straight to the header, because setQuantityText refuses 0 and the check before
         // saving would not be reached.
         d.header.setValue("SL", 0.0);
       },
       "[拆零数量]不正确！"},
      {"line batch", [](SplitStockDocument& d) { d.split().takeSource("C1", true); },
       "当前行的[批号]还没有填写呢！"},
      {"no lines",
       [this](SplitStockDocument& d) {
         // This case must stay last, since it deletes the definition of CA that the batch and
         // quantity cases need.
         db().exec("delete from SP_SPLIT where SPBM='CA'");
         d.split().takeSource("CA", true);
       },
       "还没有填写拆零商品明细呢！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The id is CL plus the first three letters of the case name, for example CLwar, so each case
    // opens its own document.
    auto d = open(QStringLiteral("CL") + QString::fromUtf8(c.name).left(3));
    c.prepare(*d);
    EXPECT_FALSE(d->SaveDJ(true));
    EXPECT_EQ(texts().last(), QString::fromUtf8(c.message));
  }
  // This one comes from taking CA without a definition, before the save gives its own message, so
  // it is not the last text.
  EXPECT_TRUE(texts().contains("该商品无拆零信息！"));
  EXPECT_EQ(db().scalar("select count(*) from CLD_ZB").toInt(), 0);
}

TEST_F(SplitDocTest, SourceWithoutStockOrUnknownTextLeavesNoLines) {
  define("C1", "X1", 12, 100);
  stockIn("01", "C1", "", 5, 50);
  auto d = open("CL1");
  // Typed text reaches SQL only bound: a quote matches nothing and breaks nothing.
  EXPECT_FALSE(d->split().takeSource("C1' or '1'='1", false));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  // Goods without stock in the warehouse are not offered unless negative stock is allowed.
  EXPECT_FALSE(d->split().takeSource("X1", true));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  // With negative stock allowed the same goods are accepted; the user is only told that the stock
  // is zero.
  Pub_ALLOW_FKC = true;
  EXPECT_TRUE(d->split().takeSource("X1", true));
  EXPECT_EQ(texts().last(), "该商品库存数量为零！");
  EXPECT_EQ(d->header.asString("SPBM"), "X1");
  EXPECT_TRUE(d->lines.isEmpty());
  // Another source replaces the lines; a source without definition leaves none.
  ASSERT_TRUE(d->split().takeSource("C1", true));
  EXPECT_EQ(d->lines.recordCount(), 1);
  db().exec("delete from SP_SPLIT");
  d->split().setQuantityText("2");
  EXPECT_EQ(d->lines.recordCount(), 1);  // the quantity only rescales
  // The 12 pieces for one unit become 24 for two, although the definition is already deleted.
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), 24);
}

TEST_F(SplitDocTest, BatchTypedOrChosenTakesItsCostAndRegeneratesTheLines) {
  addGoods("CA", "批次箱", "A", 20);
  define("CA", "X1", 10, 100);
  stockIn("01", "CA", "B1", 2, 30, "2024-01-01 00:00:00");  // 15
  stockIn("01", "CA", "B2", 2, 36, "2024-02-01 00:00:00");  // 18
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("CA", true));
  ASSERT_TRUE(d->split().setQuantityText("2"));
  // B1, the older batch, was taken first at 15. Choosing B2 keeps the quantity of 2 and gives 2 x
  // 18 = 36, so each of the 20 pieces costs 1.80.
  ASSERT_TRUE(d->split().setBatchText("B2"));
  EXPECT_EQ(d->header.asString("PH"), "B2");
  EXPECT_EQ(d->header.asDateTime("SCRQ").date(), QDate(2024, 2, 1));
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 18);
  EXPECT_DOUBLE_EQ(d->header.asDouble("JE"), 36);
  expectLines(d->lines, {{"X1", 20, 1.8, 36}});
  // A batch without stock costs the goods' last purchase price and has no dates.
  ASSERT_TRUE(d->split().setBatchText("B9'x"));
  EXPECT_EQ(d->header.asString("PH"), "B9'x");
  EXPECT_TRUE(d->header.isNull("SCRQ"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 20);
  expectLines(d->lines, {{"X1", 20, 2, 40}});
  // The picker's lot, its cost also when 0.
  Pickers().chooseBatch = [](const QString& wh, const QString& goods, bool, BatchChoice& b) {
    EXPECT_EQ(wh, "01");
    EXPECT_EQ(goods, "CA");
    b.PH = "B1";
    b.SCRQ = "2024-01-01";
    b.CBJJ = 0;
    return true;
  };
  d->chooseBatch();
  EXPECT_EQ(d->header.asString("PH"), "B1");
  // A chosen cost of 0 counts as a real cost. If it were treated as absent, the fallback price of
  // 20 would show up in the lines.
  expectLines(d->lines, {{"X1", 20, 0, 0}});
  // A batch typed on a source not kept by batch is ignored.
  auto m = open("CL2");
  define("C1", "X1", 2, 100);
  stockIn("01", "C1", "", 1, 8);
  ASSERT_TRUE(m->split().takeSource("C1", true));
  EXPECT_FALSE(m->split().setBatchText("B1"));
  EXPECT_EQ(m->header.asString("PH"), "");
}

TEST_F(SplitDocTest, WarehouseChangeLooksTheSourceUpAgainThere) {
  addGoods("CA", "批次箱", "A", 20);
  define("CA", "X1", 10, 100);
  stockIn("01", "CA", "B1", 2, 30);  // 15 in 01
  stockIn("02", "CA", "B7", 2, 44);  // 22 in 02
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("CA", true));
  EXPECT_EQ(d->header.asString("PH"), "B1");
  // B7 exists only in 02, so the batch, the cost of 22 and the line cost of 22 / 10 = 2.20 prove a
  // new lookup in that warehouse.
  d->setWarehouse("02");
  EXPECT_EQ(d->header.asString("PH"), "B7");
  EXPECT_DOUBLE_EQ(d->header.asDouble("DJ"), 22);
  expectLines(d->lines, {{"X1", 10, 2.2, 22}});
  EXPECT_EQ(d->lines.asString("PH"), "");  // X1 is not kept by batch
  // A warehouse without the source: no batch, cost or lines from the former one.
  db().exec("insert into BM_CK (BM,MC,FL,CC,QY_FLAG) values ('03','三号库','*',0,'T')");
  d->setWarehouse("03");
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  EXPECT_TRUE(d->lines.isEmpty());
  // The failed lookup leaves nothing to split, so saving has to be refused.
  EXPECT_FALSE(d->SaveDJ(true));
}

TEST_F(SplitDocTest, APieceWhoseQuantityRoundsToZeroGetsUnitCostZero) {
  define("C1", "X1", 0.0004, 10);
  define("C1", "Y1", 5, 90);
  stockIn("01", "C1", "", 5, 50);
  auto d = open("CL1");
  ASSERT_TRUE(d->split().takeSource("C1", true));
  // 0.0004 pieces round to 0 at three decimals. The line still carries its 10% = 1, and the unit
  // cost is set to 0 because there is no quantity to divide by.
  expectLines(d->lines, {{"X1", 0, 0, 1}, {"Y1", 5, 1.8, 9}});
  ASSERT_TRUE(d->split().setQuantityText("2"));
  // Doubled, 0.0008 rounds up to 0.001, and 2 / 0.001 gives the unit cost of 2000. The quantity
  // comes from the definition's count, as doubling the rounded 0 would stay 0.
  expectLines(d->lines, {{"X1", 0.001, 2000, 2}, {"Y1", 10, 1.8, 18}});
  // Empty fields keep their label in the printed text, so the model, maker and batch appear
  // without a value.
  EXPECT_EQ(d->split().printText(),
            "商品编码：C1；商品名称：整箱；型号规格：；厂家产地：；批号：；拆零数量：2");
}

}  // namespace
