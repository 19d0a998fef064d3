/*
 * Turns report values into display text. A value is first tried against the given format and, when
 * the format does not fit, falls through to a plain form chosen by its type. Date formats rely on
 * the date conversion, which leaves its outputs untouched on failure.
 */
#include "core/print/ReportFormat.h"

#include "core/text/Rounding.h"

namespace jxc {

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
      const QString t = v.toString().trimmed();
      dt = TextToDateTime(t);
      // The text is already trimmed, so a space or a T inside it separates a date from a time.
      timeToo = t.contains(u' ') || t.contains(u'T');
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
  // Empty values print as nothing even with a format, so a null never shows up as 0.00.
  if (!v.isValid() || v.isNull()) return {};
  const int type = v.typeId();
  const bool numeric = type == QMetaType::Double || type == QMetaType::Float ||
                       type == QMetaType::Int || type == QMetaType::LongLong ||
                       type == QMetaType::UInt || type == QMetaType::ULongLong;
  if (!fmt.isEmpty()) {
    if (IsNumberFormat(fmt)) {
      bool ok = numeric;
      double d = numeric ? v.toDouble() : 0;
      // Text such as "abc" under a number format leaves ok false and is printed as it stands.
      if (!numeric && type == QMetaType::QString) d = v.toString().trimmed().toDouble(&ok);
      if (ok) return FormatNumberText(fmt, d);
    } else {
      QDateTime dt;
      if (ReportValueToDateTime(v, &dt)) return FormatDateTime(fmt, dt);
    }
  }
  if (type == QMetaType::Double || type == QMetaType::Float)
    return ShortestDecimalText(v.toDouble());
  if (type == QMetaType::QDate) return DateToText(v.toDate());
  if (type == QMetaType::QDateTime) return DateTimeToText(v.toDateTime());
  if (type == QMetaType::Bool) return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
  if (type == QMetaType::QByteArray) return {};
  return v.toString();
}

}  // namespace jxc
