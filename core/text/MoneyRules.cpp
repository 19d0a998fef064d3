#include "core/text/MoneyRules.h"

#include <cmath>

#include "core/text/Rounding.h"

namespace jxc {

double HalfUnitAt(int scale) {
  if (scale < 0) scale = 0;
  // 5 / 10^(scale+1) in one correctly rounded division: the same double as the literal
  // "0.005" that the SQL forms write.
  double p = 1;
  for (int i = 0; i <= scale; ++i) p *= 10;
  return 5 / p;
}

bool IsZeroAt(int scale, double value) { return std::fabs(value) < HalfUnitAt(scale); }

bool SameAt(int scale, double a, double b) { return IsZeroAt(scale, a - b); }

double RoundMoney(double value) { return RoundTo(kMoneyScale, value); }

int CompareAt(int scale, double a, double b) {
  const double d = a - b;
  if (IsZeroAt(scale, d)) return 0;
  return d < 0 ? -1 : 1;
}

}  // namespace jxc
