// Data-module utilities: periods, receipt text fitting, condition texts, lookups checked
// against the account set's catalogue, the list loaders and the file routines.
#include <QFile>
#include <QThread>

#include "core/app/DataModuleUtils.h"
#include "core/text/Gbk.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// The tables hold their expected dates as plain text, and text keeps a failed comparison readable.
QString d(const QDate& x) { return x.toString("yyyy-MM-dd"); }

// The day is passed in, so the results do not depend on the clock. Weeks begin on Monday: Sunday
// 2024-03-10 still belongs to the week from 03-04. The current week, month and year end at the
// given day, whereas the ten-day parts of a month run to their full end even when it lies ahead,
// as 02-11 to 02-20 seen from 02-06.
TEST(Periods, BoundsOfEachPreset) {
  // The two rolling periods count days back: from 2024-03-06, 7 days lead to 02-28 and 30 days to
  // 02-05, both across the leap day. A calendar month back would have given 02-06.
  struct Case {
    QDate today;
    const char* period;
    const char* from;
    const char* to;
  } cases[] = {
      {{2024, 3, 6}, "今天", "2024-03-06", "2024-03-06"},
      {{2024, 3, 6}, "昨天", "2024-03-05", "2024-03-05"},
      {{2024, 3, 1}, "前天", "2024-02-28", "2024-02-28"},
      {{2024, 3, 6}, "本周", "2024-03-04", "2024-03-06"},  // a Wednesday
      {{2024, 3, 6}, "上周", "2024-02-26", "2024-03-03"},
      {{2024, 3, 10}, "本周", "2024-03-04", "2024-03-10"},  // a Sunday
      {{2024, 3, 4}, "上周", "2024-02-26", "2024-03-03"},   // a Monday
      {{2024, 3, 6}, "本月", "2024-03-01", "2024-03-06"},
      {{2024, 3, 6}, "上月", "2024-02-01", "2024-02-29"},
      {{2024, 1, 15}, "上月", "2023-12-01", "2023-12-31"},
      {{2024, 2, 6}, "上旬", "2024-02-01", "2024-02-10"},
      {{2024, 2, 6}, "中旬", "2024-02-11", "2024-02-20"},
      {{2023, 2, 6}, "下旬", "2023-02-21", "2023-02-28"},
      {{2024, 3, 6}, "近七天", "2024-02-28", "2024-03-06"},
      {{2024, 3, 6}, "近一个月", "2024-02-05", "2024-03-06"},
      {{2024, 3, 6}, "今年", "2024-01-01", "2024-03-06"},
      {{2024, 3, 6}, "去年", "2023-01-01", "2023-12-31"},
  };
  for (const auto& c : cases) {
    QDate f, t;
    ASSERT_TRUE(PeriodBounds(c.period, c.today, &f, &t)) << c.period;
    EXPECT_EQ(d(f), c.from) << c.period << " " << d(c.today).toStdString();
    EXPECT_EQ(d(t), c.to) << c.period << " " << d(c.today).toStdString();
  }
  // Neither text below is a period with bounds. The call returns false and the start date keeps
  // the value set here, so a caller can leave its own dates standing.
  QDate f(2000, 1, 1), t(2000, 1, 2);
  EXPECT_FALSE(PeriodBounds("时段选择", {2024, 3, 6}, &f, &t));
  EXPECT_FALSE(PeriodBounds("明天", {2024, 3, 6}, &f, &t));
  EXPECT_EQ(d(f), "2000-01-01");
}

TEST(Periods, WorkingDateTexts) {
  // TodayText follows this working date and not the system clock.
  Pub_Today = QDate(2024, 3, 6);
  EXPECT_EQ(TodayText(), "20240306");
  EXPECT_EQ(DateText(QDate(2024, 12, 1)), "20241201");
  // A null date gives empty text instead of a made-up day.
  EXPECT_EQ(DateText(QDate()), "");
  // Reset, so that later tests do not inherit the fixed day.
  Pub_Today = QDate();
}

// Widths count GBK bytes, two for a Chinese character and one for ASCII. At width 9, four
// characters of 营业员甲乙丙 fill 8 bytes and the fifth would need two more, so a blank fills the last
// one. "R" keeps the end of the text and pads on the left: of the 13 bytes of 可口可乐330ml, the last
// 9 are 可乐330ml.
TEST(PadText, MixedChineseAndAsciiAtOddWidths) {
  struct Case {
    const char* text;
    int width;
    const char* align;
    const char* expected;
  } cases[] = {
      {"可口可乐330ml", 9, "L", "可口可乐3"},
      {"营业员甲乙丙", 9, "L", "营业员甲 "},  // 乙 would straddle the edge
      {"可口可乐330ml", 11, "L", "可口可乐330"},
      {"可口可乐330ml", 15, "L", "可口可乐330ml  "},
      {"可口可乐330ml", 9, "R", "可乐330ml"},    // right: the head goes
      {"可口可乐330ml", 10, "R", " 可乐330ml"},  // 口 would straddle
      {"a可b", 2, "L", "a "},
      {"a可b", 3, "R", "可b"},
      {"a可b", 2, "R", " b"},
      {"营业员甲乙丙", 10, "L", "营业员甲乙"},  // 12 bytes into 10
      {"12.50", 8, "R", "   12.50"},
      {"abc", 0, "L", "abc"},
      {"abc", -1, "L", ""},
  };
  for (const auto& c : cases) {
    const QString out = PadText(c.text, c.width, c.align);
    EXPECT_EQ(out, c.expected) << c.text << " " << c.width << c.align;
    // Width 0 returns the text unchanged and a negative width gives empty text, so the exact width
    // holds only for positive values.
    if (c.width > 0) {
      EXPECT_EQ(GbkWidth(out), c.width) << c.text;
    }
  }
}

