/*
 * Converts dates and numbers between values and text: the fixed form stored in the database, a
 * tolerant reader for it, and output by display masks. The reader walks the text with one position
 * that each step moves on, and gives no value at all when a part is malformed. Values of other
 * types are brought to a date-time first, with numbers taken as day counts. The functions keep no
 * state between calls.
 */
#include "core/db/DateText.h"

#include <cmath>

#include "core/text/Rounding.h"

namespace jxc {

namespace {
// Writes just the last two digits: 7 gives 07 and 123 gives 23.
void Append2(QString& s, int v) {
  s += QChar(u'0' + (v / 10) % 10);
  s += QChar(u'0' + v % 10);
}
void Append4(QString& s, int v) {
  // Years outside four digits are written in full, since the digit arithmetic below holds only
  // from 0 to 9999.
  if (v < 0 || v > 9999) {
    s += QString::number(v);
    return;
  }
  s += QChar(u'0' + v / 1000);
  s += QChar(u'0' + (v / 100) % 10);
  Append2(s, v % 100);
}
// Reads up to maxDigits digits at p; -1 when none.
int ReadNum(QStringView t, qsizetype& p, int maxDigits) {
  // Leaves p on the first character not taken, which the caller checks next. The digit limit, at
  // most 4 here, also keeps v from overflowing.
  int v = 0, k = 0;
  while (p < t.size() && k < maxDigits && t[p].isDigit()) {
    v = v * 10 + t[p].digitValue();
    ++p;
    ++k;
  }
  return k == 0 ? -1 : v;
}
}  // namespace

// Fixed widths make the text sort like the dates for years 0 to 9999.
QString DbDateText(const QDate& d) {
  QString s;
  s.reserve(10);
  Append4(s, d.year());
  s += QLatin1Char('-');
  Append2(s, d.month());
  s += QLatin1Char('-');
  Append2(s, d.day());
  return s;
}

// Milliseconds are dropped, not rounded.
QString DbDateTimeText(const QDateTime& dt) {
  QString s = DbDateText(dt.date());
  const QTime t = dt.time();
  s += QLatin1Char(' ');
  Append2(s, t.hour());
  s += QLatin1Char(':');
  Append2(s, t.minute());
  s += QLatin1Char(':');
  Append2(s, t.second());
  return s;
}

// Month, day and time parts may have one digit, but the year needs four: 2024-3-5 is read, 24-3-5
// is not. Both separators must be the same, so 2024-3/5 fails. A date alone means midnight.
std::optional<QDateTime> ParseDbDateTime(QStringView text) {
  QStringView t = text.trimmed();
  qsizetype p = 0;
  const int y = ReadNum(t, p, 4);
  if (y < 0 || p != 4 || p >= t.size() || (t[p] != u'-' && t[p] != u'/')) return std::nullopt;
  const QChar sep = t[p++];
  const int mo = ReadNum(t, p, 2);
  if (mo < 0 || p >= t.size() || t[p] != sep) return std::nullopt;
  ++p;
  const int d = ReadNum(t, p, 2);
  if (d < 0) return std::nullopt;
  const QDate date(y, mo, d);
  // Refuses days that the calendar lacks, such as 2023-02-30.
  if (!date.isValid()) return std::nullopt;
  int h = 0, mi = 0, s = 0, ms = 0;
  if (p < t.size()) {
    if (t[p] != u' ' && t[p] != u'T') return std::nullopt;
    while (p < t.size() && (t[p] == u' ' || t[p] == u'T')) ++p;
    h = ReadNum(t, p, 2);
    if (h < 0 || p >= t.size() || t[p] != u':') return std::nullopt;
    ++p;
    mi = ReadNum(t, p, 2);
    if (mi < 0) return std::nullopt;
    if (p < t.size() && t[p] == u':') {
      ++p;
      s = ReadNum(t, p, 2);
      if (s < 0) return std::nullopt;
      if (p < t.size() && t[p] == u'.') {
        ++p;
        qsizetype start = p;
        ms = ReadNum(t, p, 3);
        if (ms < 0) return std::nullopt;
        // Scales a short fraction to milliseconds: ".5" reads 5 and is multiplied twice to 500. Of
        // ".123456" the first three digits count and the loop below skips the rest.
        for (qsizetype k = p - start; k < 3; ++k) ms *= 10;
        while (p < t.size() && t[p].isDigit()) ++p;
      }
    }
    // Leftover text, such as a zone mark, makes the whole value unreadable instead of being
    // ignored.
    if (p != t.size()) return std::nullopt;
  }
  const QTime time(h, mi, s, ms);
  if (!time.isValid()) return std::nullopt;
  return QDateTime(date, time);
}

std::optional<QDateTime> DateTimeFromValue(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString:
      return ParseDbDateTime(v.toString());
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: {
      // The whole part counts days from 1899-12-30 and the fraction is the share of a day: 2.75
      // gives 1900-01-01 18:00. Rounding to milliseconds absorbs the error of the binary fraction,
      // and a result of a full day carries over through addMSecs.
      const double serial = v.toDouble();
      const double days = std::floor(serial);
      const qint64 msecs = qint64(std::llround((serial - days) * 86400000.0));
      QDateTime dt(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0));
      return dt.addMSecs(msecs);
    }
    default:
      return ParseDbDateTime(v.toString());
  }
}

