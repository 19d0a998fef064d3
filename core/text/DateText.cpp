#include "core/text/DateText.h"

#include <QRegularExpression>

namespace jxc {

namespace {

QString num(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

QString yearText(int y) {
  return y < 0 ? QLatin1Char('-') + num(-y, 4) : num(y, 4);
}

}  // namespace

QString DateToText(const QDate& date) {
  if (!date.isValid()) return {};
  return yearText(date.year()) + QLatin1Char('-') + num(date.month(), 2) + QLatin1Char('-') +
         num(date.day(), 2);
}

QString TimeToText(const QTime& time) {
  if (!time.isValid()) return {};
  return num(time.hour(), 2) + QLatin1Char(':') + num(time.minute(), 2) + QLatin1Char(':') +
         num(time.second(), 2);
}

QString DateTimeToText(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  return DateToText(dateTime.date()) + QLatin1Char(' ') + TimeToText(dateTime.time());
}

QDate TextToDate(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
  QString t = text.trimmed();
  const qsizetype cut = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
  if (cut >= 0) {
    // A date followed by a time: the time must still make sense.
    if (!TextToTime(t.mid(cut + 1)).isValid()) return {};
    t = t.left(cut);
  }
  const auto m = re.match(t);
  if (!m.hasMatch()) return {};
  return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QTime TextToTime(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?$"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return {};
  int ms = 0;
  if (m.capturedLength(4) > 0) {
    QString z = m.captured(4);
    while (z.size() < 3) z += QLatin1Char('0');  // ".5" is half a second
    ms = z.toInt();
  }
  const QTime t(m.captured(1).toInt(), m.captured(2).toInt(),
                m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0, ms);
  return t.isValid() ? t : QTime();
}

QDateTime TextToDateTime(const QString& text) {
  const QString t = text.trimmed();
  const QDate d = TextToDate(t);
  if (!d.isValid()) return {};
  const qsizetype cut = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
  const QTime time = cut >= 0 ? TextToTime(t.mid(cut + 1)) : QTime(0, 0);
  return QDateTime(d, time);
}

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
      const qsizetype stop = end < 0 ? mask.size() : end;
      out += mask.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (c == QLatin1Char('/')) {
      out += QLatin1Char('-');
      ++i;
      continue;
    }
    if (!c.isLetter() || c.unicode() > 0x7F) {
      out += c;
      ++i;
      continue;
    }
    QChar token = c.toUpper();
    qsizetype n = 1;
    while (i + n < mask.size() && mask[i + n].toUpper() == token) ++n;
    if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
    lastToken = token;
    const int width = n >= 2 ? 2 : 1;
    switch (token.unicode()) {
      case 'Y': out += n <= 2 ? num(d.year() % 100, 2) : yearText(d.year()); break;
      case 'M': out += num(d.month(), width); break;
      case 'D': out += num(d.day(), width); break;
      case 'H': out += num(t.hour(), width); break;
      case 'N': out += num(t.minute(), width); break;
      case 'S': out += num(t.second(), width); break;
      case 'Z': out += num(t.msec(), n >= 2 ? 3 : 1); break;
      default: out += mask.mid(i, n); break;
    }
    i += n;
  }
  return out;
}

QString FormatDateTime(const QString& mask, const QDate& date) {
  return FormatDateTime(mask, QDateTime(date, QTime(0, 0)));
}

}  // namespace jxc
