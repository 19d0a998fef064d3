#include "core/app/CalendarExchange.h"

#include <cstdint>

namespace jxc {

namespace {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;

// One word per lunar year: bit 15 is month 1, bit 14 month 2, ...; a leap month takes the
// bit right after the month it follows. A set bit is a 30-day month, a clear one 29.
// Checked day by day against the official calendar; 1914, 1915, 1916, 1920, 1989, 2013
// and 2025 carry its month lengths (2013: the fifth month starts on June 8, 2025: the
// fourth on April 28), which an older copy of the table had wrong.
// clang-format off
constexpr uint16_t kMonthWords[kLastYear - kFirstYear + 1] = {
    // 1901-1910
    0x4AE0, 0xA570, 0x5268, 0xD260, 0xD950, 0x6AA8, 0x56A0, 0x9AD0, 0x4AE8, 0x4AE0,
    // 1911-1920
    0xA4D8, 0xA4D0, 0xD250, 0xD528, 0xB540, 0xD6A0, 0x96D0, 0x95B0, 0x49B8, 0x4970,
    // 1921-1930
    0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA8, 0x2B60, 0x9570, 0x4978, 0x4970, 0x64B0,
    // 1931-1940
    0xD4A0, 0xEA50, 0x6D48, 0x5AD0, 0x2B60, 0x9370, 0x92E0, 0xC968, 0xC950, 0xD4A0,
    // 1941-1950
    0xDA50, 0xB550, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950, 0xB4A8, 0x6CA0,
    // 1951-1960
    0xB550, 0x55A8, 0x4DA0, 0xA5B0, 0x52B8, 0x52B0, 0xA950, 0xE950, 0x6AA0, 0xAD50,
    // 1961-1970
    0xAB50, 0x4B60, 0xA570, 0xA570, 0x5260, 0xE930, 0xD950, 0x5AA8, 0x56A0, 0x96D0,
    // 1971-1980
    0x4AE8, 0x4AD0, 0xA4D0, 0xD268, 0xD250, 0xD528, 0xB540, 0xB6A0, 0x96D0, 0x95B0,
    // 1981-1990
    0x49B0, 0xA4B8, 0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA0, 0xAB60, 0x9570, 0x4978,
    // 1991-2000
    0x4970, 0x64B0, 0x6A50, 0xEA50, 0x6B28, 0x5AC0, 0xAB60, 0x9368, 0x92E0, 0xC960,
    // 2001-2010
    0xD4A8, 0xD4A0, 0xDA50, 0x5AA8, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950,
    // 2011-2020
    0xB4A0, 0xB550, 0xAD50, 0x55A8, 0x4BA0, 0xA5B0, 0x52B8, 0x52B0, 0xA930, 0x74A8,
    // 2021-2030
    0x6AA0, 0xAD50, 0x4DA8, 0x4B60, 0xA570, 0xA4E0, 0xD260, 0xE930, 0xD530, 0x5AA0,
    // 2031-2040
    0x6B50, 0x96D0, 0x4AE8, 0x4AD0, 0xA4D0, 0xD258, 0xD250, 0xD520, 0xDAA0, 0xB5A0,
    // 2041-2050
    0x56D0, 0x4AD8, 0x49B0, 0xA4B8, 0xA4B0, 0xAA50, 0xB528, 0x6D20, 0xADA0, 0x55B0,
};

// The leap month of each year, 0 when there is none.
constexpr uint8_t kLeapMonths[kLastYear - kFirstYear + 1] = {
    0, 0, 5, 0, 0, 4, 0, 0, 2, 0,  // 1901-1910
    6, 0, 0, 5, 0, 0, 2, 0, 7, 0,  // 1911-1920
    0, 5, 0, 0, 4, 0, 0, 2, 0, 6,  // 1921-1930
    0, 0, 5, 0, 0, 3, 0, 7, 0, 0,  // 1931-1940
    6, 0, 0, 4, 0, 0, 2, 0, 7, 0,  // 1941-1950
    0, 5, 0, 0, 3, 0, 8, 0, 0, 6,  // 1951-1960
    0, 0, 4, 0, 0, 3, 0, 7, 0, 0,  // 1961-1970
    5, 0, 0, 4, 0, 8, 0, 0, 6, 0,  // 1971-1980
    0, 4, 0, 10, 0, 0, 6, 0, 0, 5,  // 1981-1990
    0, 0, 3, 0, 8, 0, 0, 5, 0, 0,  // 1991-2000
    4, 0, 0, 2, 0, 7, 0, 0, 5, 0,  // 2001-2010
    0, 4, 0, 9, 0, 0, 6, 0, 0, 4,  // 2011-2020
    0, 0, 2, 0, 6, 0, 0, 5, 0, 0,  // 2021-2030
    3, 0, 11, 0, 0, 6, 0, 0, 5, 0,  // 2031-2040
    0, 2, 0, 7, 0, 0, 5, 0, 0, 3,  // 2041-2050
};
// clang-format on

bool inTable(int year) { return year >= kFirstYear && year <= kLastYear; }

int bitDays(int year, int bit) { return (kMonthWords[year - kFirstYear] >> bit) & 1 ? 30 : 29; }

int monthBit(int year, int month) {
  const int leap = LunarLeapMonth(year);
  return 16 - month - (leap > 0 && leap < month ? 1 : 0);
}

}  // namespace

QDate LunarFirstDate() { return QDate(1901, 1, 1); }
QDate LunarLastDate() { return QDate(2051, 2, 10); }

int LunarLeapMonth(int year) { return inTable(year) ? kLeapMonths[year - kFirstYear] : 0; }

int LunarMonthDays(int year, int month) {
  if (!inTable(year) || month < 1 || month > 12) return 0;
  return bitDays(year, monthBit(year, month));
}

int LunarLeapDays(int year) {
  const int leap = LunarLeapMonth(year);
  if (leap == 0) return 0;
  return bitDays(year, monthBit(year, leap) - 1);
}

int LunarYearDays(int year) {
  if (!inTable(year)) return 0;
  int days = LunarLeapDays(year);
  for (int m = 1; m <= 12; ++m) days += LunarMonthDays(year, m);
  return days;
}

bool ToLunarDate(const QDate& date, LunarDate& out) {
  if (!date.isValid() || date < LunarFirstDate() || date > LunarLastDate()) return false;
  qint64 n = LunarFirstDate().daysTo(date);
  if (n <= 48) {  // the end of lunar 1900: month 11 from day 11, then month 12
    out =
        n <= 18 ? LunarDate{1900, 11, int(n) + 11, false} : LunarDate{1900, 12, int(n) - 18, false};
    return true;
  }
  n -= 49;  // day 0 is 1901-02-19, the first day of lunar 1901
  int y = kFirstYear;
  while (y <= kLastYear && n >= LunarYearDays(y)) {
    n -= LunarYearDays(y);
    ++y;
  }
  if (y > kLastYear) return false;
  const int leap = LunarLeapMonth(y);
  int m = 1;
  bool inLeap = false;
  for (;;) {
    if (n < LunarMonthDays(y, m)) break;
    n -= LunarMonthDays(y, m);
    if (m == leap) {
      if (n < LunarLeapDays(y)) {
        inLeap = true;
        break;
      }
      n -= LunarLeapDays(y);
    }
    ++m;
  }
  out = LunarDate{y, m, int(n) + 1, inLeap};
  return true;
}

QString GetLunarDate(const QDate& date) {
  LunarDate l;
  if (!ToLunarDate(date, l)) return QString();
  return QStringLiteral("%1%2%3")
      .arg(l.year, 4, 10, QLatin1Char('0'))
      .arg(l.month, 2, 10, QLatin1Char('0'))
      .arg(l.day, 2, 10, QLatin1Char('0'));
}

}  // namespace jxc
