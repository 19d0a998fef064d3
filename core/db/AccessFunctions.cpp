/*
 * Implements the SQL functions as SQLite callbacks and binds them to one connection through a
 * table in RegisterAccessFunctions. A callback reads its arguments with the Arg helpers, computes
 * with Qt types and leaves its result, NULL or an error in the context. DateDiff and format hand
 * the real work to AccessDateDiff and AccessFormat, so C++ code calling those two follows the same
 * rules as the SQL. A NULL argument gives a NULL result, except in nz, which exists to replace it,
 * and in the mask of format.
 */
#include "core/db/AccessFunctions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "core/text/DateText.h"
#include "core/text/NumberFormat.h"
#include "core/text/Rounding.h"

namespace jxc {
namespace {

// The text is fetched before the byte count because fetching may convert the value, and the count
// must be that of the converted UTF-8 text. NULL gives a null QString.
QString ArgText(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Keeps integers and floats as numbers, since AccessFormat chooses between number and date
// treatment by the type of the variant. Blobs take the text path.
QVariant ArgVariant(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
      return QVariant();
    default:
      return QVariant(ArgText(v));
  }
}

// An empty result stands both for NULL and for a value that cannot be read as a date; the callers
// answer NULL in either case.
std::optional<QDateTime> ArgDate(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
  return DateTimeFromValue(ArgVariant(v));
}

void ResultText(sqlite3_context* ctx, const QString& s) {
  const QByteArray u = s.toUtf8();
  // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because u is destroyed on
  // return.
  sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**) {
  ResultText(ctx, DateTimeToText(QDateTime::currentDateTime()));
}

void FnDate(sqlite3_context* ctx, int, sqlite3_value**) {
  ResultText(ctx, DateTimeToText(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

void FnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const auto a = ArgDate(argv[1]);
  const auto b = ArgDate(argv[2]);
  if (!a || !b) return sqlite3_result_null(ctx);
  const auto r = AccessDateDiff(ArgText(argv[0]), *a, *b);
  // An unknown interval is a mistake in the SQL and stops the statement, while a missing or
  // unreadable date only gives NULL.
  if (!r) return sqlite3_result_error(ctx, "DateDiff: 无效的时间间隔", -1);
  sqlite3_result_int64(ctx, *r);
}

// The day or month of a stored date-time text ("yyyy-mm-dd" with an optional
// " hh:nn:ss", a date and time that exist) is its first 10 or 7 characters: the reports
// group whole tables by them, so this common case skips the parse and the formatting.
bool FormatStoredDatePrefix(sqlite3_context* ctx, sqlite3_value* value, sqlite3_value* mask) {
  // False means that no result has been set and FnFormat must take the general path. For
  // '2020-09-13 08:05:00' with mask 'yyyy-mm', keep is 7 and the result is '2020-09'.
  if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_type(mask) != SQLITE_TEXT)
    return false;
  const auto* m = reinterpret_cast<const char*>(sqlite3_value_text(mask));
  const int mlen = sqlite3_value_bytes(mask);
  int keep = 0;
  if (mlen == 10 && std::memcmp(m, "yyyy-mm-dd", 10) == 0)
    keep = 10;
  else if (mlen == 7 && std::memcmp(m, "yyyy-mm", 7) == 0)
    keep = 7;
  else
    return false;
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const int len = sqlite3_value_bytes(value);
  // The length is settled first because the checks below read fixed positions up to the 19th byte.
  if (len != 10 && len != 19) return false;
  // Gives -1 when a character is not an ASCII digit, which the range checks below then refuse.
  auto digits = [t](int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
      if (t[i] < '0' || t[i] > '9') return -1;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  if (t[4] != '-' || t[7] != '-') return false;
  const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
  if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d)) return false;
  // The time is checked although it is never copied: a text with an impossible time is no stored
  // date-time and has to be left to the general path.
  if (len == 19) {
    if (t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
    const int h = digits(11, 2), n = digits(14, 2), sec = digits(17, 2);
    if (h < 0 || h > 23 || n < 0 || n > 59 || sec < 0 || sec > 59) return false;
  }
  sqlite3_result_text(ctx, t, keep, SQLITE_TRANSIENT);
  return true;
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (argc > 1 && FormatStoredDatePrefix(ctx, argv[0], argv[1])) return;
  // Without a mask argument an empty one is passed, which AccessFormat takes as its default form.
  ResultText(ctx, AccessFormat(ArgVariant(argv[0]), argc > 1 ? ArgText(argv[1]) : QString()));
}

// SQL positions start at 1 and QString positions at 0: mid('abcdef',2,3) becomes s.mid(1,3),
// 'bcd'. A start past the end gives an empty text, but a start below 1 or a negative length is an
// error.
void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const QString s = ArgText(argv[0]);
  const qint64 start = sqlite3_value_int64(argv[1]);
  if (start < 1) return sqlite3_result_error(ctx, "mid: 起始位置必须大于0", -1);
  if (argc > 2) {
    const qint64 len = sqlite3_value_int64(argv[2]);
    if (len < 0) return sqlite3_result_error(ctx, "mid: 长度不能为负数", -1);
    return ResultText(ctx, s.mid(start - 1, len));
  }
  ResultText(ctx, s.mid(start - 1));
}

// The part is a template argument so that each instantiation has the plain callback signature. The
// numbers 0 to 5 must agree with the rows of the table in RegisterAccessFunctions.
template <int Part>
void FnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto d = ArgDate(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  int v = 0;
  switch (Part) {
    case 0:
      v = d->date().year();
      break;
    case 1:
      v = d->date().month();
      break;
    case 2:
      v = d->date().day();
      break;
    case 3:
      v = d->time().hour();
      break;
    case 4:
      v = d->time().minute();
      break;
    case 5:
      v = d->time().second();
      break;
  }
  sqlite3_result_int(ctx, v);
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Counts the UTF-16 units of the text, not its UTF-8 bytes; a number is measured by its text
  // form.
  sqlite3_result_int64(ctx, ArgText(argv[0]).size());
}

void FnUcase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  ResultText(ctx, ArgText(argv[0]).toUpper());
}

void FnLcase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  ResultText(ctx, ArgText(argv[0]).toLower());
}

void FnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The argument is passed through with its own type, so a number stays a number. With one
  // argument NULL becomes the integer 0; with two, the second is returned as it is, even when it
  // is NULL too.
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
  if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
  sqlite3_result_int(ctx, 0);
}

// Access Val: the leading number of a text, 0 when there is none.
double ValOf(const QString& text) {
  // Only the sign, digits, one point and further digits are kept for the conversion: ' -12.5kg'
  // gives -12.5 and '1e3' gives 1. A prefix without digits, such as '-', fails to convert and
  // gives 0.
  const QString t = text.trimmed();
  qsizetype p = 0;
  if (p < t.size() && (t[p] == u'-' || t[p] == u'+')) ++p;
  while (p < t.size() && t[p].isDigit()) ++p;
  if (p < t.size() && t[p] == u'.') {
    ++p;
    while (p < t.size() && t[p].isDigit()) ++p;
  }
  bool ok = false;
  const double v = t.left(p).toDouble(&ok);
  return ok ? v : 0.0;
}

void FnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const double v = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? ValOf(ArgText(argv[0]))
                                                              : sqlite3_value_double(argv[0]);
  // Rounds down and not towards zero, so -2.5 gives -3.
  sqlite3_result_int64(ctx, qint64(std::floor(v)));
}

void FnCdbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Stricter than val: the whole trimmed text must be a number, so '12abc' is an error here where
  // val gives 12.
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
    bool ok = false;
    const double v = ArgText(argv[0]).trimmed().toDouble(&ok);
    if (!ok) return sqlite3_result_error(ctx, "cdbl: 类型不匹配", -1);
    return sqlite3_result_double(ctx, v);
  }
  sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void FnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, ValOf(ArgText(argv[0])));
}

// instr(start, s, t): Access's three-argument form; the two-argument form is SQLite's own.
void FnInstr3(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const qint64 start = sqlite3_value_int64(argv[0]);
  if (start < 1) return sqlite3_result_error(ctx, "instr: 起始位置必须大于0", -1);
  // Converts between 1-based and 0-based positions both ways: instr(3,'abcabc','a') searches from
  // index 2, finds index 3 and returns 4. Not found is 0.
  const qsizetype p = ArgText(argv[1]).indexOf(ArgText(argv[2]), start - 1);
  sqlite3_result_int64(ctx, p < 0 ? 0 : p + 1);
}

}  // namespace

