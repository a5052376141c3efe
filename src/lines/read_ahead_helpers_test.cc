#include "lines/read_ahead_helpers.h"

#include <gtest/gtest.h>

#include "base/thread_pool.h"

namespace talvenmark {
namespace {

TEST(ReadAheadHelpers, LeaveTheReaderACoreOfItsOwnAndAreAtMostNine) {
  struct Case {
    int cores;
    int helpers;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {9, 8}, {10, 9}, {11, 9}, {64, 9}};
  for (const Case& c : cases) EXPECT_EQ(ReadAheadHelpers::helpersFor(c.cores), c.helpers) << c.cores << " cores";
}

TEST(ReadAheadHelpers, KeepTheirMemoryWhileItsSizeStays) {
  ThreadPool threads(1);
  ReadAheadHelpers helpers(threads);
  char* first = helpers.memory(1 << 20);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[(1 << 20) - 1], 0);
  first[0] = 'x';
  EXPECT_EQ(helpers.memory(1 << 20), first);
  EXPECT_EQ(helpers.memory(1 << 20)[0], 'x');
  EXPECT_EQ(helpers.memory(2 << 20)[0], 0);
}

}  // namespace
}  // namespace talvenmark
