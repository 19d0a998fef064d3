// The money and quantity policy: zero, same and order at a scale, half a unit being the
// bound, for the sums that drift as doubles.
#include "core/text/MoneyRules.h"

#include <gtest/gtest.h>

using namespace jxc;

TEST(MoneyRules, ComparesAtTheScale) {
  struct Case {
    int scale;
    double a, b;
    int order;  // CompareAt(scale, a, b)
  };
  const Case cases[] = {
      {2, 0.1 + 0.2, 0.3, 0},            // 0.30000000000000004
      {2, 30 - 0.1 - 0.2 + 0.3, 30, 0},  // drifted settled amount
      {2, 0.3 - 0.1 - 0.2, 0, 0},        // -2.78e-17 left open
      {2, 140.01 - 140, 0.01, 0},        // 0.0099999...
      {2, 0.01, 0, 1},                   // one cent is not zero
      {2, -0.01, 0, -1},
      {2, 0.004, 0, 0},  // below half a cent
      {2, 100, 100.01, -1},
      {4, 0.1 + 0.2 - 0.3, 0, 0},  // a rebuilt stock quantity
      {4, 0.0001, 0, 1},
      {0, 0.4, 0, 0},
      {0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << ": " << c.a << " vs " << c.b);
    EXPECT_EQ(CompareAt(c.scale, c.a, c.b), c.order);
    EXPECT_EQ(SameAt(c.scale, c.a, c.b), c.order == 0);
    EXPECT_EQ(IsZeroAt(c.scale, c.a - c.b), c.order == 0);
  }
  EXPECT_EQ(HalfUnitAt(2), 0.005);
  EXPECT_EQ(HalfUnitAt(4), 0.00005);
  EXPECT_TRUE(SameMoney(29.999999999999996, 30));
  EXPECT_TRUE(IsZeroMoney(-2.7755575615628914e-17));
  EXPECT_EQ(CompareMoney(140.02 - 140, 0.01), 1);
  EXPECT_EQ(RoundMoney(29.999999999999996), 30);
}
