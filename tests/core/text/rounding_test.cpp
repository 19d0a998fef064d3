/*
 * Checks rounding to a number of decimals, the range check that turns an oversized value into 0
 * with a message, and the shortest decimal text.
 */
#include "core/text/Rounding.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/base/Messages.h"

using namespace jxc;

struct RoundCase {
  double value;
  double two;
  double zero;
};

TEST(Rounding, ExampleTable) {
  // The exact ties 0.125 and 1.125 go down to 0.12 and 1.12, yet 2.5 becomes 3 at zero decimals.
  // 0.025 is stored slightly above the half and so gives 0.03.
  const RoundCase cases[] = {
      {12.345, 12.35, 12}, {1.005, 1.00, 1},   {2.675, 2.67, 3},
      {0.125, 0.12, 0},    {1.125, 1.12, 1},   {0.025, 0.03, 0},
      {2.5, 2.50, 3},      {-0.125, -0.12, 0}, {-12.345, -12.35, -12},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundAmount(QString(), c.value), c.two) << c.value;
    EXPECT_DOUBLE_EQ(RoundValue(0, QString(), c.value), c.zero) << c.value;
  }
}

TEST(Rounding, RangeCheckCountsSignAndPoint) {
  QStringList shown;
  SetMessageHook([&](const MessageRecord& r) {
    shown << r.text;
    return MsgAnswer::Ok;
  });
  EXPECT_EQ(RoundValue(2, QStringLiteral("金额"), -9876543210.0), 0);
  EXPECT_EQ(RoundValue(2, QStringLiteral("金额"), 9876543210.12), 0);
  // With its point this is 12 characters and passes; the value above has 13.
  EXPECT_DOUBLE_EQ(RoundValue(2, QStringLiteral("金额"), 987654321.12), 987654321.12);
  EXPECT_DOUBLE_EQ(RoundValue(0, QStringLiteral("数量"), 9876543210.0), 9876543210.0);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], QStringLiteral("[金额]的值[-9876543210]超出允许范围！"));
  // An empty caption is silent.
  EXPECT_EQ(RoundValue(2, QString(), 9876543210.12), 0);
  EXPECT_EQ(shown.size(), 2);
  // The hook refers to the local list, so it is removed before the list goes away.
  SetMessageHook({});
}

TEST(Rounding, ShortestText) {
  EXPECT_EQ(ShortestDecimalText(0.1 + 0.2), QStringLiteral("0.3"));
  EXPECT_EQ(ShortestDecimalText(-3.5), QStringLiteral("-3.5"));
  EXPECT_EQ(ShortestDecimalText(100), QStringLiteral("100"));
  // With 16 integer digits the text switches to exponent form, without a plus sign.
  EXPECT_EQ(ShortestDecimalText(1e15), QStringLiteral("1E15"));
}
