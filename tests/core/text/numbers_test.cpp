/*
 * Pins down how typed text becomes numbers and how numbers become text, from input limits and
 * quick entry to amounts in Chinese capitals. The fault functions report through an enum, while
 * the IsBad checks and ParseDecimalText also show a message box and return true when they refuse
 * the input. Tests that expect boxes use the Boxes fixture, which records them through the global
 * message hook. The other tests need no hook and compare results directly.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <limits>

#include "core/base/Messages.h"
#include "core/text/NumberText.h"

using namespace jxc;

namespace {

// Captures every message box instead of showing it.
class Boxes : public ::testing::Test {
 protected:
  // Boxes in the order shown. A new fixture is built for each test, so the list starts empty, but
  // within a test it grows until cleared.
  QList<MessageRecord> shown;
  void SetUp() override {
    // The hook holds this, so it must not outlive the fixture; TearDown removes it. Returning Ok
    // lets the code under test carry on as if the user had closed the box.
    SetMessageHook([this](const MessageRecord& r) {
      shown << r;
      return MsgAnswer::Ok;
    });
  }
  void TearDown() override { SetMessageHook({}); }
};

// Turns a fault into text so that a failed comparison prints a name such as IntegerPart rather
// than a bare number. The final "?" covers a value outside the listed ones.
const char* faultName(DecimalTextFault f) {
  switch (f) {
    case DecimalTextFault::None:
      return "None";
    case DecimalTextFault::NotNumber:
      return "NotNumber";
    case DecimalTextFault::IntegerPart:
      return "IntegerPart";
    case DecimalTextFault::DecimalPart:
      return "DecimalPart";
  }
  return "?";
}

}  // namespace

TEST(DecimalText, LimitsPerScale) {
  using F = DecimalTextFault;
  // The integer part may have 12 digits at scale 0, 10 at scale 2 and 8 at scale 4, so integer
  // digits and scale add up to 12. Changing one limit without the others breaks that sum.
  struct Case {
    int scale;
    const char* text;
    F fault;
  };
  const Case cases[] = {
      {2, "", F::None},  // empty is not checked: it means Null
      {2, "12.5", F::None},
      {2, "9876543210.12", F::None},  // 10 integer digits is the limit at scale 2
      {2, "98765432101.5", F::IntegerPart},
      {2, "-987654321.12", F::None},         // the sign counts as an integer digit...
      {2, "-9876543210.1", F::IntegerPart},  // ...so this has 11
      {2, "1.234", F::DecimalPart},
      {2, "98765432101.555", F::DecimalPart},  // both too long: the last check speaks
      {0, "123456789012", F::None},
      {0, "1234567890123", F::IntegerPart},
      {0, "1.5", F::DecimalPart},
      {0, "7.", F::None},
      {4, "12345678.1234", F::None},
      {4, "123456789.5", F::IntegerPart},
      {4, "1.12345", F::DecimalPart},
      {2, "+5", F::None},
      {2, ".5", F::None},
      {2, "abc", F::NotNumber},
      {2, "12a", F::NotNumber},
      {2, "1,5", F::NotNumber},
      {2, "-", F::NotNumber},
      {2, ".", F::NotNumber},
      {2, "1.2.3", F::NotNumber},
      {2, "１２", F::NotNumber},  // full-width digits are not a number
      {2, "inf", F::NotNumber},
      {2, "1e20", F::NotNumber},  // an exponent would dodge the digit counts
      {2, "1.5E3", F::NotNumber},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(faultName(DecimalTextError(c.scale, QString::fromUtf8(c.text))),
                 faultName(c.fault))
        << "scale " << c.scale << " text " << c.text;
}

TEST_F(Boxes, DecimalMessagesAsWritten) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"abc", "[单价]的值[abc]不是合法的数字！"},
      {"98765432101.5", "对于[单价]的值[98765432101.5],其整数部分超出允许范围！"},
      {"1.234", "对于[单价]的值[1.234],其小数部分超出允许范围！"},
  };
  for (const auto& c : cases) {
    // Starting from an empty list makes the count below prove that this one input raised exactly
    // one box.
    shown.clear();
    EXPECT_TRUE(IsBadDecimalText(2, QString::fromUtf8(c.text), QStringLiteral("单价")));
    ASSERT_EQ(shown.size(), 1) << c.text;
    EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
  }
  shown.clear();
  // False means accepted. Empty text passes like a valid number and raises no box.
  EXPECT_FALSE(IsBadDecimalText(2, QString(), QStringLiteral("单价")));
  EXPECT_FALSE(IsBadDecimalText(2, QStringLiteral("12.34"), QStringLiteral("单价")));
  EXPECT_TRUE(shown.isEmpty());
  // No caption: the field's label stands in.
  EXPECT_EQ(MessageName(QString(), QStringLiteral("数量")), QStringLiteral("数量"));
  EXPECT_EQ(MessageName(QStringLiteral("收款"), QStringLiteral("SK")), QStringLiteral("收款"));
}

TEST_F(Boxes, ParseDecimalTextGivesTheNumberEvenWhenRefused) {
  // Starting at 99 shows that empty input really writes 0 instead of leaving the variable as it
  // was.
  double v = 99;
  EXPECT_FALSE(ParseDecimalText(2, QString(), QStringLiteral("收款"), v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(ParseDecimalText(2, QStringLiteral("12.5"), QStringLiteral("收款"), v));
  EXPECT_EQ(v, 12.5);
  // Refused for its three decimals, yet v still receives 1.234, so a caller must go by the return
  // value and not by v.
  EXPECT_TRUE(ParseDecimalText(2, QStringLiteral("1.234"), QStringLiteral("收款"), v));
  EXPECT_EQ(v, 1.234);
  v = 7;
  EXPECT_TRUE(ParseDecimalText(2, QStringLiteral("x"), QStringLiteral("收款"), v));
  EXPECT_EQ(v, 7);  // not a number: left alone
  // The exponent form is refused here although TryTextToFloat reads the same text as 1000, so the
  // two parsers are not interchangeable.
  EXPECT_TRUE(ParseDecimalText(2, QStringLiteral("1e3"), QStringLiteral("收款"), v));
  EXPECT_EQ(v, 7);
  // One box for each refusal: 1.234, x and 1e3. The two accepted calls add none.
  EXPECT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[2].text, QStringLiteral("[收款]的值[1e3]不是合法的数字！"));
}

TEST_F(Boxes, IntegerText) {
  using F = IntegerTextFault;
  struct Case {
    const char* text;
    F fault;
  };
  // Two limits apply: the value must fit a 32-bit int, and the text may have at most 10
  // characters, sign and leading zeros included. So +000000001 passes with 10 characters and
  // +0000000001 fails with 11, though both mean 1.
  const Case cases[] = {
      {"", F::None},
      {"365", F::None},
      {"-12", F::None},
      {"2147483647", F::None},
      {"1.5", F::NotInteger},
      {"abc", F::NotInteger},
      {"2147483648", F::NotInteger},   // beyond the integer range
      {"-2147483648", F::OutOfRange},  // an integer, but 11 characters
      {"+000000001", F::None},
      {"+0000000001", F::OutOfRange},
      {"$10", F::NotInteger},
      {"0x10", F::NotInteger},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IntegerTextError(QString::fromUtf8(c.text)), c.fault) << c.text;

  EXPECT_TRUE(IsBadIntegerText(QStringLiteral("3.5"), QStringLiteral("保质期")));
  EXPECT_TRUE(IsBadIntegerText(QStringLiteral("-2147483648"), QStringLiteral("保质期")));
  EXPECT_FALSE(IsBadIntegerText(QStringLiteral("30"), QStringLiteral("保质期")));
  // Each fault has its own wording, and the accepted 30 adds no box, which leaves two.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].text, QStringLiteral("[保质期]的值[3.5]不是合法的整数！"));
  EXPECT_EQ(shown[1].text, QStringLiteral("[保质期]的值[-2147483648]超出允许范围！"));
  EXPECT_EQ(shown[1].title, QStringLiteral("提示"));
}

TEST(NumberConversions, FloatAndIntText) {
  struct F {
    const char* text;
    bool ok;
    double value;
  };
  // Outer spaces are ignored, but a leading tab or a space between digits is refused. 1e400 is
  // well formed and still fails because it overflows a double.
  const F floats[] = {
      {"", false, 0},         {" ", false, 0},    {"3", true, 3},         {"-3.25", true, -3.25},
      {"+.5", true, 0.5},     {"5.", true, 5},    {" 12.5 ", true, 12.5}, {"1e3", true, 1000},
      {"2.5E-1", true, 0.25}, {"1e", false, 0},   {"e5", false, 0},       {"1e400", false, 0},
      {"nan", false, 0},      {"0x1A", false, 0}, {"1 000", false, 0},    {"\t1", false, 0},
  };
  for (const auto& c : floats) {
    // No row expects -1, so a parse that reports success without writing v is caught.
    double v = -1;
    EXPECT_EQ(TryTextToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
    EXPECT_EQ(IsFloatText(QString::fromUtf8(c.text)), c.ok) << c.text;
    // After a failed parse v is not compared, so these tests promise nothing about its content.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  struct I {
    const char* text;
    int value;
  };
  // There is no failure signal: unusable text gives 0, the same as a typed zero, and 2.0 gives 0
  // rather than 2. The lowest int is written as a subtraction because the literal 2147483648 does
  // not fit an int before the minus is applied.
  const I ints[] = {{"", 0},     {"abc", 0},         {"42", 42},
                    {" 7 ", 7},  {"-3", -3},         {"2.0", 0},
                    {"0x10", 0}, {"99999999999", 0}, {"-2147483648", -2147483647 - 1}};
  for (const auto& c : ints) EXPECT_EQ(TextToInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberConversions, FormatFloatText) {
  struct Case {
    int decimals;
    // Matters for an exact zero: false gives empty text, true gives the zero with its decimals.
    bool force;
    double value;
    const char* text;
  };
  // Rounding works on the stored double. 0.125 is exact, a true half, and goes up to 0.13, while
  // 999.995 carries through every digit to 1000.00.
  const Case cases[] = {
      {2, false, 0, ""},
      {2, true, 0, "0.00"},
      {0, true, 0, "0"},
      {2, false, 3.5, "3.50"},
      {2, false, -1234.5, "-1234.50"},
      {3, false, 12.3456, "12.346"},
      {0, false, 2.5, "3"},  // halves go away from zero
      {0, false, -2.5, "-3"},
      {2, false, 0.125, "0.13"},
      {2, false, 1.005, "1.00"},  // 1.005 is a little below the half in binary
      {2, false, 2.675, "2.67"},
      {2, false, 999.995, "1000.00"},
      {2, true, -0.001, "0.00"},  // no negative zero
      {2, false, 0.001, "0.00"},  // not 0, so not empty
      {2, false, 987654321.12, "987654321.12"},
      {4, false, 0.00005, "0.0001"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloatText(12, c.decimals, c.force, c.value), QString::fromUtf8(c.text))
        << c.value << " with " << c.decimals;
}

// A leading plus marks a quantity and a decimal point marks a price. Text with neither is left to
// be read as a code.
TEST(QuickEntry, QuantityAndPrice) {
  struct Case {
    const char* text;
    bool qty;
    bool price;
  };
  // The quantity limit is 12 characters after the plus; the price limit is 12 characters in all,
  // the point included.
  const Case cases[] = {
      {"+3", true, false},
      {"3.50", false, true},
      {"3", false, false},  // a goods code
      {"+", false, false},
      {"+abc", false, false},
      {"+123456789012", true, false},    // 12 characters after the sign
      {"+1234567890123", false, false},  // 13
      {"123456789.12", false, true},     // 12 characters
      {"1234567890.12", false, false},   // 13
      {"+3.5", true, true},              // the quantity test comes first at the callers
      {"6901234567892", false, false},   // an EAN-13 barcode
      {"A01.5", false, false},
      {"", false, false},
  };
  // Both tests run on each row, so an input that starts to match both, as +3.5 does, shows up.
  for (const auto& c : cases) {
    EXPECT_EQ(IsQtyInput(QString::fromUtf8(c.text)), c.qty) << c.text;
    EXPECT_EQ(IsPriceInput(QString::fromUtf8(c.text)), c.price) << c.text;
  }
}

TEST(AmountInWords, Table) {
  struct Case {
    double amount;
    const char* text;
  };
  // Digits are read in groups of four. 304050607.8 splits into 3, 0405 and 0607: 叁亿, 零肆佰零伍万,
  // 零陆佰零柒元, then 捌角. A gap between digits reads as a single 零, and 整 closes an amount without jiao
  // and fen. When the last four digits are zero after 万, 元 is left out, as in 壹万整 and 肆万伍角,
  // whereas 壹亿元整 keeps it. The fen tie in -0.125 gives 12, although FormatFloatText makes 0.13 of
  // 0.125.
  const Case cases[] = {
      {0, "零元整"},
      {0.05, "零伍分"},
      {0.5, "伍角"},
      {1.05, "壹元零伍分"},
      {10.5, "壹拾元伍角"},
      {101, "壹佰零壹元整"},
      {1010, "壹仟零壹拾元整"},
      {1000.01, "壹仟元零壹分"},
      {10000, "壹万整"},
      {10010, "壹万零壹拾元整"},
      {40000.5, "肆万伍角"},
      {100100, "壹拾万零壹佰元整"},
      {100000000, "壹亿元整"},
      {100010000, "壹亿零壹万整"},
      {987654321.12, "玖亿捌仟柒佰陆拾伍万肆仟叁佰贰拾壹元壹角贰分"},
      {304050607.8, "叁亿零肆佰零伍万零陆佰零柒元捌角"},
      {-3.2, "负叁元贰角"},
      {1000000000, "壹拾亿元整"},
      {0.3 + 0.7, "壹元整"},  // integer part from the 15-digit text
      {9999999999999.99, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      {1000000000000, "壹万亿元整"},
      {-0.125, "负壹角贰分"},  // fen ties go to even
  };
  for (const auto& c : cases)
    EXPECT_EQ(AmountInWords(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

TEST(AmountInWords, OutsideTwoDecimalsAndThirteenDigits) {
  // Fen that round up to a whole yuan carry instead of naming a numeral that is not there.
  EXPECT_EQ(AmountInWords(1.999), QStringLiteral("贰元整"));
  // Rounding to 10.00 adds a digit, so the carry has to reach the integer part before it is
  // spelled.
  EXPECT_EQ(AmountInWords(9.996), QStringLiteral("壹拾元整"));
  // What rounds to no fen at all reads as zero, without a sign.
  EXPECT_EQ(AmountInWords(0.004), QStringLiteral("零元整"));
  // The sign depends on the rounded amount; taken from the input it would give 负零元整.
  EXPECT_EQ(AmountInWords(-0.004), QStringLiteral("零元整"));
  EXPECT_EQ(AmountInWords(0.00001), QStringLiteral("零元整"));
  // More than 13 integer digits has no text.
  EXPECT_EQ(AmountInWords(10000000000000.0), QString());
  // An empty string is the sign of refusal, so a caller has to be ready for it. The magnitude here
  // has 16 integer digits.
  EXPECT_EQ(AmountInWords(-1e15), QString());
  EXPECT_EQ(AmountInWords(std::numeric_limits<double>::infinity()), QString());
}
