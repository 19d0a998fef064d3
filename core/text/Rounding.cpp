#include "core/text/Rounding.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "core/base/Messages.h"

namespace jxc {

static_assert(LDBL_MANT_DIG == 64, "rounding needs the x87 64-bit mantissa");

QString ShortestDecimalText(double value) {
  if (value == 0) return QStringLiteral("0");
  // to_chars ignores the C locale, so the point stays "." whatever LC_NUMERIC says.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  QString s = QString::fromLatin1(buf, int(res.ptr - buf)).toUpper();
  // The general format keeps no trailing zeros in the fraction already; only the exponent needs
  // tidying
  // ("1E+15" -> "1E15"), as the general format writes it.
  int e = s.indexOf(QLatin1Char('E'));
  if (e >= 0) {
    QString mant = s.left(e);
    QString exp = s.mid(e + 1);
    bool neg = exp.startsWith(QLatin1Char('-'));
    if (exp.startsWith(QLatin1Char('+')) || neg) exp.remove(0, 1);
    while (exp.size() > 1 && exp.startsWith(QLatin1Char('0'))) exp.remove(0, 1);
    s = mant + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
  }
  return s;
}

bool IsOutOfRange(double rounded) {
  const QString s = ShortestDecimalText(rounded);
  const bool hasPoint = s.contains(QLatin1Char('.'));
  return hasPoint ? s.size() > 12 : s.size() > 10;
}

double RoundTo(int decimals, double value) {
  if (decimals < 0) decimals = 0;
  if (decimals > 37) decimals = 37;  // beyond, 1/10^d is no double step any more
  long double p = 1.0L;
  for (int i = 0; i < decimals; ++i) p *= 10.0L;
  // f is the double nearest to 1/10^d, computed in extended precision first.
  const double f = decimals == 0 ? 1.0 : static_cast<double>(1.0L / p);
  auto s = [f](double x) -> long double {
    volatile long double q = static_cast<long double>(x) / static_cast<long double>(f) + 0.5L;
    return truncl(q) * static_cast<long double>(f);
  };
  const long double r = value > 0 ? s(value) : -s(-value);
  double out = static_cast<double>(r);
  if (out == 0) out = 0;  // no negative zero in stored values
  return out;
}

double RoundValue(int decimals, const QString& caption, double value) {
  const double r = RoundTo(decimals, value);
  if (IsOutOfRange(r)) {
    if (!caption.isEmpty())
      ShowBox(QStringLiteral("[%1]的值[%2]超出允许范围！").arg(caption, ShortestDecimalText(r)));
    return 0;
  }
  return r;
}

double RoundAmount(const QString& caption, double value) { return RoundValue(2, caption, value); }

}  // namespace jxc
