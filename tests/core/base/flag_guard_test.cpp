// The guard of a switched rule: it turns the rule back on every way out of the work, once,
// and to the value it had where the stretch runs inside another one holding the same rule.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/FlagGuard.h"

using namespace jxc;

TEST(FlagGuardTest, TurnsBackOnEveryWayOut) {
  bool recalc = true;
  try {
    FlagGuard guard(recalc, false);
    EXPECT_FALSE(recalc);
    throw std::runtime_error("database error");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(recalc);

  bool filling = false;
  {
    FlagGuard guard(filling, true);
    EXPECT_TRUE(filling);
    guard.restore();
    EXPECT_FALSE(filling);
    filling = true;  // set again by the caller after the early restore: the guard is done
  }
  EXPECT_TRUE(filling);
}

TEST(FlagGuardTest, ANestedStretchPutsBackTheValueItFound) {
  bool recalc = true;
  {
    FlagGuard outer(recalc, false);
    {
      const bool was = recalc;
      FlagGuard inner(recalc, false, was);
    }
    EXPECT_FALSE(recalc);  // still held by the outer stretch
  }
  EXPECT_TRUE(recalc);
}
