#pragma once
// Money and quantity rounding. The algorithm works in 80-bit extended precision on
// purpose: stored documents were rounded this way, so half-way cases must come out
// exactly the same (0.125 -> 0.12, 12.345 -> 12.35).
#include <QString>

namespace jxc {

static_assert(sizeof(long double) >= 10, "80-bit long double required");

// Shortest decimal text of a double: general format, at most 15 significant digits,
// "." as decimal point, never the locale.
QString ShortestDecimalText(double value);

// True when the rounded value's text is too long to store (the range check).
bool IsOutOfRange(double rounded);

// Rounds to Decimals places (0..37); out of range shows
// "[caption]的值[text]超出允许范围！" when Caption is not empty and gives 0.
double RoundValue(int decimals, const QString& caption, double value);
double RoundAmount(const QString& caption, double value);

// The rounding step alone, without the range check; decimals beyond 0..37 count as the
// nearest end.
double RoundTo(int decimals, double value);

}  // namespace jxc
