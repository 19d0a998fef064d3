#pragma once
// Gregorian to Chinese lunar dates from the published table of the lunar years 1901 to
// 2050 (members' lunar birthdays are stored as the month and day of this text).
#include <QDate>
#include <QString>

namespace jxc {

struct LunarDate {
  int year = 0;
  int month = 0;  // 1..12; a day of a leap month carries the month it follows
  int day = 0;
  bool leap = false;
};

// First and last Gregorian days the table covers: 1901-01-01 (lunar 1900-11-11) to
// 2051-02-10 (lunar 2050-12-29).
QDate LunarFirstDate();
QDate LunarLastDate();

// False for an invalid date or one outside the covered days.
bool ToLunarDate(const QDate& date, LunarDate& out);

// "yyyymmdd" of the lunar date, no leap mark; "" outside the covered days, so a caller
// that builds a LIKE pattern from it must leave the lunar condition out on "".
QString GetLunarDate(const QDate& date);

// Table look-ups for lunar years 1901..2050 (0 outside): the leap month (0 none), days of
// month m (1..12), days of the leap month, days of the year.
int LunarLeapMonth(int year);
int LunarMonthDays(int year, int month);
int LunarLeapDays(int year);
int LunarYearDays(int year);

}  // namespace jxc
