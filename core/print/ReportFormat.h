#pragma once
// Display formats of report values, written the way format strings are written in the
// templates: numbers like "#,##0.00" (sections "pos;neg;zero", 0 and # placeholders,
// "," thousands, quoted literals), dates like "yyyy-mm-dd hh:nn:ss" ("mm" after an hour
// means minutes, "/" is the date separator "-"). Never the locale.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "core/text/DateText.h"
#include "core/text/NumberFormat.h"  // IsNumberFormat, FormatNumberText

namespace jxc {

// The system's date mask formatter under the name the report code uses.
inline QString FormatDateTimeText(const QString& fmt, const QDateTime& value) {
  return FormatDateTime(fmt, value);
}

// A value as text: with fmt when it fits the value (a number format on a number or a
// numeric text, a date format on a date or a date text), else the plain text: numbers
// in their shortest decimal form, dates "yyyy-mm-dd" and date-times
// "yyyy-mm-dd hh:nn:ss".
QString FormatReportValue(const QVariant& value, const QString& fmt);

// Date-time of a value: QDate/QDateTime, or a text TextToDateTime reads; numbers are not
// dates here. hasTime tells whether the text held a time part.
bool ReportValueToDateTime(const QVariant& value, QDateTime* out, bool* hasTime = nullptr);

}  // namespace jxc
