// Stock posting: the edge cases of one line as a table, batch allocation, the frame's
// order and rollback, and stations posting the same goods and document at once.
#include <QThread>
#include <atomic>
#include <thread>

#include "core/app/Balances.h"
#include "core/db/Transaction.h"
#include "documents/DocumentStore.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

// Postings are run against the stock rows in KC_KCDTB and, in some tests, the customer balance in
// BM_WLDW, and the stored values are read back. Most tests fill a PostingFrame with lines and
// optional callbacks and give it to RunPosting, which either commits the lines and steps together
// or leaves nothing behind. The tests of a single PostStockLine call open their own Transaction
// around it. The allocation tests only read: they check how a wanted quantity is divided over the
// batches in stock. The last tests repeat the posting on several connections at once, where the
// totals must still be exact.
class StockPostingTest : public test::SalesTest {
 protected:
  PostingLine line(const QString& goods, const QString& batch, double qty, double amount,
                   int direction, const QString& method = QStringLiteral("M")) {
    PostingLine l;
    l.goods = goods;
    l.batch = batch;
    l.quantity = qty;
    l.amount = amount;
    l.direction = direction;
    l.method = method;
    return l;
  }
  // RunPosting gets false as its last argument, so the outcome is found only in the result and no
  // message is shown. Tests that check the message texts call RunPosting themselves with true.
  PostingResult post(std::vector<PostingLine> lines, int sign = 1,
                     const QString& verb = QStringLiteral("审核通过")) {
    PostingFrame f;
    f.verb = verb;
    f.sign = sign;
    f.warehouse = QStringLiteral("01");
    // Rows are numbered by position because a failure is reported by the line's row, not by its
    // place in the vector.
    for (size_t i = 0; i < lines.size(); ++i) lines[i].row = int(i);
    f.lines = std::move(lines);
    return RunPosting(db(), f, false);
  }
};

// One row of the table: the stock beforehand, the posting and the stock expected afterwards. A
// line's effect on stock is sign times direction, so undoing a sale (-1 times -1) adds and undoing
// a receipt (-1 times +1) takes away.
struct LineCase {
  const char* name;
  bool allowNegative;
  std::function<void(Database&)> setup;
  // Lines: goods, batch, quantity, amount, direction (+1 in / -1 out), method.
  std::vector<std::tuple<const char*, const char*, double, double, int, const char*>> lines;
  int sign;
  const char* verb;
  const char* error;  // nullptr: the posting succeeds
  // Expected row of (goods, batch) afterwards; rows < 0: the key has no row.
  const char* goods;
  const char* batch;
  // Quantity, amount and average cost expected in the row; they are not compared when rows is
  // negative.
  double kcsl, kcje, cbjj;
  int rows;
};