// The leading "and" of a condition is dropped in either case, but only as a whole word, so ANDJ
// stays a column name. Later ands remain. The blank after the removed word also stays, which
// explains the double blank in one result; a blank condition gives no where at all.
TEST(Conditions, WhereClause) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"ZDR='a'", " where ZDR='a'"},
      {"  AND Z.CKBM='01' and Z.SH='T'", " where  Z.CKBM='01' and Z.SH='T'"},
      {"and(ZDR='a')", " where (ZDR='a')"},
      {"ANDJ=1", " where ANDJ=1"},  // a name, not the word
  };
  for (const auto& c : cases) EXPECT_EQ(WhereClause(c.in), c.out) << c.in;
}

// Z. and M. are removed only where the letter is the entire alias, in capitals and outside quotes.
// In XM.A the M ends a longer name, and in 'Z.M.%' the text is a value being searched for, so both
// stay.
TEST(Conditions, StripAliases) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {" and Z.CKBM='01' and M.SPBM like '%1'", " and CKBM='01' and SPBM like '%1'"},
      {"(Z.RQ>='2024-01-01') and (M.SL>0)", "(RQ>='2024-01-01') and (SL>0)"},
      {" and Z.BZ like 'Z.M.%'", " and BZ like 'Z.M.%'"},    // quoted text stays
      {" and XM.A=1 and BZ.B=2", " and XM.A=1 and BZ.B=2"},  // other aliases ending in Z/M
      {" and z.CKBM='01'", " and z.CKBM='01'"},              // exact case only
  };
  for (const auto& c : cases) EXPECT_EQ(StripAliases(c.in), c.out) << c.in;
  EXPECT_TRUE(HasPrefix("69", "6901234"));
  // An empty prefix counts as no match, unlike QString::startsWith, which accepts it.
  EXPECT_FALSE(HasPrefix("", "6901234"));
  EXPECT_FALSE(HasPrefix("70", "6901234"));
}

class Lookups : public test::AccountSetTest {};

TEST_F(Lookups, NameByCodeAndRefusedTables) {
  EXPECT_EQ(GetNameByCode("BM_CK", "01"), "总仓");
  // The table name may be in lower case, and a number finds the code stored as text.
  EXPECT_EQ(GetNameByCode("bm_wldw", QVariant(30001)), "零散客户");
  EXPECT_EQ(GetNameByCode("BM_CK", "99"), "");
  EXPECT_EQ(GetNameByCode("BM_CK", QVariant()), "");
  // A table name cannot be bound as a parameter, so it has to be checked before it enters the SQL.
  // Even sqlite_master, which does exist, is refused, and the result is the same empty text as for
  // an unknown code.
  for (const char* bad : {"NO_SUCH", "BM_CK where 1=1 --", "BM_CK;drop table BM_CK",
                          "sqlite_master", "KC_KCDTB" /* no MC */})
    EXPECT_EQ(GetNameByCode(bad, "01"), "") << bad;
  // Still two warehouses, so the drop inside the refused name did not run.
  EXPECT_EQ(db().scalar("select count(*) from BM_CK").toInt(), 2);
}

