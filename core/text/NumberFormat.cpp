/*
 * Formats a number by a mask of digit placeholders and literal text, with optional sections for
 * negative and zero values. FormatNumberText formats the absolute value with the first section,
 * and the digits of that probe decide which section applies. formatSection first reduces a section
 * to counts, prefix and suffix, then rounds, trims and groups the digits.
 */
#include "core/text/NumberFormat.h"

#include <QStringList>
#include <cmath>

#include "core/text/Rounding.h"

namespace jxc {

namespace {

// Splits at ';' outside quotes.
QStringList splitSections(const QString& fmt) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : fmt) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      // The quote marks stay in the piece, because formatSection needs them to recognise literal
      // text.
      cur += c;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      cur += c;
    } else if (c == u';') {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  out << cur;
  return out;
}

QString formatSection(const QString& sec, double absValue) {
  QString prefix, suffix;
  int intZeros = 0, decZeros = 0, decAll = 0;
  bool seenPlaceholder = false, seenPoint = false, thousands = false;
  QChar quote;
  for (int i = 0; i < sec.size(); ++i) {
    const QChar c = sec[i];
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
      } else {
        (seenPlaceholder ? suffix : prefix) += c;
      }
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'0' || c == u'#') {
      seenPlaceholder = true;
      if (seenPoint) {
        ++decAll;
        if (c == u'0') decZeros = decAll;  // zeros after a # still count up to them
      } else if (c == u'0') {
        ++intZeros;
      }
    } else if (c == u'.' && !seenPoint) {
      seenPoint = true;
      seenPlaceholder = true;
    } else if (c == u',' && !seenPoint) {
      // After a placeholder the comma merely switches grouping on, wherever it stands; before one
      // it is literal text.
      if (seenPlaceholder)
        thousands = true;
      else
        prefix += c;
    } else {
      (seenPlaceholder ? suffix : prefix) += c;
    }
  }
  // Rounds to all decimal places, then drops zeros beyond the required ones: "0.0#" has decAll 2
  // and decZeros 1, so 2.5 goes from "2.50" to "2.5".
  const double r = RoundTo(decAll, absValue);
  QString digits = QString::number(r, 'f', decAll);
  QString intPart = digits, decPart;
  const int dot = digits.indexOf(u'.');
  if (dot >= 0) {
    intPart = digits.left(dot);
    decPart = digits.mid(dot + 1);
  }
  while (decPart.size() > decZeros && decPart.endsWith(u'0')) decPart.chop(1);
  // Without a '0' before the point the lone zero disappears: 0.5 under "#.##" shows ".5".
  if (intPart == QLatin1String("0") && intZeros == 0) intPart.clear();
  while (intPart.size() < intZeros) intPart.prepend(u'0');
  if (thousands && intPart.size() > 3) {
    QString g;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
      // A comma goes where the digits still to come are a multiple of three: with seven digits at
      // i = 1 and i = 4, as in 1,234,567.
      if (i > 0 && (n - i) % 3 == 0) g += u',';
      g += intPart[i];
    }
    intPart = g;
  }
  QString body = intPart;
  if (!decPart.isEmpty()) body += u'.' + decPart;
  return prefix + body + suffix;
}

}  // namespace

// Skips quoted text as formatSection does, so a mask whose only 0 is inside quotes does not count.
bool IsNumberFormat(const QString& fmt) {
  QChar quote;
  for (QChar c : fmt) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'0' || c == u'#') {
      return true;
    }
  }
  return false;
}

QString FormatNumberText(const QString& fmt, double value) {
  if (fmt.isEmpty() || !std::isfinite(value)) return ShortestDecimalText(value);
  const QStringList secs = splitSections(fmt);
  // Decide the sign on the value rounded by the first section, so -0.001 shows 0.00.
  const QString pos = secs[0];
  QString probe = formatSection(pos, std::fabs(value));
  bool isZero = true;
  for (QChar c : probe)
    if (c.isDigit() && c != u'0') isZero = false;
  if (value == 0 || isZero) {
    // A missing or empty zero section falls back to the first section.
    if (secs.size() > 2 && !secs[2].isEmpty()) return formatSection(secs[2], 0);
    return formatSection(pos, 0);
  }
  if (value < 0) {
    // The section receives the positive value and must show the sign itself: "0.00;(0.00)" turns
    // -5 into "(5.00)".
    if (secs.size() > 1 && !secs[1].isEmpty()) return formatSection(secs[1], -value);
    return u'-' + probe;
  }
  return probe;
}

}  // namespace jxc