// Letters count in either case, and a run of one letter is one field: one letter writes the plain
// number, two or more write two digits, except for years. "m" means minutes directly after an hour
// field and the month elsewhere, so in yyyy-mm-dd hh:mm the second mm is minutes; "n" is always
// minutes.
QString FormatDateMask(const QDateTime& dt, const QString& mask) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  QString out;
  bool lastWasHour = false;
  const qsizetype n = mask.size();
  qsizetype i = 0;
  auto run = [&](QChar c) {
    qsizetype j = i;
    while (j < n && mask[j].toLower() == c) ++j;
    return j - i;
  };
  while (i < n) {
    const QChar c = mask[i].toLower();
    if (mask[i] == u'"') {
      qsizetype j = mask.indexOf(u'"', i + 1);
      // A quote that is never closed takes the rest of the mask as literal text.
      if (j < 0) j = n;
      out += QStringView(mask).mid(i + 1, j - i - 1);
      i = j + 1;
      continue;
    }
    if (mask[i] == u'\\' && i + 1 < n) {
      out += mask[i + 1];
      i += 2;
      continue;
    }
    const qsizetype len =
        (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u'n' || c == u's') ? run(c) : 0;
    if (c == u'y' && len > 0) {
      // Three or more letters write the full year, one or two its last two digits.
      if (len >= 3)
        Append4(out, d.year());
      else
        Append2(out, d.year() % 100);
      lastWasHour = false;
    } else if (c == u'm' && len > 0) {
      if (lastWasHour) {
        len >= 2 ? Append2(out, t.minute()) : void(out += QString::number(t.minute()));
      } else {
        len >= 2 ? Append2(out, d.month()) : void(out += QString::number(d.month()));
      }
      lastWasHour = false;
    } else if (c == u'd' && len > 0) {
      len >= 2 ? Append2(out, d.day()) : void(out += QString::number(d.day()));
      lastWasHour = false;
    } else if (c == u'h' && len > 0) {
      len >= 2 ? Append2(out, t.hour()) : void(out += QString::number(t.hour()));
      lastWasHour = true;
    } else if (c == u'n' && len > 0) {
      len >= 2 ? Append2(out, t.minute()) : void(out += QString::number(t.minute()));
      lastWasHour = false;
    } else if (c == u's' && len > 0) {
      len >= 2 ? Append2(out, t.second()) : void(out += QString::number(t.second()));
      lastWasHour = false;
    } else {
      // Literals leave lastWasHour alone, which lets the colon in hh:mm stand between the hour and
      // its minutes.
      out += mask[i];
      i += 1;
      continue;
    }
    i += len;
  }
  return out;
}

// Only the zeros, the "#" after the point, the comma and the point of the mask count; its other
// characters do not reach the result. With #,##0.00 the value 1234.5 has at least one integer
// digit and exactly two decimals, giving 1,234.50.
QString FormatNumberMask(double value, const QString& mask) {
  if (mask.isEmpty()) return ShortestDecimalText(value);
  const qsizetype dot = mask.indexOf(u'.');
  const QString intPart = dot < 0 ? mask : mask.left(dot);
  const QString fracPart = dot < 0 ? QString() : mask.mid(dot + 1);
  const bool thousands = intPart.contains(u',');
  const int minInt = int(intPart.count(u'0'));
  const int minFrac = int(fracPart.count(u'0'));
  const int maxFrac = minFrac + int(fracPart.count(u'#'));
  const double r = RoundTo(maxFrac, value);
  QString s = QString::number(std::fabs(r), 'f', maxFrac);
  QString ip = s, fp;
  if (const qsizetype p = s.indexOf(u'.'); p >= 0) {
    ip = s.left(p);
    fp = s.mid(p + 1);
  }
  while (fp.size() > minFrac && fp.endsWith(u'0')) fp.chop(1);
  // Without a 0 before the point, a lone zero is dropped: 0.5 under #.## gives .5.
  if (ip == QLatin1String("0") && minInt == 0) ip.clear();
  while (ip.size() < minInt) ip.prepend(u'0');
  if (thousands) {
    // Works from the right so that earlier insertions do not shift later positions: 1234567
    // becomes 1234,567 and then 1,234,567. Zeros padded in before this are grouped too.
    for (qsizetype k = ip.size() - 3; k > 0; k -= 3) ip.insert(k, u',');
  }
  QString out = ip;
  if (!fp.isEmpty()) out += u'.' + fp;
  // A mask such as # would leave zero as an empty text.
  if (out.isEmpty()) out = QStringLiteral("0");
  // The sign comes from the rounded value, so a small negative number that rounds to zero shows no
  // minus.
  if (r < 0) out.prepend(u'-');
  return out;
}

}  // namespace jxc