TEST_F(Lookups, CheckCodeExistsWarnsAndRefusesUnknownTables) {
  EXPECT_TRUE(CheckCodeExists(nullptr, "BM_CK", "01"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, "该编码已存在!");
  EXPECT_EQ(messages[0].title, "提示：");
  EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
  EXPECT_FALSE(CheckCodeExists(nullptr, "BM_CK", "03"));
  // The code is compared as one value; as part of the SQL text it would match all rows and be
  // reported as existing.
  EXPECT_FALSE(CheckCodeExists(nullptr, "BM_CK", "01' or '1'='1"));
  // An unknown table throws here instead of returning false, since false would tell the caller
  // that the code is free.
  for (const char* bad : {"NO_SUCH", "BM_CK where 1=1 --", "sqlite_master"})
    EXPECT_THROW(CheckCodeExists(nullptr, bad, "01"), DbError) << bad;
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(Lookups, DistinctItemsFromACheckedSource) {
  QStringList items = DistinctItems("MC from BM_CK");
  // Sorted because the test does not rely on the order in which the items come.
  items.sort();
  EXPECT_EQ(items, (QStringList{"总仓", "门店"}));
  // The source has to be exactly one known column from one known table: a wrong column, an added
  // where and a wrong table each throw.
  EXPECT_THROW(DistinctItems("NOPE from BM_CK"), DbError);
  EXPECT_THROW(DistinctItems("MC from BM_CK where 1=1"), DbError);
  EXPECT_THROW(DistinctItems("MC from NOPE"), DbError);
}

TEST_F(Lookups, WarehousesForTheUserWithIndentsAndAll) {
  // CC is the depth of the warehouse: 1 indents the name by four blanks. Warehouse 03 is disabled
  // and must not turn up in the lists below, and the user is allowed 02 only.
  db().exec("update BM_CK set CC=1 where BM='02'");
  db().exec("insert into BM_CK (BM,MC,CC,QY_FLAG) values ('03','停用仓',0,'F')");
  Pub_QX_CK = "'02'";
  DataSet q;
  OpenWarehouses(q, "");
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.asString("MC"), "    门店");
  // MZ keeps the name without the indent.
  EXPECT_EQ(q.asString("MZ"), "门店");
  // The default warehouse moves to the one the user may use.
  EXPECT_EQ(Pub_MRCK, "02");
  EXPECT_FALSE(HasPendingChanges(q));  // the indents stay in the cache

  // Set to a warehouse outside the user's list, to show that opening with ALL leaves the default
  // alone.
  Pub_MRCK = "01";
  OpenWarehouses(q, "ALL");
  // The row for all warehouses comes first, followed by 02 as the only permitted one.
  ASSERT_EQ(q.recordCount(), 2);
  EXPECT_EQ(q.asString("BM"), "%");
  EXPECT_EQ(q.asString("MC"), "全部");
  EXPECT_EQ(Pub_MRCK, "01");
  EXPECT_EQ(q.field("MC").displayWidth, 30);

  // The user's list is ignored here: 01 and 02 are enabled and 03 is not, which makes two rows
  // without one for all.
  OpenWarehouses(q, "QX");  // every enabled warehouse
  EXPECT_EQ(q.recordCount(), 2);
  // The indent was made in the data set only; the table still has the plain name.
  EXPECT_EQ(db().scalar("select MC from BM_CK where BM='02'").toString(), "门店");
}

TEST_F(Lookups, EmployeesCodesAndShortCodes) {
  DataSet e(&db());
  e.setSql("select BM,MC from BM_YG order by BM");
  OpenEmployees(e);
  // The count for an ordinary operator is the base for the comparison: admin has no row in BM_YG,
  // so signing in as 000 adds exactly one.
  const int staff = e.recordCount();
  test::AccountSetTest::LogInAs("000", "系统管理员", "admin");
  OpenEmployees(e);
  EXPECT_EQ(e.recordCount(), staff + 1);
  EXPECT_TRUE(e.locate("BM", "000"));
  EXPECT_EQ(e.asString("MC"), "系统管理员");
  // The added row lives in the data set alone; it is not pending, and a later save would not put
  // it into the table.
  EXPECT_FALSE(HasPendingChanges(e));
  EXPECT_EQ(db().scalar("select count(*) from BM_YG where BM='000'").toInt(), 0);

  DataSet pay(&db());
  pay.setSql("select BM,MC from BM_JSFS");
  OpenCodeList(pay, "ALL");
  EXPECT_EQ(pay.asString("BM"), "%");
  // The code is taken from the data, so the test does not depend on which payment methods the
  // account set has.
  const QString first = db().scalar("select BM from BM_JSFS order by BM").toString();
  ASSERT_FALSE(first.isEmpty());
  // The code goes in as lower case and still has to find its row.
  EXPECT_TRUE(LocateShortCode(first.toLower(), pay));
  EXPECT_EQ(pay.asString("BM"), first);
  EXPECT_FALSE(LocateShortCode("zzz", pay));  // three characters: a goods code
  EXPECT_FALSE(LocateShortCode("zz", pay));

  // An edit that has not been posted already counts as pending.
  pay.edit();
  pay.setValue("MC", "x");
  EXPECT_TRUE(HasPendingChanges(pay));
  // A data set that was never opened answers false and does not raise an error.
  DataSet closed;
  EXPECT_FALSE(HasPendingChanges(closed));
}

TEST_F(Lookups, FileCopies) {
  const QString src = path("a.txt"), dst = path("b.txt");
  {
    // The inner block closes the file before the copy, so its content is written out by then.
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
  }
  EXPECT_TRUE(CopyFileIfMissing(src, dst));
  EXPECT_FALSE(CopyFileIfMissing(src, dst));  // exists: left alone
  // A missing source returns false and must not leave an empty target behind.
  EXPECT_FALSE(CopyFileIfMissing(path("missing"), path("c.txt")));
  EXPECT_FALSE(QFile::exists(path("c.txt")));
}

}  // namespace
