#include <gtest/gtest.h>

#include "core/app/CalendarExchange.h"

using namespace jxc;

namespace {
QDate day(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
}  // namespace

TEST(LunarDate, KnownDates) {
  struct Case {
    const char* date;
    const char* lunar;
    bool leap;
  };
  const Case cases[] = {
      // Both ends and the tail of lunar 1900.
      {"1901-01-01", "19001111", false},
      {"1901-01-19", "19001129", false},
      {"1901-01-20", "19001201", false},
      {"1901-02-18", "19001230", false},
      {"1901-02-19", "19010101", false},
      {"2051-02-10", "20501229", false},
      // Spring Festivals.
      {"1916-02-03", "19160101", false},
      {"1949-01-29", "19490101", false},
      {"1980-02-16", "19800101", false},
      {"1990-01-27", "19900101", false},
      {"2000-02-05", "20000101", false},
      {"2001-01-24", "20010101", false},
      {"2008-02-07", "20080101", false},
      {"2015-02-19", "20150101", false},
      {"2020-01-25", "20200101", false},
      {"2023-01-22", "20230101", false},
      {"2024-02-10", "20240101", false},
      {"2025-01-29", "20250101", false},
      {"2026-02-17", "20260101", false},
      {"2050-01-23", "20500101", false},
      // Year boundaries: the last day of a year and the first of the next.
      {"2024-02-09", "20231230", false},
      {"2050-01-22", "20491229", false},
      {"2049-12-31", "20491207", false},
      // Leap months carry the number of the month they follow.
      {"2023-03-21", "20230230", false},
      {"2023-03-22", "20230201", true},
      {"2023-04-19", "20230229", true},
      {"2023-04-20", "20230301", false},
      {"2020-05-22", "20200430", false},
      {"2020-05-23", "20200401", true},
      {"2020-06-21", "20200501", false},
      {"1984-11-23", "19841001", true},
      {"2033-12-22", "20331101", true},
      {"2034-01-20", "20331201", false},
      {"2050-04-21", "20500301", true},
      // Years whose month lengths follow the official calendar (Dragon Boat 2013 fell on
      // June 12, the fourth month of 2025 began on April 28, the seventh of 1989 on Aug 2).
      {"2013-06-08", "20130501", false},
      {"2013-06-12", "20130505", false},
      {"2025-04-28", "20250401", false},
      {"2025-05-31", "20250505", false},
      {"2025-07-25", "20250601", true},
      {"1989-08-02", "19890701", false},
      {"1989-09-14", "19890815", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetLunarDate(day(c.date)), QString::fromLatin1(c.lunar)) << c.date;
    LunarDate l;
    ASSERT_TRUE(ToLunarDate(day(c.date), l)) << c.date;
    EXPECT_EQ(l.leap, c.leap) << c.date;
  }
}

TEST(LunarDate, OutsideTheTableIsEmpty) {
  EXPECT_EQ(GetLunarDate(QDate(1900, 12, 31)), QString());
  EXPECT_EQ(GetLunarDate(QDate(2051, 2, 11)), QString());
  EXPECT_EQ(GetLunarDate(QDate(2100, 1, 1)), QString());
  EXPECT_EQ(GetLunarDate(QDate()), QString());
  LunarDate l;
  EXPECT_FALSE(ToLunarDate(QDate(2051, 2, 11), l));
}

TEST(LunarDate, TableCoversTheRangeExactly) {
  // 49 days of lunar 1900, then the years end the day before lunar 2051 begins.
  qint64 total = 49;
  for (int y = 1901; y <= 2050; ++y) {
    const int days = LunarYearDays(y);
    EXPECT_TRUE(LunarLeapMonth(y) ? days >= 383 && days <= 385 : days >= 353 && days <= 355)
        << y << " has " << days << " days";
    total += days;
  }
  EXPECT_EQ(QDate(1901, 1, 1).addDays(total), QDate(2051, 2, 11));
  EXPECT_EQ(LunarLeapMonth(2023), 2);
  EXPECT_EQ(LunarLeapDays(2023), 29);
  EXPECT_EQ(LunarLeapMonth(2024), 0);
  EXPECT_EQ(LunarLeapDays(2024), 0);
  EXPECT_EQ(LunarYearDays(1900), 0);
}

TEST(LunarDate, EveryDayFollowsTheDayBefore) {
  // Walks the whole range: each day is the next day of the same month, or day 1 of the
  // next month (a leap month after its month, month 1 after month 12) after day 29 or 30.
  LunarDate prev;
  ASSERT_TRUE(ToLunarDate(LunarFirstDate(), prev));
  for (QDate d = LunarFirstDate().addDays(1); d <= LunarLastDate(); d = d.addDays(1)) {
    LunarDate cur;
    ASSERT_TRUE(ToLunarDate(d, cur)) << d.toString(Qt::ISODate).toStdString();
    const bool sameMonth = cur.year == prev.year && cur.month == prev.month &&
                           cur.leap == prev.leap && cur.day == prev.day + 1;
    bool nextMonth = false;
    if (cur.day == 1 && (prev.day == 29 || prev.day == 30)) {
      if (prev.month == 12 && !prev.leap && LunarLeapMonth(prev.year) != 12)
        nextMonth = cur.year == prev.year + 1 && cur.month == 1 && !cur.leap;
      else if (!prev.leap && LunarLeapMonth(prev.year) == prev.month)
        nextMonth = cur.year == prev.year && cur.month == prev.month && cur.leap;
      else
        nextMonth = cur.year == prev.year && cur.month == prev.month + 1 && !cur.leap;
      if (prev.year >= 1901) {
        EXPECT_EQ(prev.day,
                  prev.leap ? LunarLeapDays(prev.year) : LunarMonthDays(prev.year, prev.month));
      }
    }
    ASSERT_TRUE(sameMonth || nextMonth) << d.toString(Qt::ISODate).toStdString();
    prev = cur;
  }
}
