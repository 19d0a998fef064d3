/*
 * Checks number masks with up to three sections, and the test that tells a number mask from a date
 * mask.
 */
#include "core/text/NumberFormat.h"

#include <gtest/gtest.h>

namespace jxc {
namespace {

TEST(NumberFormat, SectionsPlaceholdersThousandsAndLiterals) {
  struct Case {
    const char* fmt;
    double value;
    const char* expected;
  } cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 0, "0.00"},
      {"0.00", 12.345, "12.35"},
      {"0.00", -0.001, "0.00"},
      {"0.##", 2.5, "2.5"},
      {"0.##", 2, "2"},
      {"#,##0", 999.5, "1,000"},
      {"0", 2.5, "3"},
      {"000", 7, "007"},
      {"#.##", 0.5, ".5"},
      {"#,##0.00;(#,##0.00)", -5, "(5.00)"},
      {"0.00;-0.00;'零'", 0, "零"},
      {"￥#,##0.00", 10.5, "￥10.50"},
      {"0.00元", 3, "3.00元"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fmt);
    EXPECT_EQ(FormatNumberText(QString::fromUtf8(c.fmt), c.value), QString::fromUtf8(c.expected));
  }
}

TEST(NumberFormat, EmptyMaskAndPlaceholderTest) {
  // An empty mask gives short text without binary noise: the sum is stored as 0.30000000000000004.
  EXPECT_EQ(FormatNumberText(QString(), 0.1 + 0.2), QStringLiteral("0.3"));
  EXPECT_TRUE(IsNumberFormat(QStringLiteral("#,##0.00")));
  EXPECT_FALSE(IsNumberFormat(QStringLiteral("yyyy-mm-dd")));
  EXPECT_FALSE(IsNumberFormat(QStringLiteral("'0'yyyy")));  // quoted digits are text
}

}  // namespace
}  // namespace jxc
