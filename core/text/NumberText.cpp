/*
 * Checks and converts typed number text, and writes numbers back as text. matchFloat and
 * TryTextToInt are the two grammars the rest builds on: DecimalTextError adds the length limits of
 * a field's scale to the first, IntegerTextError a length limit to the second, and both return a
 * fault code without showing anything. IsBadDecimalText, ParseDecimalText and IsBadIntegerText
 * turn that code into a message box and return true for bad text. FormatFloatText and
 * AmountInWords go the other way and do their own rounding, without RoundTo.
 */
#include "core/text/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/base/Messages.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

// ASCII digits only. QChar::isDigit also accepts the digits of other scripts, which the "minus
// '0'" arithmetic in TryTextToInt could not turn into a value.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Index past the blanks from i; blanks are spaces only.
qsizetype skipBlanks(const QString& s, qsizetype i) {
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return i;
}

// The grammar check; on success body receives the text without surrounding blanks.
bool matchFloat(const QString& s, QString& body) {
  qsizetype i = skipBlanks(s, 0);
  const qsizetype start = i;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
  int digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == QLatin1Char('.')) {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // Digits before and after the point share one counter, so a lone "." or "-" stops here.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    ++i;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    int expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  const qsizetype end = i;
  // Only blanks may follow the number: "1 2" and "5kg" fail here.
  if (skipBlanks(s, i) != s.size()) return false;
  body = s.mid(start, end - start);
  return true;
}

}  // namespace

bool TryTextToFloat(const QString& text, double& value) {
  QString body;
  if (!matchFloat(text, body)) return false;
  // QString's conversion never follows the locale (QCoreApplication sets LC_ALL from the
  // environment, so strtod might expect ",").
  bool ok = false;
  const double v = body.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  // "-0" compares equal to 0 and is stored as plain 0, so no negative zero leaves here.
  value = v == 0 ? 0.0 : v;
  return true;
}

bool IsFloatText(const QString& text) {
  double v;
  return TryTextToFloat(text, v);
}

bool TryTextToInt(const QString& text, int& value) {
  qsizetype i = skipBlanks(text, 0);
  bool neg = false;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    neg = text[i] == QLatin1Char('-');
    ++i;
  }
  long long v = 0;
  int digits = 0;
  while (i < text.size() && isDigit(text[i])) {
    v = v * 10 + (text[i].unicode() - '0');
    // Stopping at the first excess keeps v far from overflowing 64 bits, however long the text.
    // The bound is one above the largest int because the sign is applied later: 2147483648 is
    // valid after "-", and the range check below refuses it without.
    if (v > 2147483648LL) return false;
    ++i, ++digits;
  }
  if (digits == 0 || skipBlanks(text, i) != text.size()) return false;
  if (neg) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  value = static_cast<int>(v);
  return true;
}

int TextToInt(const QString& text) {
  int v = 0;
  return TryTextToInt(text, v) ? v : 0;
}

