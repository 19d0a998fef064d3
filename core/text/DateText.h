#pragma once
// The system's one date and time formatter. Dates are stored and spliced into SQL as
// "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss" whatever the user's locale, so every
// date-to-text conversion goes through here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace jxc {

QString DateToText(const QDate& date);              // "2024-03-06"; "" when invalid
QString DateTimeToText(const QDateTime& dateTime);  // "2024-03-06 08:05:09"; "" when invalid
QString TimeToText(const QTime& time);              // "08:05:09"; "" when invalid

// Parsing back: "yyyy-m-d" or "yyyy/m/d", optionally followed (after a blank or "T") by
// "h:n", "h:n:s" or "h:n:s.zzz". A missing time part is midnight. Anything else, or a
// date that does not exist, gives an invalid value.
QDate TextToDate(const QString& text);
QDateTime TextToDateTime(const QString& text);
QTime TextToTime(const QString& text);  // "h:n", "h:n:s" or "h:n:s.zzz"

// Formats with a mask in the Delphi style: yyyy, yy (also y), m, mm, d, dd, h, hh, n, nn,
// s, ss, z, zzz; "m"/"mm" right after an hour means minutes ("hh:mm"); "/" gives the
// date separator "-" and ":" the time separator; text in "..." or '...' is copied as it
// is, and so is every other character. Letters are matched without regard to case.
// Longer runs (mmm, ddd) print the two-digit number: month and day names are not used.
QString FormatDateTime(const QString& mask, const QDateTime& dateTime);
QString FormatDateTime(const QString& mask, const QDate& date);

}  // namespace jxc
