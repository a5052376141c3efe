#include "bulletin/bar_length.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/failure.h"

namespace talvenmark {
namespace {

TEST(FloorWhole, RoundsTowardMinusInfinity) {
  struct Case {
    long double value;
    long double whole;
  } cases[] = {
      {3.7L, 3}, {-3.2L, -4}, {5, 5}, {-5, -5}, {0.5L, 0}, {-0.5L, -1}, {0, 0}, {1e30L, 1e30L},
  };
  for (const auto& c : cases) EXPECT_EQ(floorWhole(c.value), c.whole) << c.value;
}

TEST(BarLength, RoundsTheShareOfTheScaleHalfUp) {
  struct Case {
    float count;
    double scale;
    float length;
  } cases[] = {
      {8, 8, 68},
      {4, 8, 34},
      {1, 8, 9},  // 8.5 exactly, a half rounded up
      {0, 8, 0},
      {1, 2, 34},  // 34.5 exactly
      {1, 3, 23},
      {2, 3, 45},
      {1, 136, 1},  // .5 exactly
      {1, 137, 0},
      {137, 137, 68},
      {16777216, 16777216, 68},
      {1, 16777216, 0},
      // 67.5 less 1/262478: in single precision the sum with .5 would round to
      // 68 and give one block too many.
      {130274, 131239, 67},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(barLength(c.count, c.scale), c.length) << "count " << c.count << " scale " << c.scale;
  }
}

TEST(BarLength, FailsInsteadOfDrawingAnInfiniteBar) {
  struct Case {
    float count;
    double scale;
    const char* reason;
  } cases[] = {
      {0, 0, "invalid operation"},  // a chart whose counts are all 0
      {1, 0, "division by zero"},
      {std::numeric_limits<float>::max(), 1e-300, "overflow"},  // the length itself beyond single precision
  };
  for (const auto& c : cases) {
    try {
      barLength(c.count, c.scale);
      ADD_FAILURE() << "no failure for count " << c.count << " scale " << c.scale;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.reason(), c.reason) << "count " << c.count << " scale " << c.scale;
    }
  }
}

}  // namespace
}  // namespace talvenmark
