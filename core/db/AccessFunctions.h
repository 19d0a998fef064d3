#pragma once
// SQL functions with the Access names and meanings, registered on every SQLite connection
// so that the Access branch of the system's SQL runs unchanged: now(), date(),
// DateDiff(interval,a,b), format(value[,mask]), mid(s,start[,len]), hour/minute/second,
// Year/Month/Day, len, ucase/lcase, nz, int, cdbl, val, instr(start,s,t).
// iif(c,a,b) is SQLite's own with the same meaning. Date-times are texts
// "yyyy-mm-dd hh:nn:ss"; results that are date-times use the same form. left() and
// right() cannot be offered: SQLite reads LEFT and RIGHT as join words.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3;

namespace jxc {

// Returns false (and the SQLite message in *error) when a registration fails.
bool RegisterAccessFunctions(sqlite3* db, QString* error = nullptr);

// Access DateDiff: boundaries of the interval crossed from a to b (b - a). Intervals
// "yyyy","q","m","y","d","w","ww","h","n","s"; nullopt for an unknown interval.
std::optional<qint64> AccessDateDiff(const QString& interval, const QDateTime& a,
                                     const QDateTime& b);

// Access Format(value, mask): dates through the date mask, numbers through the number mask,
// everything else as its text.
QString AccessFormat(const QVariant& value, const QString& mask);

}  // namespace jxc