TEST_F(StockPostingTest, EdgeCasesOfOneLine) {
  const char* A = kA;
  const char* M = kM;
  const char* N = kN;
  // Receipts renew the average cost: 4 for 8.4 gives 2.1. Selling 10 for 32 out of 10 worth 33.33
  // leaves quantity 0, amount 1.33 and the old cost 3.33, since there is nothing left to divide
  // by. When two lines take 3 each from 5, the second finds 2 and fails, and the row is back at 5
  // because the first line is undone too.
  const std::vector<LineCase> cases = {
      {"an N line moves nothing on audit",
       false,
       {},
       {{N, "", 2, 0, -1, "N"}},
       1,
       "审核通过",
       nullptr,
       N,
       "",
       0,
       0,
       0,
       -1},
      {"an N line moves nothing on un-audit",
       false,
       {},
       {{N, "", 2, 0, -1, "N"}},
       -1,
       "取消审核",
       nullptr,
       N,
       "",
       0,
       0,
       0,
       -1},
      {"stock in to a new batch creates its row",
       false,
       {},
       {{A, "B9", 4, 8.4, +1, "A"}},
       1,
       "审核通过",
       nullptr,
       A,
       "B9",
       4,
       8.4,
       2.1,
       1},
      {"selling from a batch without a row names 0",
       false,
       {},
       {{A, "B9", 1, 2.1, -1, "A"}},
       1,
       "审核通过",
       "审核通过后，当前行商品的库存数量(0)将为负数！",
       A,
       "B9",
       0,
       0,
       0,
       -1},
      {"selling out keeps the amount difference and the cost",
       false,
       [](Database& d) { test::PutStock(d, kM, "", 10, 33.33); },
       {{M, "", 10, 32, -1, "M"}},
       1,
       "审核通过",
       nullptr,
       M,
       "",
       0,
       1.33,
       3.33,
       1},
      {"-2 receiving 5 ends at 3 with the new average",
       true,
       [](Database& d) {
         // The row starts below zero with its cost filled in: -2 + 5 = 3 and -6.4 + 17.5 = 11.1,
         // so the new average is 11.1 / 3 = 3.7.
         d.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',-2,-6.4,3.2)",
                {QString::fromLatin1(kM)});
       },
       {{M, "", 5, 17.5, +1, "M"}},
       1,
       "审核通过",
       nullptr,
       M,
       "",
       3,
       11.1,
       3.7,
       1},
      {"5 from 3 fails naming 3 and leaves the row",
       false,
       [](Database& d) { test::PutStock(d, kM, "", 3, 9.6); },
       {{M, "", 5, 16, -1, "M"}},
       1,
       "审核通过",
       "审核通过后，当前行商品的库存数量(3)将为负数！",
       M,
       "",
       3,
       9.6,
       3.2,
       1},
      {"5 from 3 passes with negative stock allowed",
       true,
       [](Database& d) { test::PutStock(d, kM, "", 3, 9.6); },
       {{M, "", 5, 16, -1, "M"}},
       1,
       "审核通过",
       nullptr,
       M,
       "",
       -2,
       -6.4,
       3.2,
       1},
      {"two lines of one batch: the second sees the first",
       false,
       [](Database& d) { test::PutStock(d, kA, "B1", 5, 10.5); },
       {{A, "B1", 3, 6.3, -1, "A"}, {A, "B1", 3, 6.3, -1, "A"}},
       1,
       "审核通过",
       "审核通过后，当前行商品的库存数量(2)将为负数！",
       A,
       "B1",
       5,
       10.5,
       2.1,
       1},
      {"two lines of one batch selling it out",
       false,
       [](Database& d) { test::PutStock(d, kA, "B1", 5, 10.5); },
       {{A, "B1", 3, 6.3, -1, "A"}, {A, "B1", 2, 4.2, -1, "A"}},
       1,
       "审核通过",
       nullptr,
       A,
       "B1",
       0,
       0,
       2.1,
       1},
      {"un-audit of a receipt whose goods were sold",
       false,
       [](Database& d) { test::PutStock(d, kM, "", 1, 3.2); },
       {{M, "", 5, 16, +1, "M"}},
       -1,
       "取消审核",
       "取消审核后，当前行商品的库存数量(1)将为负数！",
       M,
       "",
       1,
       3.2,
       3.2,
       1},
      {"un-audit of a sale brings the stock back",
       false,
       [](Database& d) { test::PutStock(d, kM, "", 6, 19.8); },
       {{M, "", 4, 12.8, -1, "M"}},
       -1,
       "取消审核",
       nullptr,
       M,
       "",
       10,
       32.6,
       3.26,
       1},
      {"out-of-range amount fails without a box",
       false,
       {},
       {{M, "", 1, 12345678901.5, +1, "M"}},
       1,
       "审核通过",
       "[库存金额]的值[12345678901.5]超出允许范围！",
       M,
       "",
       0,
       0,
       0,
       -1},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each begins with an empty stock table and no collected
    // messages.
    db().exec("delete from KC_KCDTB");
    messages.clear();
    Pub_ALLOW_FKC = c.allowNegative;
    // Calling an empty std::function throws, so cases without a setup must skip it.
    if (c.setup) c.setup(db());
    std::vector<PostingLine> lines;
    for (const auto& [g, b, q, a, d, m] : c.lines)
      lines.push_back(
          line(QString::fromLatin1(g), QString::fromLatin1(b), q, a, d, QString::fromLatin1(m)));
    // The verb and the error text hold Chinese characters and need fromUtf8; the goods and batch
    // codes are plain ASCII, for which fromLatin1 is enough.
    const PostingResult r = post(lines, c.sign, QString::fromUtf8(c.verb));
    EXPECT_EQ(r.ok, c.error == nullptr);
    if (c.error) {
      EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
    EXPECT_TRUE(messages.isEmpty());
    const auto stored = row(QString::fromLatin1(c.goods), QString::fromLatin1(c.batch));
    if (c.rows < 0) {
      EXPECT_FALSE(stored.has_value());
      // There is no row to compare here, and reading through the empty optional below would be
      // undefined.
      continue;
    }
    // A failed ASSERT leaves the test function, so the remaining cases would not run.
    ASSERT_TRUE(stored.has_value());
    EXPECT_NEAR(stored->KCSL, c.kcsl, 1e-9);
    EXPECT_NEAR(stored->KCJE, c.kcje, 1e-9);
    EXPECT_NEAR(stored->CBJJ, c.cbjj, 1e-9);
  }
}

