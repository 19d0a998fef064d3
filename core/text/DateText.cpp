/*
 * Converts dates and times to fixed-layout text and back without consulting the locale. Writing is
 * built from small digit appenders; reading is built on ReadNum, which moves a position along the
 * text, so ParseDateTime and ReadTime consume it strictly from left to right. Parsing reports
 * failure as an invalid value, while DateTimeFromValue gives nullopt for nulls and unreadable
 * text. FormatDateTime is separate from the stored forms and interprets a mask run by run.
 */
#include "core/text/DateText.h"

#include <cmath>

namespace jxc {

namespace {

// Hand-written digit handling: this runs for every date cell a dataset loads or binds.
void Append2(QString& s, int v) {
  // Expects a value that is not negative; above 99 only the last two digits are written.
  s += QChar(u'0' + (v / 10) % 10);
  s += QChar(u'0' + v % 10);
}

void AppendYear(QString& s, int y) {
  if (y < 0) {
    s += QLatin1Char('-');
    y = -y;
  }
  // The digit code below has room for four digits: at 10000, y / 1000 would be 10 and give the
  // character after '9'.
  if (y > 9999) {
    s += QString::number(y);
    return;
  }
  s += QChar(u'0' + y / 1000);
  s += QChar(u'0' + (y / 100) % 10);
  Append2(s, y % 100);
}

// Width 1 is the number as it is, 2 pads to two digits, 3 to three.
void AppendNum(QString& s, int v, int width) {
  if (width == 3) s += QChar(u'0' + (v / 100) % 10);
  if (width >= 2) {
    Append2(s, v);
  } else {
    s += QString::number(v);
  }
}

// Reads up to maxDigits digits at p; -1 when none.
int ReadNum(QStringView t, qsizetype& p, int maxDigits) {
  int v = 0, k = 0;
  while (p < t.size() && k < maxDigits && t[p].isDigit()) {
    v = v * 10 + t[p].digitValue();
    ++p;
    ++k;
  }
  // The count k separates a real zero from no digits at all: "0" returns 0, "x" returns -1.
  return k == 0 ? -1 : v;
}

// "h:n[:s[.zzz...]]" from p to the end of t; digits beyond milliseconds are dropped.
bool ReadTime(QStringView t, qsizetype p, QTime* out) {
  const int h = ReadNum(t, p, 2);
  if (h < 0 || p >= t.size() || t[p] != u':') return false;
  ++p;
  const int mi = ReadNum(t, p, 2);
  if (mi < 0) return false;
  int s = 0, ms = 0;
  if (p < t.size() && t[p] == u':') {
    ++p;
    s = ReadNum(t, p, 2);
    if (s < 0) return false;
    if (p < t.size() && t[p] == u'.') {
      ++p;
      const qsizetype start = p;
      ms = ReadNum(t, p, 3);
      if (ms < 0) return false;
      // The loop scales by the digits missing: ".05" reads 5 from two digits and is multiplied
      // once, giving 50 ms.
      for (qsizetype k = p - start; k < 3; ++k) ms *= 10;  // ".5" is half a second
      while (p < t.size() && t[p].isDigit()) ++p;
    }
  }
  // Anything left over, such as a letter after the seconds, rejects the whole text.
  if (p != t.size()) return false;
  const QTime time(h, mi, s, ms);
  if (!time.isValid()) return false;
  *out = time;
  return true;
}

QDateTime ParseDateTime(QStringView text) {
  const QStringView t = text.trimmed();
  qsizetype p = 0;
  const int y = ReadNum(t, p, 4);
  // p must be exactly 4, so "24-3-6" is refused; a fifth digit is refused too, because a separator
  // has to stand there.
  if (y < 0 || p != 4 || p >= t.size() || (t[p] != u'-' && t[p] != u'/')) return {};
  const QChar sep = t[p++];
  const int mo = ReadNum(t, p, 2);
  if (mo < 0 || p >= t.size() || t[p] != sep) return {};
  ++p;
  const int d = ReadNum(t, p, 2);
  if (d < 0) return {};
  const QDate date(y, mo, d);
  if (!date.isValid()) return {};
  QTime time(0, 0);
  if (p < t.size()) {
    if (t[p] != u' ' && t[p] != u'T') return {};
    while (p < t.size() && (t[p] == u' ' || t[p] == u'T')) ++p;
    // A lone "T" after the date fails here, because ReadTime needs at least an hour and a minute.
    if (!ReadTime(t, p, &time)) return {};
  }
  return QDateTime(date, time);
}

}  // namespace

QString DateToText(const QDate& date) {
  if (!date.isValid()) return {};
  QString s;
  s.reserve(10);
  AppendYear(s, date.year());
  s += QLatin1Char('-');
  Append2(s, date.month());
  s += QLatin1Char('-');
  Append2(s, date.day());
  return s;
}

QString TimeToText(const QTime& time) {
  if (!time.isValid()) return {};
  QString s;
  s.reserve(8);
  Append2(s, time.hour());
  s += QLatin1Char(':');
  Append2(s, time.minute());
  s += QLatin1Char(':');
  Append2(s, time.second());
  return s;
}

QString DateTimeToText(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  return DateToText(dateTime.date()) + QLatin1Char(' ') + TimeToText(dateTime.time());
}

QString DateOrDateTimeText(const QDateTime& dateTime) {
  return dateTime.time() == QTime(0, 0) ? DateToText(dateTime.date()) : DateTimeToText(dateTime);
}

QDate TextToDate(const QString& text) { return ParseDateTime(text).date(); }

QDateTime TextToDateTime(const QString& text) { return ParseDateTime(text); }

QTime TextToTime(const QString& text) {
  QTime t;
  return ReadTime(QStringView(text).trimmed(), 0, &t) ? t : QTime();
}

std::optional<QDateTime> DateTimeFromValue(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: {
      const double serial = v.toDouble();
      const double days = std::floor(serial);
      // The fraction becomes whole milliseconds: 45357.25 gives day 45357 and 0.25 * 86400000 =
      // 21600000 ms, which is 2024-03-06 06:00. Rounding absorbs the binary error of the fraction.
      const qint64 msecs = qint64(std::llround((serial - days) * 86400000.0));
      QDateTime dt(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0));
      // A fraction just under 1 can round up to 86400000 ms; adding it to midnight carries into
      // the next day, where building a QTime from it would be invalid.
      return dt.addMSecs(msecs);
    }
    default: {
      const QDateTime dt = ParseDateTime(v.toString());
      if (!dt.isValid()) return std::nullopt;
      return dt;
    }
  }
}

