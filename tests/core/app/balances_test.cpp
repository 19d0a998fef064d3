// Partner balances and member points: relative postings inside the posting transaction,
// from two connections on one file, and the member level decided on the stored points.
#include "core/app/Balances.h"

#include <atomic>
#include <thread>

#include "core/db/DataSet.h"
#include "core/db/Transaction.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Runs AddToField and AccruePoints against a fresh copy of the demonstration account set and reads
// the results back from BM_WLDW with plain SQL, so a check sees the stored row and not the cache
// of a data set. AddToField is driven both through an open partner data set and by connection and
// partner code. AccruePoints adds or takes back points and then decides the member level. Several
// tests open a second connection on the same file to stand for another station.
class Balances : public test::AccountSetTest {
 protected:
  double stored(const QString& code, const QString& field) {
    return db().scalar("select " + field + " from BM_WLDW where BM=?", {code}).toDouble();
  }
  QString text(const QString& code, const QString& field) {
    return db().scalar("select " + field + " from BM_WLDW where BM=?", {code}).toString();
  }
  // Gives a member a known start: SYJF is stored as LJJF minus DXJF, so 900 and 40 give 860. LJXF
  // starts at 0 and the level at '1', so a different level afterwards comes from the call under
  // test.
  void setPoints(const QString& code, double ljjf, double dxjf = 0) {
    db().exec("update BM_WLDW set LJJF=?,DXJF=?,LJXF=0,SYJF=?,HYJB='1' where BM=?",
              {ljjf, dxjf, ljjf - dxjf, code});
  }
};

TEST_F(Balances, TwoStationsPostingForTheWalkInCustomerBothCount) {
  // Each counter has the customer row loaded in its own cache before either posts.
  Database other;
  other.openSqlite(demoFile(), false);
  DataSet a(&db()), b(&other);
  a.open("select * from BM_WLDW where BM=?", {"30001"});
  b.open("select * from BM_WLDW where BM=?", {"30001"});
  {
    // This transaction has to end before the second one begins, since SQLite lets only one
    // connection write at a time.
    Transaction tx(db());
    AddToField(a, "YINSYE", true, 100);
    tx.commit();
  }
  {
    Transaction tx(other);
    AddToField(b, "YINSYE", true, 50);
    b.applyUpdates("BM_WLDW", "BM");  // the window writes its partner row: nothing stale left in it
    tx.commit();
  }
  // b was loaded before the first posting, so writing a balance worked out from its cache would
  // have stored 50. Adding to the stored value gives 100 + 50 = 150.
  EXPECT_DOUBLE_EQ(stored("30001", "YINSYE"), 150);
  EXPECT_DOUBLE_EQ(b.asDouble("YINSYE"), 150);
  EXPECT_FALSE(b.HasPendingChanges());
}

TEST_F(Balances, ConcurrentPostingsFromTwoConnectionsLoseNothing) {
  const QString file = demoFile();
  constexpr int kEach = 40;
  std::atomic<int> failures{0};
  // Each thread opens its own connection inside the lambda and leaves the fixture's connection
  // alone.
  auto station = [&](double amount) {
    try {
      Database conn;
      conn.openSqlite(file, false, 20000);
      for (int i = 0; i < kEach; ++i) {
        Transaction tx(conn);
        AddToField(conn, "30001", "YINSYE", true, amount);
        AddToField(conn, "20001", "YINFYE", false, amount);
        tx.commit();
      }
    } catch (...) {
      // An exception that leaves a thread function ends the whole process, so it is counted here
      // and asserted after both joins. The counter is atomic because both threads may raise it.
      ++failures;
    }
  };
  std::thread t1(station, 1.25), t2(station, 2.5);
  t1.join();
  t2.join();
  ASSERT_EQ(failures.load(), 0);
  // 40 rounds of 1.25 + 2.5 make 150. Both amounts are exact in binary, so the sum carries no
  // rounding error and a single lost posting would show.
  EXPECT_DOUBLE_EQ(stored("30001", "YINSYE"), kEach * 3.75);
  EXPECT_DOUBLE_EQ(stored("20001", "YINFYE"), -kEach * 3.75);
}

TEST_F(Balances, ARolledBackPostingLeavesTheBalance) {
  {
    Transaction tx(db());
    AddToField(db(), "30001", "YINSYE", true, 80);
  }  // no commit
  // A null column also reads as 0 here, so the check holds whether the rollback leaves null or
  // zero.
  EXPECT_DOUBLE_EQ(stored("30001", "YINSYE"), 0);
}

TEST_F(Balances, ZeroValueNoRowAndUnknownColumns) {
  DataSet p(&db());
  p.open("select * from BM_WLDW where BM=?", {"30001"});
  // A zero amount must not even put the data set into edit state, and the null in the column must
  // not turn into 0.
  AddToField(p, "YINSYE", true, 0);
  EXPECT_EQ(p.state(), DataSetState::Browse);
  EXPECT_TRUE(text("30001", "YINSYE").isEmpty());  // untouched, still null

  DataSet none(&db());
  none.open("select * from BM_WLDW where BM=?", {"nobody"});
  AddToField(none, "YINSYE", true, 10);  // nothing, no error

  // A column name cannot be bound as a parameter, so names outside the accepted balance columns
  // are refused with DbError. The second entry would otherwise extend the assignment to another
  // column.
  for (const char* bad : {"MC", "YINSYE=0,MC", "XYJE", ""})
    EXPECT_THROW(AddToField(db(), "30001", bad, true, 1), DbError) << bad;

  p.edit();
  p.setValue("DH", "123");
  EXPECT_THROW(AddToField(p, "YINSYE", true, 5), DbError);  // its own unsaved edit
  EXPECT_TRUE(text("30001", "YINSYE").isEmpty());
}