DecimalTextFault DecimalTextError(int scale, const QString& text) {
  if (text.isEmpty()) return DecimalTextFault::None;
  // An exponent would slip past the digit counts below ("1e20" is four characters).
  if (!IsFloatText(text) || text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
    return DecimalTextFault::NotNumber;
  // The lengths are those of the raw text, so a sign and surrounding blanks count too. With scale
  // 2, "1234567890.12" has p = 11, 10 integer and 2 decimal characters and just passes;
  // "12345678901" has 11 and is an IntegerPart fault.
  const qsizetype n = text.size();
  const qsizetype p = text.indexOf(QLatin1Char('.')) + 1;  // 1-based, 0 when none
  const qsizetype intDigits = p > 0 ? p - 1 : n;
  const qsizetype decDigits = p > 0 ? n - p : 0;
  DecimalTextFault fault = DecimalTextFault::None;
  if (intDigits > 12 - scale) fault = DecimalTextFault::IntegerPart;
  if (decDigits > scale) fault = DecimalTextFault::DecimalPart;
  return fault;
}

IntegerTextFault IntegerTextError(const QString& text) {
  if (text.isEmpty()) return IntegerTextFault::None;
  int v;
  if (!TryTextToInt(text, v)) return IntegerTextFault::NotInteger;
  // The length limit comes on top of the range check and counts sign and blanks, so "00000000001"
  // parses as 1 yet is OutOfRange.
  if (text.size() > 10) return IntegerTextFault::OutOfRange;
  return IntegerTextFault::None;
}

QString DecimalTextMessage(DecimalTextFault fault, const QString& name, const QString& text) {
  switch (fault) {
    case DecimalTextFault::NotNumber:
      return QStringLiteral("[%1]的值[%2]不是合法的数字！").arg(name, text);
    case DecimalTextFault::IntegerPart:
      return QStringLiteral("对于[%1]的值[%2],其整数部分超出允许范围！").arg(name, text);
    case DecimalTextFault::DecimalPart:
      return QStringLiteral("对于[%1]的值[%2],其小数部分超出允许范围！").arg(name, text);
    case DecimalTextFault::None:
      break;
  }
  return QString();
}

QString IntegerTextMessage(IntegerTextFault fault, const QString& name, const QString& text) {
  switch (fault) {
    case IntegerTextFault::NotInteger:
      return QStringLiteral("[%1]的值[%2]不是合法的整数！").arg(name, text);
    case IntegerTextFault::OutOfRange:
      return QStringLiteral("[%1]的值[%2]超出允许范围！").arg(name, text);
    case IntegerTextFault::None:
      break;
  }
  return QString();
}

bool IsBadDecimalText(int scale, const QString& text, const QString& name) {
  const DecimalTextFault f = DecimalTextError(scale, text);
  if (f == DecimalTextFault::None) return false;
  ShowBox(DecimalTextMessage(f, name, text));
  return true;
}

// A number that is only too long is still written to value before the message appears, while text
// that is no number leaves value untouched. False therefore covers both valid and empty text.
bool ParseDecimalText(int scale, const QString& text, const QString& name, double& value) {
  if (text.isEmpty()) {
    value = 0;
    return false;
  }
  const DecimalTextFault f = DecimalTextError(scale, text);
  double v;
  if (f != DecimalTextFault::NotNumber && TryTextToFloat(text, v)) value = v;
  if (f == DecimalTextFault::None) return false;
  ShowBox(DecimalTextMessage(f, name, text));
  return true;
}

bool IsBadIntegerText(const QString& text, const QString& name) {
  const IntegerTextFault f = IntegerTextError(text);
  if (f == IntegerTextFault::None) return false;
  ShowBox(IntegerTextMessage(f, name, text));
  return true;
}

QString FormatFloatText(int width, int decimals, bool force, double value) {
  Q_UNUSED(width);  // right-aligning and then trimming the blanks leaves nothing of it
  if (value == 0 && !force) return QString();
  if (!std::isfinite(value)) return ShortestDecimalText(value);
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  // 18 significant digits first, then half away from zero at the wanted place.
  char buf[64];
  // One digit before the point and 17 after it make the 18 significant digits. printf may write
  // the locale's decimal point, so the loop below picks out digits alone and stops at the "e".
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
  QByteArray digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.append(*p);
  const int exp = std::atoi(p + 1);  // value = 0.d1d2... * 10^(exp + 1)
  int intLen = exp + 1;              // digits before the point
  // keep is how many digits survive. For 0.125 with 2 places exp is -1, intLen 0 and keep 2;
  // digits[2] is '5', so "12" becomes "13" and the text is "0.13".
  const int keep = intLen + decimals;
  // The first digit lies more than one place beyond the last one shown, so it cannot round up:
  // 0.001 with 1 place has keep -1 and gives "0.0".
  if (keep < 0) {
    digits = "0";
    intLen = 1;
  } else if (keep < digits.size()) {
    const bool up = digits[keep] >= '5';
    digits.truncate(keep);
    if (up) {
      // Nines turn to zeros while the carry moves left. If it runs off the front, the number grows
      // by a digit: 9.996 with 2 places goes from "999" to "1000" with intLen 2, which is "10.00".
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        digits[i] = static_cast<char>(digits[i] + 1);
      } else {
        digits.prepend('1');
        ++intLen;
      }
    }
  }
  // Lay the digits out around the point.
  while (digits.size() < intLen + decimals) digits.append('0');
  // A value below 1 needs its leading zeros: 0.0123 with 3 places has digits "12" and intLen -1,
  // gets two zeros in front and reads "0.012".
  if (intLen <= 0) {
    digits.prepend(QByteArray(1 - intLen, '0'));
    intLen = 1;
  }
  QByteArray out = digits.left(intLen);
  if (decimals > 0) out += '.' + digits.mid(intLen, decimals);
  // The sign depends on the rounded digits, so -0.001 with 2 places is "0.00" and not "-0.00".
  bool zero = true;
  for (char c : out)
    if (c >= '1' && c <= '9') zero = false;
  if (value < 0 && !zero) out.prepend('-');
  return QString::fromLatin1(out);
}