// Walks the mask once. Quoted text, escapes and separators are dealt with first; what remains is a
// run of one repeated letter, handled as a single token. With "hh:mm" at 08:05 the H run gives
// "08", the colon is copied without touching lastToken, and the M run is therefore taken as
// minutes, "05".
QString FormatDateTime(const QString& mask, const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  const QDate d = dateTime.date();
  const QTime t = dateTime.time();
  QString out;
  QChar lastToken;
  qsizetype i = 0;
  while (i < mask.size()) {
    const QChar c = mask[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype end = mask.indexOf(c, i + 1);
      // An unclosed quote makes the rest of the mask literal, and i then lies past the end and
      // stops the loop.
      const qsizetype stop = end < 0 ? mask.size() : end;
      out += QStringView(mask).mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      out += mask[i + 1];
      i += 2;
      continue;
    }
    if (c == QLatin1Char('/')) {
      out += QLatin1Char('-');
      ++i;
      continue;
    }
    // isLetter is also true for Chinese characters, so the ASCII limit is what lets them pass
    // through as plain text.
    if (!c.isLetter() || c.unicode() > 0x7F) {
      out += c;
      ++i;
      continue;
    }
    QChar token = c.toUpper();
    qsizetype n = 1;
    while (i + n < mask.size() && mask[i + n].toUpper() == token) ++n;
    // Only the letter run just before counts, and the token is stored as N. In "hh:mm:mm" the
    // second "mm" is therefore the month again, as it is after "ss".
    if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
    lastToken = token;
    const int width = n >= 2 ? 2 : 1;
    switch (token.unicode()) {
      case 'Y':
        if (n <= 2) {
          Append2(out, d.year() % 100);
        } else {
          AppendYear(out, d.year());
        }
        break;
      case 'M':
        AppendNum(out, d.month(), width);
        break;
      case 'D':
        AppendNum(out, d.day(), width);
        break;
      case 'H':
        AppendNum(out, t.hour(), width);
        break;
      case 'N':
        AppendNum(out, t.minute(), width);
        break;
      case 'S':
        AppendNum(out, t.second(), width);
        break;
      case 'Z':
        // One or two z print 7 ms as "7", three or more as "007".
        AppendNum(out, t.msec(), n >= 3 ? 3 : 1);
        break;
      default:
        // Unknown letters are taken from the mask itself, because token has already been
        // upper-cased.
        out += QStringView(mask).mid(i, n);
        break;
    }
    i += n;
  }
  return out;
}

QString FormatDateTime(const QString& mask, const QDate& date) {
  return FormatDateTime(mask, QDateTime(date, QTime(0, 0)));
}

}  // namespace jxc