TEST_F(StockPostingTest, NewRowTakesTheDatesAndAnExistingRowCanKeepItsOwn) {
  StockMove in{"01", kA, "B1", "2024-03-01 00:00:00", "2024-03-08 00:00:00", 2, 4.2};
  {
    Transaction tx(db());
    const PostedRow r = PostStockLine(db(), in, +1, "审核通过");
    EXPECT_TRUE(r.created);
    tx.commit();
  }
  EXPECT_EQ(row(kA, "B1")->SCRQ.toString().left(10), "2024-03-01");
  // Both dates are null here. The same move is posted twice, first keeping the row's dates and
  // then overwriting them.
  StockMove again{"01", kA, "B1", QVariant(), QVariant(), 1, 2.1};
  {
    Transaction tx(db());
    PostStockOptions keep;
    keep.keepExistingDates = true;
    EXPECT_FALSE(PostStockLine(db(), again, +1, "审核通过", kSubjectAssembly, keep).created);
    tx.commit();
  }
  EXPECT_EQ(row(kA, "B1")->BZQZ.toString().left(10), "2024-03-08");
  {
    Transaction tx(db());
    PostStockLine(db(), again, +1, "审核通过");  // an empty date in the line empties the row's
    tx.commit();
  }
  EXPECT_TRUE(row(kA, "B1")->BZQZ.isNull());
  // All three moves count, whatever happened to the dates: 2 + 1 + 1 = 4.
  EXPECT_DOUBLE_EQ(row(kA, "B1")->KCSL, 4);
}

// The move finds no row, yet the insert clashes with a row another station made in between
// (a trigger hides the row from the first update only): the line moves that row instead.
TEST_F(StockPostingTest, RowMadeByAnotherStationInBetweenIsMovedNotDuplicated) {
  putStock(kM, "", 5, 16);
  db().exec("create table CLASH_FLAG (N int)");
  db().exec("insert into CLASH_FLAG values (0)");
  // raise(ignore) drops the update of the stock row without an error, yet the change to CLASH_FLAG
  // made just before it stays. The first update therefore touches no row, and the next one passes
  // because N is now 1.
  db().exec(
      "create trigger CLASH_ONCE before update on KC_KCDTB when (select N from CLASH_FLAG)=0 "
      "begin update CLASH_FLAG set N=1; select raise(ignore); end");
  Transaction tx(db());
  const PostedRow r = PostStockLine(db(), {"01", kM, "", {}, {}, 2, 6.4}, +1, "审核通过");
  tx.commit();
  EXPECT_FALSE(r.created);
  // The quantity before the move is that of the row really found, 5, and not the 0 of a row
  // believed to be new. The move then gives 5 + 2 = 7 and 16 + 6.4 = 22.4.
  EXPECT_DOUBLE_EQ(r.before, 5);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 7);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 22.4);
  EXPECT_EQ(stockRows(), 1);
}

TEST_F(StockPostingTest, NegativeTestCanBeLeftOutAndNamesTheSubject) {
  StockMove out{"01", kM, "", {}, {}, 2, 6.4};
  {
    // This transaction is left without a commit, so the -2 is rolled back. The error expected from
    // the next call names 0 for that reason.
    Transaction tx(db());
    PostStockOptions noTest;
    noTest.negativeTest = false;
    EXPECT_DOUBLE_EQ(PostStockLine(db(), out, -1, "落单", kSubjectLine, noTest).KCSL, -2);
  }
  Transaction tx(db());
  try {
    PostStockLine(db(), out, -1, "审核通过", kSubjectSplitSource);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.text(), "审核通过后，拆零商品的库存数量(0)将为负数！");
  }
  // The quantity is printed without trailing zeros and keeps its minus sign.
  EXPECT_EQ(NegativeStockText("取消审核", kSubjectLine, 2.5),
            "取消审核后，当前行商品的库存数量(2.5)将为负数！");
  EXPECT_EQ(NegativeStockText("取消审核", kSubjectLine, -1),
            "取消审核后，当前行商品的库存数量(-1)将为负数！");
}