// The limit applies to what follows the "+", so the whole entry may have 13 characters.
bool IsQtyInput(const QString& text) {
  if (!text.startsWith(QLatin1Char('+'))) return false;
  const QString rest = text.mid(1);
  return rest.size() <= 12 && IsFloatText(rest);
}

bool IsPriceInput(const QString& text) {
  return text.contains(QLatin1Char('.')) && text.size() <= 12 && IsFloatText(text);
}

QString AmountInWords(double amount) {
  if (amount == 0) return QStringLiteral("零元整");
  if (!std::isfinite(amount)) return QString();
  if (amount < 0) {
    // The words of the magnitude get the minus word in front, except where they are empty or say
    // zero: -0.001 has no sign.
    const QString rest = AmountInWords(-amount);
    if (rest.isEmpty() || rest == QStringLiteral("零元整")) return rest;
    return QStringLiteral("负") + rest;
  }
  static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
  static const QString units = QStringLiteral("万仟佰拾亿仟佰拾万仟佰拾元");
  // The integer part comes from the 15-digit text, so 0.3 + 0.7 counts as 1.
  QString intText = ShortestDecimalText(amount);
  // Below 1 an exponent means a tiny amount such as 0.00001, whose integer part is 0.
  if (intText.contains(QLatin1Char('E'))) {
    if (amount >= 1) return QString();  // 10^15 and more
    intText = QStringLiteral("0");
  }
  const qsizetype dot = intText.indexOf(QLatin1Char('.'));
  if (dot >= 0) intText.truncate(dot);
  const double whole = intText.toDouble();
  int fen = static_cast<int>(std::nearbyint((amount - whole) * 100));
  // 1.999 gives whole 1 and fen 100, which becomes fen 0 and integer text "2".
  if (fen >= 100) {  // 0.999 and the like: carry instead of a numeral that does not exist
    fen -= 100;
    intText = ShortestDecimalText(whole + 1);
  } else if (fen < 0) {
    fen = 0;
  }
  if (intText == QStringLiteral("0")) intText.clear();
  // units holds one character for each of the 13 integer places and is matched from the right, so
  // a longer text would make offset negative.
  if (intText.size() > units.size()) return QString();
  if (intText.isEmpty() && fen == 0) return QStringLiteral("零元整");

  QString out;
  const qsizetype offset = units.size() - intText.size();
  for (qsizetype i = 0; i < intText.size(); ++i) {
    const int d = intText[i].unicode() - '0';
    const QChar unit = units[offset + i];
    const bool major = unit == QChar(u'元') || unit == QChar(u'万') || unit == QChar(u'亿');
    if (d != 0) {
      out += numerals[d];
      out += unit;
    } else if (!major) {
      // A run of zeros inside a group of four digits is written as one zero numeral: 1010 reads
      // 壹仟零壹拾元整.
      if (!out.endsWith(QChar(u'零'))) out += QChar(u'零');
    } else {
      // A zero at a group's own unit drops the zero numeral before it but keeps the unit, unless
      // the group was empty: 100000000 gives 壹亿元整, with no 万.
      if (out.endsWith(QChar(u'零'))) out.chop(1);
      const bool skip = (unit == QChar(u'元') && out.endsWith(QChar(u'万'))) ||
                        (unit == QChar(u'万') && out.endsWith(QChar(u'亿')));
      if (!skip) out += unit;
    }
  }
  if (fen == 0) {
    out += QChar(u'整');
  } else if (fen < 10) {
    out += QChar(u'零');
    out += numerals[fen];
    out += QChar(u'分');
  } else {
    out += numerals[fen / 10];
    out += QChar(u'角');
    if (fen % 10 != 0) {
      out += numerals[fen % 10];
      out += QChar(u'分');
    }
  }
  return out;
}

}  // namespace jxc
