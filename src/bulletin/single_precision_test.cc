/*
 * Checks how wide values become single-precision ones: which are rounded, which end in a Failure,
 * and where counting by ones stalls. Two tables feed storeSingle from either side of its overflow
 * threshold, the second also comparing the reason and the full text of the Failure. The last test
 * holds both the shortcut and the loop of addOnes to plain float additions.
 */
#include "bulletin/single_precision.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/failure.h"

namespace talvenmark {
namespace {

// Equal to 2^128 - 2^104, so the overflow threshold, 2^128 - 2^103, lies half a step above it.
constexpr float largest = std::numeric_limits<float>::max();

TEST(StoreSingle, RoundsToNearestSinglePrecision) {
  struct Case {
    long double value;
    float stored;
  } cases[] = {
      {24, 24},
      {16777217, 16777216},  // a tie goes to the even significand
      {16777219, 16777220.0f},
      {-16777217, -16777216},
      {largest, largest},
      {0x1.fffffefffp127L, largest},  // beyond the largest float, but rounds down to it
      {-0x1.fffffefffp127L, -largest},
      {1e-40L, 1e-40f},  // subnormal
      {1e-50L, 0},       // underflow passes quietly
  };
  for (const auto& c : cases) EXPECT_EQ(storeSingle(c.value), c.stored) << std::hexfloat << c.value;
}

TEST(StoreSingle, FailsWhereNoSinglePrecisionNumberIsLeft) {
  struct Case {
    long double value;
    std::string reason;
  } cases[] = {
      {0x1.ffffffp127L, "overflow"},  // halfway to 2^128 rounds up, out of range
      {-0x1.ffffffp127L, "overflow"},
      {1e39L, "overflow"},
      {std::numeric_limits<long double>::infinity(), "overflow"},
      {std::numeric_limits<long double>::quiet_NaN(), "invalid operation"},
  };
  for (const auto& c : cases) {
    try {
      storeSingle(c.value);
      ADD_FAILURE() << "no failure for " << std::hexfloat << c.value;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.reason(), c.reason) << std::hexfloat << c.value;
      EXPECT_STREQ(failure.what(), ("cannot compute: " + c.reason).c_str());
    }
  }
}

TEST(SinglePrecision, AddingOnesAtOnceIsAddingThemOneByOne) {
  // 2^24 - 3 plus 3 is the last sum the shortcut takes; plus 10 goes past 2^24 and runs the loop.
  struct Case {
    float count;
    std::uint32_t ones;
  } cases[] = {{0, 0}, {0, 7}, {1000, 4096}, {0x1p24f - 3, 2}, {0x1p24f - 3, 3}, {0x1p24f - 3, 10}, {0x1p24f, 5}};
  for (const auto& c : cases) {
    float oneByOne = c.count;
    // Rounds after each step: 2^24 + 1 is a tie that goes back to the even 2^24, so the count
    // stays there.
    for (std::uint32_t i = 0; i < c.ones; ++i) oneByOne += 1;
    EXPECT_EQ(addOnes(c.count, c.ones), oneByOne) << std::hexfloat << c.count << " + " << c.ones;
  }
}

}  // namespace
}  // namespace talvenmark
