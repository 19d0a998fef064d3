#pragma once
// The one formatter between date-times and their stored text "yyyy-mm-dd hh:nn:ss".
// Never the locale.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace jxc {

QString DbDateTimeText(const QDateTime& dt);  // "yyyy-mm-dd hh:nn:ss"
QString DbDateText(const QDate& d);           // "yyyy-mm-dd"

// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]", "yyyy/m/d ...", "yyyy-mm-ddThh:nn:ss";
// nothing else.
std::optional<QDateTime> ParseDbDateTime(QStringView text);

// A value as a date-time: QDateTime/QDate as they are, text through ParseDbDateTime,
// numbers as Access day serials (days since 1899-12-30 with the time as fraction).
std::optional<QDateTime> DateTimeFromValue(const QVariant& v);

// Access/Delphi date mask ("yyyy-mm-dd", "hh:nn:ss", "yyyy年mm月dd日"); "mm" right after
// an hour counts as minutes; text in double quotes and after "\" is copied.
QString FormatDateMask(const QDateTime& dt, const QString& mask);

// Delphi FormatFloat-style mask ("0.00", "#,##0.00", "0.##"); rounds half away from zero.
QString FormatNumberMask(double value, const QString& mask);

}  // namespace jxc
