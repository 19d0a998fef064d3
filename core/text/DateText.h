#pragma once
// The system's one date and time formatter. Dates are stored and spliced into SQL as
// "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss" whatever the user's locale, so every
// date-to-text conversion goes through here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace jxc {

QString DateToText(const QDate& date);              // "2024-03-06"; "" when invalid
QString DateTimeToText(const QDateTime& dateTime);  // "2024-03-06 08:05:09"; "" when invalid
QString TimeToText(const QTime& time);              // "08:05:09"; "" when invalid
// The stored form without a midnight time: "2024-03-06" or "2024-03-06 08:05:09".
QString DateOrDateTimeText(const QDateTime& dateTime);

// Parsing back: "yyyy-m-d" or "yyyy/m/d" (one separator kind), optionally followed (after
// blanks or "T") by "h:n", "h:n:s" or "h:n:s.zzz" (digits past milliseconds are dropped).
// A missing time part is midnight. Anything else, or a date that does not exist, gives an
// invalid value.
QDate TextToDate(const QString& text);
QDateTime TextToDateTime(const QString& text);
QTime TextToTime(const QString& text);  // "h:n", "h:n:s" or "h:n:s.zzz"

// A value as a date-time: QDateTime/QDate as they are, text through TextToDateTime,
// numbers as Access day serials (days since 1899-12-30 with the time as fraction).
std::optional<QDateTime> DateTimeFromValue(const QVariant& value);

// Formats with a date mask: yyyy, yy (also y), m, mm, d, dd, h, hh, n, nn,
// s, ss, z, zzz; "m"/"mm" right after an hour means minutes ("hh:mm"); "/" gives the
// date separator "-" and ":" the time separator; text in "..." or '...' and the character
// after "\" are copied as they are, and so is every other character. Letters are matched
// without regard to case. "z" is the milliseconds as they are, "zzz" three digits. Longer
// runs (mmm, ddd) print the two-digit number: month and day names are not used.
QString FormatDateTime(const QString& mask, const QDateTime& dateTime);
QString FormatDateTime(const QString& mask, const QDate& date);

}  // namespace jxc