std::optional<qint64> AccessDateDiff(const QString& interval, const QDateTime& a,
                                     const QDateTime& b) {
  const QString iv = interval.trimmed().toLower();
  const qint64 ja = a.date().toJulianDay(), jb = b.date().toJulianDay();
  // Seconds are counted from the calendar fields, so each day has 86400 of them and a change to or
  // from daylight saving time cannot shift the result.
  auto secs = [](const QDateTime& x) {
    return x.date().toJulianDay() * 86400 + x.time().msecsSinceStartOfDay() / 1000;
  };
  // Rounds towards minus infinity, where plain division would round towards zero and merge the two
  // intervals around 0: floorDiv(-1, 7) is -1.
  auto floorDiv = [](qint64 x, qint64 d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
  // Only the year numbers count: 2020-12-31 to 2021-01-01 is 1. Quarters and months are likewise
  // numbered through the years; for the same two dates the quarters are 8083 and 8084, again 1.
  if (iv == QLatin1String("yyyy")) return qint64(b.date().year() - a.date().year());
  if (iv == QLatin1String("q"))
    return qint64((b.date().year() * 4 + (b.date().month() - 1) / 3) -
                  (a.date().year() * 4 + (a.date().month() - 1) / 3));
  if (iv == QLatin1String("m"))
    return qint64((b.date().year() * 12 + b.date().month()) -
                  (a.date().year() * 12 + a.date().month()));
  if (iv == QLatin1String("d") || iv == QLatin1String("y")) return jb - ja;
  // From a Saturday to the next day this gives 1 / 7 = 0, whereas "ww" gives 1 because a Sunday
  // was reached.
  if (iv == QLatin1String("w")) return (jb - ja) / 7;  // whole weeks, truncated
  // Julian day 0 is a Monday; Sunday starts a week as in Access's default.
  if (iv == QLatin1String("ww")) return floorDiv(jb + 1, 7) - floorDiv(ja + 1, 7);
  // Counts the full hours passed on the clock, not elapsed hours: 10:59 to 11:00 is 1.
  if (iv == QLatin1String("h")) return floorDiv(secs(b), 3600) - floorDiv(secs(a), 3600);
  if (iv == QLatin1String("n")) return floorDiv(secs(b), 60) - floorDiv(secs(a), 60);
  if (iv == QLatin1String("s")) return secs(b) - secs(a);
  return std::nullopt;
}

QString AccessFormat(const QVariant& value, const QString& mask) {
  if (value.isNull()) return QString();
  const int t = value.typeId();
  const bool numeric = t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong ||
                       t == QMetaType::Float;
  // A text of digits is not numeric here: it is tried as a date and otherwise returned unchanged,
  // whatever the mask.
  if (!numeric) {
    if (const auto dt = DateTimeFromValue(value)) {
      if (mask.isEmpty()) {
        return DateOrDateTimeText(*dt);
      }
      return FormatDateTime(mask, *dt);
    }
    return value.toString();
  }
  if (mask.isEmpty()) return ShortestDecimalText(value.toDouble());
  // A date mask on a number means an Access day serial.
  static const QString numberChars = QStringLiteral("0#.,");
  // A mask made up only of 0 # . and , formats a number; one other character, as in "yyyy-mm",
  // makes it a date mask.
  bool numberMask = true;
  for (QChar c : mask)
    if (!numberChars.contains(c)) {
      numberMask = false;
      break;
    }
  // A number that cannot be read as a date falls through to the number formatting with the same
  // mask.
  if (!numberMask) {
    if (const auto dt = DateTimeFromValue(value)) return FormatDateTime(mask, *dt);
  }
  return FormatNumberText(mask, value.toDouble());
}

bool RegisterAccessFunctions(sqlite3* db, QString* error) {
  struct Fn {
    const char* name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  // SQLite tells functions apart by name and argument count, so each accepted count needs its own
  // row, and SQLite's own forms with other counts remain, such as instr with two arguments.
  static const Fn fns[] = {
      {"now", 0, false, FnNow},
      {"date", 0, false, FnDate},
      {"DateDiff", 3, true, FnDateDiff},
      {"format", 1, true, FnFormat},
      {"format", 2, true, FnFormat},
      {"mid", 2, true, FnMid},
      {"mid", 3, true, FnMid},
      {"Year", 1, true, FnDatePart<0>},
      {"Month", 1, true, FnDatePart<1>},
      {"Day", 1, true, FnDatePart<2>},
      {"hour", 1, true, FnDatePart<3>},
      {"minute", 1, true, FnDatePart<4>},
      {"second", 1, true, FnDatePart<5>},
      {"len", 1, true, FnLen},
      {"ucase", 1, true, FnUcase},
      {"lcase", 1, true, FnLcase},
      {"nz", 1, true, FnNz},
      {"nz", 2, true, FnNz},
      {"int", 1, true, FnInt},
      {"cdbl", 1, true, FnCdbl},
      {"val", 1, true, FnVal},
      {"instr", 3, true, FnInstr3},
  };
  for (const Fn& f : fns) {
    // The deterministic flag lets SQLite reuse a result for equal arguments; now and date must go
    // without it because their results change with the clock.
    const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr,
                                              nullptr, nullptr);
    // Stops at the first failure; the functions registered before it stay on the connection.
    if (rc != SQLITE_OK) {
      if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
      return false;
    }
  }
  return true;
}

}  // namespace jxc