TEST_F(StockPostingTest, FramePostsLastLineFirstThenStepsAndRollsBackWhole) {
  putStock(kM, "", 10, 32);
  std::vector<int> order;
  PostingFrame f;
  f.verb = "审核通过";
  f.warehouse = "01";
  for (int i = 0; i < 3; ++i) {
    PostingLine l = line(kM, "", 1, 3.2, -1);
    l.row = i;
    f.lines.push_back(l);
  }
  // The callback sees the row before its own line is moved. The line is already counted in order,
  // hence the - 1: the three calls see 10, 9 and 8.
  f.beforeLine = [&](Database&, const PostingLine& l, const std::optional<StockRow>& r) {
    order.push_back(l.row);
    EXPECT_DOUBLE_EQ(r->KCSL, 10 - double(order.size() - 1));
  };
  // The step changes the balance and then throws, so the rollback must cover its own update as
  // well as the three lines already posted.
  f.steps = [&](Database& d) {
    d.exec("update BM_WLDW set YINSYE=coalesce(YINSYE,0)+5 where BM='30001'");
    throw DbError(DbErrorKind::Other, "步骤失败");
  };
  PostingResult r = RunPosting(db(), f, true);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
  EXPECT_FALSE(r.ok);
  // The failure came from the steps and not from a line, so no row is named.
  EXPECT_EQ(r.failedRow, -1);
  EXPECT_EQ(texts(), QStringList{"审核通过失败！原因：步骤失败"});
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 10);
  EXPECT_DOUBLE_EQ(
      db().scalar("select coalesce(YINSYE,0) from BM_WLDW where BM='30001'").toDouble(), 0);

  // The line that failed is reported; a cancelled step is silent.
  messages.clear();
  f.steps = nullptr;
  f.beforeLine = nullptr;
  // Row 0 is posted last: rows 2 and 1 leave 8 in stock, and taking 20 from that fails. A frame
  // posted from the front would also name row 0, so the order itself is proved only by the check
  // above.
  f.lines[0].quantity = 20;
  r = RunPosting(db(), f, true);
  EXPECT_EQ(r.failedRow, 0);
  f.lines[0].quantity = 1;
  // PostingCancelled ends the posting through the same rollback as an error, but sets cancelled
  // and shows no message.
  f.beforeLine = [](Database&, const PostingLine&, const std::optional<StockRow>&) {
    throw PostingCancelled{};
  };
  messages.clear();
  r = RunPosting(db(), f, true);
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(messages.isEmpty());
  f.beforeLine = nullptr;
  r = RunPosting(db(), f, true);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(texts(), QStringList{"审核通过成功！"});
  // 10 - 3 = 7 holds only if the failed and the cancelled attempts before left no stock moved.
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 7);
}

// Holds just the batch, quantity and cost of a BatchPortion, so that expected results can be
// written as short literals.
struct Portion {
  QString ph;
  double sl;
  double cbjj;
};

std::vector<Portion> flat(const std::vector<BatchPortion>& ps) {
  std::vector<Portion> out;
  for (const BatchPortion& p : ps) out.push_back({p.PH, p.SL, p.CBJJ});
  return out;
}

// Quantities must match exactly; costs come from a division and may differ by less than 1e-9.
bool operator==(const Portion& a, const Portion& b) {
  return a.ph == b.ph && a.sl == b.sl && std::abs(a.cbjj - b.cbjj) < 1e-9;
}

// GoogleTest finds this by argument lookup and prints a failing portion as batch:quantity@cost
// instead of raw bytes.
void PrintTo(const Portion& p, std::ostream* os) {
  *os << p.ph.toStdString() << ":" << p.sl << "@" << p.cbjj;
}

