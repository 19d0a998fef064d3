#pragma once
// The one mask formatter for numbers (the masks of print formats and grids): sections
// "pos;neg;zero", 0 and # placeholders, "," thousands, "." decimal point, quoted
// literals and any other character copied. Rounds with RoundTo (the 80-bit rule, so
// 0.125 -> "0.12" with "0.00"). Never the locale. Used by the SQL format() function,
// dataset display formats and reports.
#include <QString>

namespace jxc {

// True when mask is a number format (holds a 0 or # placeholder outside quotes).
bool IsNumberFormat(const QString& mask);

// An empty mask (or a value that is not finite) gives the shortest decimal text.
QString FormatNumberText(const QString& mask, double value);

}  // namespace jxc
