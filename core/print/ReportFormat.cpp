#include "core/print/ReportFormat.h"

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
      if (seenPlaceholder) thousands = true;
      else prefix += c;
    } else {
      (seenPlaceholder ? suffix : prefix) += c;
    }
  }
  const double r = RoundTo(decAll, absValue);
  QString digits = QString::number(r, 'f', decAll);
  QString intPart = digits, decPart;
  const int dot = digits.indexOf(u'.');
  if (dot >= 0) {
    intPart = digits.left(dot);
    decPart = digits.mid(dot + 1);
  }
  while (decPart.size() > decZeros && decPart.endsWith(u'0')) decPart.chop(1);
  if (intPart == QLatin1String("0") && intZeros == 0) intPart.clear();
  while (intPart.size() < intZeros) intPart.prepend(u'0');
  if (thousands && intPart.size() > 3) {
    QString g;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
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
    if (secs.size() > 2 && !secs[2].isEmpty()) return formatSection(secs[2], 0);
    return formatSection(pos, 0);
  }
  if (value < 0) {
    if (secs.size() > 1 && !secs[1].isEmpty()) return formatSection(secs[1], -value);
    return u'-' + probe;
  }
  return probe;
}

QString FormatDateTimeText(const QString& fmt, const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  QString out;
  bool lastWasHour = false;
  const int n = fmt.size();
  auto run = [&](int i) {
    int j = i;
    const QChar c = fmt[i].toLower();
    while (j < n && fmt[j].toLower() == c) ++j;
    return j - i;
  };
  for (int i = 0; i < n;) {
    const QChar c = fmt[i];
    const QChar lc = c.toLower();
    if (c == u'"' || c == u'\'') {
      int j = i + 1;
      while (j < n && fmt[j] != c) out += fmt[j++];
      i = j + 1;
      continue;
    }
    const int len = run(i);
    if (lc == u'y') {
      out += len <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0')
                      : QString::number(d.year()).rightJustified(4, u'0');
      lastWasHour = false;
    } else if (lc == u'm') {
      if (lastWasHour && len <= 2) {
        out += len == 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
      } else {
        out += len >= 2 ? QString::number(d.month()).rightJustified(2, u'0') : QString::number(d.month());
      }
      lastWasHour = false;
    } else if (lc == u'd') {
      out += len >= 2 ? QString::number(d.day()).rightJustified(2, u'0') : QString::number(d.day());
      lastWasHour = false;
    } else if (lc == u'h') {
      out += len >= 2 ? QString::number(t.hour()).rightJustified(2, u'0') : QString::number(t.hour());
      lastWasHour = true;
    } else if (lc == u'n') {
      out += len >= 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
      lastWasHour = false;
    } else if (lc == u's') {
      out += len >= 2 ? QString::number(t.second()).rightJustified(2, u'0') : QString::number(t.second());
      lastWasHour = false;
    } else if (lc == u'z') {
      out += len >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
    } else if (c == u'/') {
      out += QString(u'-').repeated(len);
    } else {
      out += QString(c).repeated(len);
      // A separator between hour and minutes keeps "hh:mm" meaning minutes.
      if (c != u':' && c != u' ') lastWasHour = false;
    }
    i += len;
  }
  return out;
}

bool ReportValueToDateTime(const QVariant& v, QDateTime* out, bool* hasTime) {
  bool timeToo = false;
  QDateTime dt;
  switch (v.typeId()) {
    case QMetaType::QDate:
      dt = QDateTime(v.toDate(), QTime(0, 0));
      break;
    case QMetaType::QDateTime:
      dt = v.toDateTime();
      timeToo = true;
      break;
    case QMetaType::QString: {
      const QString s = v.toString().trimmed();
      if (s.size() < 8 || !s[0].isDigit()) return false;
      for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm",
                            "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "yyyy/MM/dd"}) {
        dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid()) {
          timeToo = s.size() > 10;
          break;
        }
      }
      break;
    }
    default:
      return false;
  }
  if (!dt.isValid()) return false;
  *out = dt;
  if (hasTime) *hasTime = timeToo;
  return true;
}

QString FormatReportValue(const QVariant& v, const QString& fmt) {
  if (!v.isValid() || v.isNull()) return {};
  const int type = v.typeId();
  const bool numeric = type == QMetaType::Double || type == QMetaType::Float ||
                       type == QMetaType::Int || type == QMetaType::LongLong ||
                       type == QMetaType::UInt || type == QMetaType::ULongLong;
  if (!fmt.isEmpty()) {
    if (IsNumberFormat(fmt)) {
      bool ok = numeric;
      double d = numeric ? v.toDouble() : 0;
      if (!numeric && type == QMetaType::QString) d = v.toString().trimmed().toDouble(&ok);
      if (ok) return FormatNumberText(fmt, d);
    } else {
      QDateTime dt;
      if (ReportValueToDateTime(v, &dt)) return FormatDateTimeText(fmt, dt);
    }
  }
  if (type == QMetaType::Double || type == QMetaType::Float) return ShortestDecimalText(v.toDouble());
  if (type == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  if (type == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (type == QMetaType::Bool) return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
  if (type == QMetaType::QByteArray) return {};
  return v.toString();
}

}  // namespace jxc