TEST_F(StockPostingTest, AllocateBatchesOldestFirst) {
  putStock(kA, "B1", 5, 10);       // cost 2
  putStock(kA, "B2", 4, 10);       // cost 2.5
  putStock(kA, "B0", 0, 0);        // no stock: never taken
  putStock(kA, "B1", 9, 9, "02");  // another warehouse
  struct Case {
    double qty;
    QString current;
    bool negative;
    std::vector<Portion> want;
  };
  // A current batch that can cover the whole quantity is used alone: 4 on B2 stays on B2 although
  // B1 is older. If it falls short, the walk starts from the oldest: 5 on B2, which has 4, is
  // taken from B1. Asking for 10 uses up 5 + 4 and leaves 1, which gets an empty batch, or B2 when
  // negative stock is allowed, at cost 2.1 and not B2's 2.5. Zero and negative quantities give no
  // portions.
  const std::vector<Case> cases = {
      {7, "B1", false, {{"B1", 5, 2}, {"B2", 2, 2.5}}},
      {7, "", false, {{"B1", 5, 2}, {"B2", 2, 2.5}}},
      {4, "B1", false, {{"B1", 4, 2}}},
      {4, "B2", false, {{"B2", 4, 2.5}}},
      {5, "B2", false, {{"B1", 5, 2}}},
      {10, "B2", false, {{"B1", 5, 2}, {"B2", 4, 2.5}, {"", 1, 2.1}}},
      {10, "B2", true, {{"B1", 5, 2}, {"B2", 4, 2.5}, {"B2", 1, 2.1}}},
      {0.5, "", false, {{"B1", 0.5, 2}}},
      {0, "B1", false, {}},
      {-3, "B1", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.qty << " on " << c.current.toStdString());
    Pub_ALLOW_FKC = c.negative;
    EXPECT_EQ(flat(AllocateBatches(db(), "01", kA, c.qty, c.current)), c.want);
  }
}

TEST_F(StockPostingTest, CopyWalkAndLineCost) {
  putStock(kA, "B1", 6, 12);
  putStock(kA, "B2", 3, 7.5);
  // The stock covers 6 + 3 of the 10, so the last 1 comes out as a portion with no batch at cost
  // 2.1.
  EXPECT_EQ(flat(AllocateForCopy(db(), "01", kA, "A", 10)),
            (std::vector<Portion>{{"B1", 6, 2}, {"B2", 3, 2.5}, {"", 1, 2.1}}));
  // An exact fit leaves no empty remainder behind.
  EXPECT_EQ(flat(AllocateForCopy(db(), "01", kA, "A", 6)), (std::vector<Portion>{{"B1", 6, 2}}));
  putStock(kM, "", 2, 6.6);
  // These goods are not split by what is in stock: all 10 come as one portion although only 2 are
  // there, at the row's average of 6.6 / 2 = 3.3. Without a row, as in warehouse 02, the cost is
  // 3.2.
  EXPECT_EQ(flat(AllocateForCopy(db(), "01", kM, "M", 10)), (std::vector<Portion>{{"", 10, 3.3}}));
  EXPECT_EQ(flat(AllocateForCopy(db(), "02", kM, "M", 1)), (std::vector<Portion>{{"", 1, 3.2}}));

  // A new line is offered the oldest batch with its cost; where there is no stock the batch stays
  // empty and the cost falls back to 2.1.
  EXPECT_EQ(LineCostOnFill(db(), "01", kA, "A").PH, "B1");
  EXPECT_DOUBLE_EQ(LineCostOnFill(db(), "01", kA, "A").CBJJ, 2);
  EXPECT_DOUBLE_EQ(LineCostOnFill(db(), "02", kA, "A").CBJJ, 2.1);
  EXPECT_TRUE(LineCostOnFill(db(), "02", kA, "A").PH.isEmpty());
  EXPECT_DOUBLE_EQ(LineCostOnFill(db(), "01", kN, "N").CBJJ, 0);
}

