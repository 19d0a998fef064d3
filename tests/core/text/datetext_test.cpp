/*
 * Checks the conversions between date-time values and text in both directions: fixed output forms,
 * lenient parsing, Delphi-style masks and values as a database may deliver them. Most checks run
 * through tables of input and expected result. Invalid input gives an empty text, an invalid value
 * or nullopt, depending on the function, and not an exception.
 */
#include "core/text/DateText.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace jxc;

// German would write dates as 06.03.2024, so a locale-dependent formatter fails here. The default
// locale is process-wide and is set to C again at the end for later tests.
TEST(DateText, FixedFormatsWhateverTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QDateTime dt(QDate(2024, 3, 6), QTime(8, 5, 9, 42));
  EXPECT_EQ(DateToText(dt.date()), QStringLiteral("2024-03-06"));
  EXPECT_EQ(TimeToText(dt.time()), QStringLiteral("08:05:09"));
  EXPECT_EQ(DateTimeToText(dt), QStringLiteral("2024-03-06 08:05:09"));
  // Years are padded to four digits, which keeps stored texts sortable.
  EXPECT_EQ(DateToText(QDate(987, 1, 2)), QStringLiteral("0987-01-02"));
  EXPECT_EQ(DateToText(QDate()), QString());
  EXPECT_EQ(DateTimeToText(QDateTime()), QString());
  QLocale::setDefault(QLocale::c());
}

// Lenient does not mean partial: a valid date followed by a wrong time, as in "2024-02-29
// 24:00:00", is refused as a whole.
TEST(DateText, ParsingIsLenientOnSeparatorsAndTime) {
  struct Case {
    const char* text;
    QDateTime expected;
  };
  // A leap day, so the same text with 2023 tests the calendar check.
  const QDate d(2024, 2, 29);
  const Case cases[] = {
      {"2024-02-29", QDateTime(d, QTime(0, 0))},
      {"2024/2/29", QDateTime(d, QTime(0, 0))},
      {" 2024-02-29 23:59:59 ", QDateTime(d, QTime(23, 59, 59))},
      {"2024-02-29 7:05", QDateTime(d, QTime(7, 5))},
      {"2024-02-29T07:05:01.5", QDateTime(d, QTime(7, 5, 1, 500))},
      {"2023-02-29", QDateTime()},  // no such day
      {"2024-13-01", QDateTime()},
      {"2024-02-29 24:00:00", QDateTime()},
      {"2024-02-29 garbage", QDateTime()},
      {"29.02.2024", QDateTime()},
      {"", QDateTime()},
  };
  for (const Case& c : cases) {
    const QDateTime got = TextToDateTime(QString::fromUtf8(c.text));
    EXPECT_EQ(got, c.expected) << c.text;
    // For refused texts the expected date is invalid too, so TextToDate may not rescue the date in
    // front of "garbage".
    EXPECT_EQ(TextToDate(QString::fromUtf8(c.text)), c.expected.date()) << c.text;
  }
  EXPECT_EQ(TextToTime("08:05:09"), QTime(8, 5, 9));
  // An hour alone is not a time; minutes are needed.
  EXPECT_FALSE(TextToTime("8").isValid());
  // Round trip of the stored form.
  const QDateTime dt(QDate(2023, 12, 31), QTime(23, 0, 1));
  EXPECT_EQ(TextToDateTime(DateTimeToText(dt)), dt);
}

// The meaning of mm depends on what precedes it: in "hh:mm:ss" it gives the minutes 05, in
// "yyyy-mm-dd" the month 03. Quoted text is copied without its quotes, and 年 or 月 pass through
// unquoted.
TEST(DateText, MaskLettersSeparatorsAndLiterals) {
  const QDateTime dt(QDate(2024, 3, 6), QTime(8, 5, 9, 7));
  struct Case {
    const char* mask;
    const char* expected;
  };
  const Case cases[] = {
      {"yyyy-mm-dd hh:nn:ss", "2024-03-06 08:05:09"},
      {"yyyymmddhhnn", "202403060805"},  // backup file stamp
      {"yymmdd", "240306"},              // document numbers
      {"yyyy-m-d h:n:s", "2024-3-6 8:5:9"},
      {"hh:mm:ss", "08:05:09"},  // mm after an hour is minutes
      {"yyyy-mm-dd hh:mm", "2024-03-06 08:05"},
      {"YYYY/MM/DD", "2024-03-06"},  // "/" is the date separator
      {"hh:nn:ss.zzz", "08:05:09.007"},
      {"yyyy\"年\"m\"月\"d\"日\"", "2024年3月6日"},
      {"'mm' mm", "mm 03"},
      {"yyyy年mm月", "2024年03月"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.mask), dt), QString::fromUtf8(c.expected))
        << c.mask;
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyymmdd"), QDate(2024, 1, 2)),
            QStringLiteral("20240102"));
  // An invalid date-time gives an empty text, not a mask filled with zeros.
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy"), QDateTime()), QString());
}

// What the database layer relies on: backslash escapes in masks, stored texts with more
// than millisecond digits, and values of any kind read as date-times.
TEST(DateText, DatabaseForms) {
  const QDateTime dt(QDate(2024, 3, 6), QTime(8, 5, 9, 7));
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy\\y"), dt), QStringLiteral("2024y"));
  // A single z is unpadded: 7 ms gives 7, where zzz gives 007.
  EXPECT_EQ(FormatDateTime(QStringLiteral("s.z"), dt), QStringLiteral("9.7"));
  // Midnight is taken as "no time", so the time part is left out.
  EXPECT_EQ(DateOrDateTimeText(QDateTime(QDate(2024, 3, 6), QTime(0, 0))),
            QStringLiteral("2024-03-06"));
  EXPECT_EQ(DateOrDateTimeText(dt), QStringLiteral("2024-03-06 08:05:09"));
  // Digits beyond milliseconds are cut off: .123456 becomes 123 ms.
  EXPECT_EQ(TextToDateTime("2024-03-06 08:05:09.123456"),
            QDateTime(QDate(2024, 3, 6), QTime(8, 5, 9, 123)));
  EXPECT_FALSE(TextToDateTime("2024-03/06").isValid());  // one separator kind

  struct Case {
    QVariant value;
    std::optional<QDateTime> expected;
  };
  // Numbers count days from 1899-12-30, so 2 is 1900-01-01; in 45357.5 the whole part is
  // 2024-03-06 and the half day is 12:00.
  const Case cases[] = {
      {QVariant(QDate(2024, 3, 6)), QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
      {QVariant(dt), dt},
      {QVariant(QStringLiteral("2024-03-06 08:05")), QDateTime(QDate(2024, 3, 6), QTime(8, 5))},
      {QVariant(45357.5), QDateTime(QDate(2024, 3, 6), QTime(12, 0))},  // Access day serial
      {QVariant(qlonglong(2)), QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
      {QVariant(QStringLiteral("abc")), std::nullopt},
      {QVariant(), std::nullopt},
  };
  // Null and unreadable text must give nullopt, which differs from an optional holding an invalid
  // QDateTime.
  for (const Case& c : cases)
    EXPECT_EQ(DateTimeFromValue(c.value), c.expected) << c.value.toString().toStdString();
}
