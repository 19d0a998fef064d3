/*
 * Runs Access functions as SQL on an SQLite connection and compares what comes back. Expressions
 * go through a one-value select, so both the registration of the functions and the rewriting of
 * Access spellings, such as double-quoted intervals, # dates and top, are exercised. Dates are
 * texts here, with or without a time part. Null handling, the local clock, refused arguments and
 * whole queries have their own tests.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "core/db/AccessFunctions.h"
#include "core/db/Database.h"
#include "core/text/DateText.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

class AccessFunctions : public jxc::test::TempDirTest {
 protected:
  void SetUp() override { db.openSqlite(path("a.db"), true); }
  // Numbers and texts are compared alike as strings. A null would look like an empty string here,
  // so the null test asks the value itself.
  QString text(const QString& expr) { return db.scalar("select " + expr).toString(); }
  Database db;
};

TEST_F(AccessFunctions, TableOfCases) {
  struct Case {
    const char* expr;
    const char* want;
  };
  // Boundaries count, not elapsed time: two seconds across midnight are 1 day, twelve hours within
  // a day are 0. By contrast 'w' counts whole weeks, so 13 days give 1. In format, mm is the month
  // unless it follows hh, and a text that is no valid date comes back unchanged. A tie is not
  // simply rounded up: 0.125 gives 0.12, 12.345 gives 12.35. The start given to instr only skips
  // characters, the result still counts from the beginning: from 3, the b found is at 5.
  const Case cases[] = {
      // DateDiff counts boundaries crossed from the second argument to the third.
      {"DateDiff(\"d\",'2024-01-05 23:59:59','2024-01-06 00:00:01')", "1"},
      {"DateDiff('d','2024-01-06','2024-01-05')", "-1"},
      {"DateDiff('D','2024-01-05 08:00:00','2024-01-05 20:00:00')", "0"},
      {"DateDiff('m','2024-01-31','2024-02-01')", "1"},
      {"DateDiff('m','2023-12-01','2024-02-29')", "2"},
      {"DateDiff('yyyy','2023-12-31 23:59:59','2024-01-01')", "1"},
      {"DateDiff('h','2024-01-05 10:59:59','2024-01-05 11:00:00')", "1"},
      {"DateDiff('h','2024-01-05 10:00:00','2024-01-05 10:59:59')", "0"},
      {"DateDiff('n','2024-01-05 10:00:59','2024-01-05 10:01:00')", "1"},
      {"DateDiff('s','2024-01-05 10:00:00','2024-01-05 10:01:01')", "61"},
      {"DateDiff('q','2024-03-31','2024-04-01')", "1"},
      {"DateDiff('ww','2024-01-06','2024-01-07')", "1"},  // Saturday -> Sunday
      {"DateDiff('w','2024-01-01','2024-01-14')", "1"},
      {"format('2024-01-05 08:09:03','yyyy-mm-dd')", "2024-01-05"},
      {"format('2024-01-05 08:09:03',\"yyyy-mm\")", "2024-01"},
      {"format('2024-01-05','yyyy-mm-dd')", "2024-01-05"},
      {"format('2024-1-5 08:09:03','yyyy-mm')", "2024-01"},
      {"format('2024-02-30 08:09:03','yyyy-mm')", "2024-02-30 08:09:03"},  // no such day
      {"format('2024-01-05 24:09:03','yyyy-mm-dd')", "2024-01-05 24:09:03"},
      {"format('2024-01-05 08:09:03','YYYY-MM')", "2024-01"},
      {"format('2024-01-05 08:09:03','yyyymmdd')", "20240105"},
      {"format('2024-01-05 08:09:03','hh:nn:ss')", "08:09:03"},
      {"format('2024-01-05 08:09:03','hh:mm')", "08:09"},
      {"format('2024-01-05 08:09:03','yyyy-mm-dd hh:nn:ss')", "2024-01-05 08:09:03"},
      {"format('2024-01-05 08:09:03','mm-dd')", "01-05"},
      {"format('2024-01-05','yyyy年m月d日')", "2024年1月5日"},
      {"format('2024-01-05 08:09:03','yymmddhhnn')", "2401050809"},
      {"format(1234.5,'#,##0.00')", "1,234.50"},
      {"format(0.125,'0.00')", "0.12"},
      {"format(12.345,'0.00')", "12.35"},
      {"format('abc','yyyy')", "abc"},
      {"mid('2024-01-05 08:09:03',1,7)", "2024-01"},
      {"mid('销售出库单',3)", "出库单"},
      {"mid('abc',2,10)", "bc"},
      {"hour('2024-01-05 08:09:03')", "8"},
      {"minute('2024-01-05 08:09:03')", "9"},
      {"second('2024-01-05 08:09:03')", "3"},
      {"Year('2024-01-05 08:09:03')", "2024"},
      {"year('2024-01-05')", "2024"},
      {"Month('2024-01-05')", "1"},
      {"Day('2024-01-05')", "5"},
      {"iif(1>2,'a','b')", "b"},
      {"iif(null,'a','b')", "b"},
      {"len('商品A')", "3"},
      {"ucase('abC')", "ABC"},
      {"lcase('AbC')", "abc"},
      {"nz(null,'x')", "x"},
      {"nz(5,'x')", "5"},
      {"int(-2.5)", "-3"},
      {"int(2.9)", "2"},
      {"cdbl('3.25')", "3.25"},
      {"val(' 12.5kg')", "12.5"},
      {"val('kg')", "0"},
      {"instr(3,'abcabc','b')", "5"},
      {"instr('abcabc','c')", "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.expr).toStdString(), c.want) << c.expr;
}

TEST_F(AccessFunctions, NullsPassThrough) {
  // A null argument gives null, not an error or zero. The functions made to absorb a null, iif and
  // nz, are in the table above.
  for (const char* e : {"DateDiff('d',null,'2024-01-01')", "format(null,'yyyy')", "mid(null,1,2)",
                        "hour(null)", "Year(null)", "len(null)"})
    EXPECT_TRUE(db.scalar(QString("select ") + e).isNull()) << e;
}

TEST_F(AccessFunctions, NowAndDateAreLocalClockTexts) {
  const QString today = DateToText(QDate::currentDate());
  // date() without arguments is Access's today (local, at midnight), not SQLite's UTC date.
  EXPECT_EQ(text("date()"), today + " 00:00:00");
  EXPECT_TRUE(text("now()").startsWith(today.left(7)));
  EXPECT_EQ(text("format(now(),'yyyy-mm-dd')"), text("format(date(),'yyyy-mm-dd')"));
  // Midnight of today to the present moment crosses no day boundary, so the difference is 0 at
  // whatever hour this runs.
  EXPECT_EQ(db.scalar("select DateDiff(\"d\",date(),now())").toInt(), 0);
  // SQLite's own date(x) keeps working.
  EXPECT_EQ(text("date('2024-01-05 10:00:00')"), "2024-01-05");
}

TEST_F(AccessFunctions, BadArgumentsFailWithAMessage) {
  // An unknown interval and a start below 1 are errors raised inside the SQL function; they reach
  // the caller as DbError.
  EXPECT_THROW(db.scalar("select DateDiff('x','2024-01-01','2024-01-02')"), DbError);
  EXPECT_THROW(db.scalar("select mid('abc',0,1)"), DbError);
}

TEST_F(AccessFunctions, AccessQueriesRunAsWritten) {
  db.exec(
      "create table KC_KCDTB(SPBM varchar(20) COLLATE NOCASE, KCSL numeric(18,4), BZQZ datetime)");
  // Three days ahead gives a DateDiff of 3, inside 0 to 7. The row from 2001 gives a large
  // negative number and stays out, so only 'a' can satisfy the query.
  db.exec("insert into KC_KCDTB values('a',1,?)",
          {DateTimeToText(QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)))});
  db.exec("insert into KC_KCDTB values('b',1,'2001-01-01 00:00:00')");
  const QVariant n = db.scalar(
      "select top 1 1 from KC_KCDTB K where K.KCSL>0 and DateDiff(\"d\",date(),K.BZQZ) between 0 "
      "and 7");
  EXPECT_EQ(n.toInt(), 1);
  const auto r = db.query("select SPBM from KC_KCDTB where BZQZ<#2002-01-01# and SPBM='B'");
  ASSERT_EQ(r.rows.size(), 1);  // NOCASE column: 'B' finds 'b'
  EXPECT_EQ(r.rows[0][0].toString(), "b");
}
