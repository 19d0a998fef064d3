#pragma once
// The one money and quantity policy of the system. Amounts are doubles in datasets, so a
// sum such as 0.1 + 0.2 - 0.3 is 5.5e-17 and not 0; every comparison of money or of a
// quantity therefore asks these helpers at the scale of the value (the cent for money,
// the quantity decimals for quantities) instead of comparing raw doubles. A difference of
// less than half a unit of the last decimal counts as none; the SQL forms of the same
// tests are in the dialect (SqlDialect::isZeroAt, sameAt, ...) and use the same bound.
namespace jxc {

// Money is kept and compared to the cent.
inline constexpr int kMoneyScale = 2;

// Stored quantities and stock amounts keep four decimals (the catalogue's numeric 16,4):
// they are compared at that scale.
inline constexpr int kStoredScale = 4;

// Half a unit of the last decimal at Scale (0.005 at 2): the bound of every test below.
double HalfUnitAt(int scale);

// True when Value is zero at Scale (|Value| below half a unit).
bool IsZeroAt(int scale, double value);
// True when A and B are the same at Scale.
bool SameAt(int scale, double a, double b);
// -1, 0 or 1 as A is below, the same as or above B at Scale.
int CompareAt(int scale, double a, double b);

// An amount rounded to the cent (the number rules' rounding at scale 2).
double RoundMoney(double value);

// The money forms (scale 2).
inline bool IsZeroMoney(double value) { return IsZeroAt(kMoneyScale, value); }
inline bool SameMoney(double a, double b) { return SameAt(kMoneyScale, a, b); }
inline int CompareMoney(double a, double b) { return CompareAt(kMoneyScale, a, b); }

}  // namespace jxc