// Stations each selling one unit at a time of the same goods to the same customer: the
// relative statements leave stock and receivable exact, and no posting fails.
TEST_F(StockPostingTest, StationsSellingTheSameGoodsLeaveStockExact) {
  putStock(kM, "", 1000, 3200);
  db().exec("update BM_WLDW set YINSYE=0 where BM='30001'");
  const QString file = demoFile();
  constexpr int kStations = 4;
  constexpr int kSales = 25;
  std::atomic<int> failures{0};
  // Each thread opens a connection of its own, as separate stations would. An exception that left
  // the thread function would end the whole program, so it is caught and counted as a failure.
  auto station = [&] {
    try {
      Database conn;
      conn.openSqlite(file, false, 30000);
      for (int i = 0; i < kSales; ++i) {
        PostingFrame f;
        f.verb = QStringLiteral("落单");
        f.warehouse = QStringLiteral("01");
        PostingLine l;
        l.goods = QString::fromLatin1(kM);
        l.quantity = 1;
        l.amount = 3.2;
        l.direction = -1;
        l.method = QStringLiteral("M");
        f.lines.push_back(l);
        f.steps = [](Database& d) {
          AddToField(d, QStringLiteral("30001"), QStringLiteral("YINSYE"), true, 5.5);
        };
        const PostingResult r = RunPosting(conn, f, false);
        if (!r.ok) {
          // The old value of the counter is 0 for the first failure only, so one error text is
          // reported however many postings fail.
          if (failures++ == 0) ADD_FAILURE() << r.error.toStdString();
        }
      }
    } catch (...) {
      ++failures;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kStations; ++i) threads.emplace_back(station);
  // The threads use the counter and the lambda by reference, so they must have ended before the
  // results are read.
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  const auto r = row(kM, "");
  EXPECT_DOUBLE_EQ(r->KCSL, 1000 - kStations * kSales);
  // Taking off 3.2 a hundred times gathers small binary rounding errors, so the amount is compared
  // with a tolerance: 3200 - 320 = 2880 for the 900 left.
  EXPECT_NEAR(r->KCJE, 3200 - kStations * kSales * 3.2, 1e-6);
  EXPECT_DOUBLE_EQ(r->CBJJ, 3.2);
  EXPECT_NEAR(db().scalar("select YINSYE from BM_WLDW where BM='30001'").toDouble(),
              kStations * kSales * 5.5, 1e-6);
}

// Two windows auditing one stored document: the guarded state change lets one posting
// through and refuses the other, sequentially and at the same time.
TEST_F(StockPostingTest, TwoConnectionsAuditingOneDocumentPostOnce) {
  putStock(kM, "", 10, 32);
  db().exec(
      "insert into XSD_ZB (ID,CKBM,DWBM,SH,WJS,XJS,EJS) values ('D1','01','30001','F',0,0,0)");
  DocumentStore store(db(), DocumentTables::ForKind("XSD"));
  auto frameFor = [&](Database& conn) {
    PostingFrame f;
    f.verb = QStringLiteral("审核通过");
    f.warehouse = QStringLiteral("01");
    f.lines.push_back(line(kM, "", 2, 6.4, -1));
    // The state change runs on the posting's own connection, so it is committed or undone with the
    // stock. The lambda holds conn and store by reference, and both must outlive the posting.
    f.guard = [&store, &conn](Database&) { store.markAudited(conn, "D1", "张三"); };
    return f;
  };
  const QString file = demoFile();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "one after the other" : "at the same time");
    // Both rounds start from an unaudited document and a stock of 10, otherwise the second round
    // would be refused twice.
    db().exec("update XSD_ZB set SH='F' where ID='D1'");
    db().exec("update KC_KCDTB set KCSL=10, KCJE=32");
    std::atomic<int> ok{0};
    // Each window writes only its own slot, so the error texts need no lock.
    std::vector<QString> errors(2);
    auto window = [&](int i) {
      Database conn;
      conn.openSqlite(file, false, 30000);
      const PostingResult r = RunPosting(conn, frameFor(conn), false);
      if (r.ok)
        ++ok;
      else
        errors[size_t(i)] = r.error;
    };
    if (round == 0) {
      window(0);
      window(1);
    } else {
      std::thread a(window, 0), b(window, 1);
      a.join();
      b.join();
    }
    EXPECT_EQ(ok.load(), 1);
    // In the simultaneous round either window may lose, so the refusal is looked for in both
    // slots. One posting leaves 10 - 2 = 8; two would leave 6.
    EXPECT_TRUE(errors[0] == "该单已审核通过，不能重复审核！" ||
                errors[1] == "该单已审核通过，不能重复审核！");
    EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 8);
  }
}

}  // namespace