TEST_F(Balances, MemberLevelFollowsTheStoredPoints) {
  // Levels of the seed: 1 普通 0..1000, 2 银卡 1000..5000, 3 金卡 5000..open.
  struct Case {
    double before;
    double bcjf;
    bool add;
    const char* level;
    double zk;
  } cases[] = {
      {900, 99, true, "1", 100},    // 999
      {900, 100, true, "2", 95},    // exactly 1000
      {4000, 1000, true, "3", 90},  // exactly 5000
      {5200, 300, false, "2", 95},  // un-audit moves down
      {100, 50, false, "1", 100},
  };
  for (const auto& c : cases) {
    // DXJF of 40 keeps LJJF and SYJF apart, which shows that the level goes by LJJF: 900 + 100
    // reaches 1000 and level 2, although SYJF is only 960. A level's lower bound belongs to it,
    // its upper bound to the next.
    setPoints("20001", c.before, 40);
    AccruePoints(db(), "20001", 123.5, c.bcjf, c.add);
    const double after = c.before + (c.add ? c.bcjf : -c.bcjf);
    EXPECT_DOUBLE_EQ(stored("20001", "LJJF"), after) << c.before;
    EXPECT_DOUBLE_EQ(stored("20001", "SYJF"), after - 40) << c.before;
    EXPECT_DOUBLE_EQ(stored("20001", "LJXF"), c.add ? 123.5 : -123.5) << c.before;
    EXPECT_EQ(text("20001", "HYJB"), c.level) << c.before;
    EXPECT_DOUBLE_EQ(stored("20001", "SYZK"), c.zk) << c.before;
    EXPECT_EQ(text("20001", "SYJG"), "会员价");
  }
}

TEST_F(Balances, ConsumptionDateOnlyOnAddAndNoLevelKeepsTheLevel) {
  setPoints("20001", 10);
  db().exec("update BM_WLDW set ZJXFRQ='2024-01-02 00:00:00' where BM='20001'");
  AccruePoints(db(), "20001", 10, 5, false);
  EXPECT_EQ(text("20001", "ZJXFRQ").left(10), "2024-01-02");
  // The date comes from Pub_Today, which the fixture sets to 2024-03-06, and not from the clock.
  AccruePoints(db(), "20001", 10, 5, true);
  EXPECT_EQ(text("20001", "ZJXFRQ").left(10), "2024-03-06");

  // Below every level (negative points after a return): the member keeps its level.
  setPoints("20001", 10);
  // Starting from '2' tells a kept level from a reset to '1': 10 - 50 gives -40, which is below
  // the lowest level's bound of 0.
  db().exec("update BM_WLDW set HYJB='2' where BM='20001'");
  AccruePoints(db(), "20001", 0, 50, false);
  EXPECT_EQ(text("20001", "HYJB"), "2");
}

TEST_F(Balances, CustomersAndSuppliersGetNoPoints) {
  for (const char* code : {"30001", "10001"}) {
    AccruePoints(db(), code, 100, 100, true);
    // Empty text means the column is still null, so the call wrote nothing at all, not even a
    // zero.
    EXPECT_TRUE(text(code, "LJJF").isEmpty()) << code;
    EXPECT_TRUE(text(code, "LJXF").isEmpty()) << code;
    EXPECT_TRUE(text(code, "HYJB").isEmpty()) << code;
  }
}

TEST_F(Balances, PointsFromTwoConnectionsBothCountThroughTheWindowsQueries) {
  setPoints("20001", 950);
  Database other;
  other.openSqlite(demoFile(), false);
  DataSet m1(&db()), m2(&other), h(&db());
  m1.open("select * from BM_WLDW where BM=?", {"20001"});
  m2.open("select * from BM_WLDW where BM=?", {"20001"});
  // No row matches, so this only supplies the columns. The appended header stays in memory and
  // hands YJS and BCJF to AccruePoints.
  h.open("select * from XSD_ZB where ID=?", {"x"});
  h.append();
  h.setValue("YJS", 30);
  h.setValue("BCJF", 30);
  AccruePoints(m1, h, true);
  AccruePoints(m2, h, true);  // its cache still says 950 points
  EXPECT_DOUBLE_EQ(stored("20001", "LJJF"), 1010);
  EXPECT_EQ(text("20001", "HYJB"), "2");  // decided on 1010, not on 980
  EXPECT_EQ(m2.asString("HYJB"), "2");
  // Two postings of 30 make 60. The cached row of m2 started at 0, so it was brought up to the
  // stored values and did not just get its own 30.
  EXPECT_DOUBLE_EQ(m2.asDouble("LJXF"), 60);
}

}  // namespace
