/*
 * Checks how many helpers a file gets, when they rest and come back, and that their memory is
 * kept. The times come from FakeCoreTime instead of the system, so the verdicts do not depend on
 * how busy the machine is. readFile() plays one file through in the order the helpers need: start,
 * job, wait, end.
 */
#include "lines/read_ahead_helpers.h"

#include <gtest/gtest.h>

#include "base/read_at.h"
#include "base/thread_pool.h"
#include "support/fake_core_time.h"

namespace talvenmark {
namespace {

TEST(ReadAheadHelpers, LeaveTheReaderACoreOfItsOwnAndAreAtMostNine) {
  struct Case {
    int cores;
    int helpers;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {9, 8}, {10, 9}, {11, 9}, {64, 9}};
  for (const Case& c : cases) EXPECT_EQ(ReadAheadHelpers::helpersFor(c.cores), c.helpers) << c.cores << " cores";
}

using support::FakeCoreTime;

constexpr std::int64_t ms = 1'000'000;

// A file as the reader and three helpers go through it: the reader looks at
// its time as the file starts and ends, each helper as its job does.
void readFile(ReadAheadHelpers& helpers, FakeCoreTime::Steps reader, FakeCoreTime::Steps others) {
  FakeCoreTime::set(reader, others);
  helpers.startFile();
  // While the helpers rest no job runs, so the reader's time alone is judged.
  if (helpers.count() > 0) {
    helpers.start([](int) {});
    helpers.wait();
  }
  helpers.endFile();
}

TEST(ReadAheadHelpers, RestAfterAFileWhoseThreadsWaitedForCoresAQuarterOfTheTime) {
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
  // The reader's time counts once and the helpers' three times. With 9 ms run and 3 ms waited
  // each, the sums are 36 and 12, and 3 * 12 is not above 36: no rest. With 4 ms waited it is 48
  // against 36: rest.
  struct Case {
    const char* what;
    FakeCoreTime::Steps reader;
    FakeCoreTime::Steps helpers;
    bool rest;
  } cases[] = {
      {"no waits", {10 * ms, 0}, {10 * ms, 0}, false},
      {"a quarter of the time waiting", {9 * ms, 3 * ms}, {9 * ms, 3 * ms}, false},
      {"more than a quarter", {9 * ms, 4 * ms}, {9 * ms, 4 * ms}, true},
      {"the helpers waiting", {10 * ms, 0}, {10 * ms, 10 * ms}, true},
      {"the reader waiting alone", {10 * ms, 10 * ms}, {10 * ms, 0}, false},
  };
  for (const Case& c : cases) {
    ThreadPool threads(3);
    ReadAheadHelpers helpers(threads, 0, 3, FakeCoreTime::now);
    readFile(helpers, c.reader, c.helpers);
    EXPECT_EQ(helpers.count(), c.rest ? 0 : 3) << c.what;
  }
}

TEST(ReadAheadHelpers, AFileReadAloneTellsWhetherTheCoresAreFreeAgain) {
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
  ThreadPool threads(3);
  ReadAheadHelpers helpers(threads, 0, 3, FakeCoreTime::now);
  const FakeCoreTime::Steps quiet{10 * ms, 0};
  const FakeCoreTime::Steps busy{10 * ms, 10 * ms};
  readFile(helpers, busy, busy);
  EXPECT_EQ(helpers.count(), 0);
  readFile(helpers, busy, quiet);
  EXPECT_EQ(helpers.count(), 0) << "the reader alone still waited";
  // Too short a file to tell leaves it as it was.
  readFile(helpers, {ms / 2, 0}, quiet);
  EXPECT_EQ(helpers.count(), 0);
  // The helpers still rest here, so their busy steps are never taken and the quiet reader brings
  // them back.
  readFile(helpers, quiet, busy);
  EXPECT_EQ(helpers.count(), 3);
  EXPECT_TRUE(helpers.work());
  // Four threads of an eighth of a millisecond make half a millisecond, under shortestTelling,
  // though half of it was waiting.
  readFile(helpers, {ms / 16, ms / 16}, {ms / 16, ms / 16});
  EXPECT_EQ(helpers.count(), 3) << "too short to tell";
}

TEST(ReadAheadHelpers, KeepTheirMemoryWhileItsSizeStays) {
  ThreadPool threads(1);
  ReadAheadHelpers helpers(threads);
  char* first = helpers.memory(1 << 20);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[(1 << 20) - 1], 0);
  // A mark that would be lost if the same size were given fresh or cleared pages.
  first[0] = 'x';
  EXPECT_EQ(helpers.memory(1 << 20), first);
  EXPECT_EQ(helpers.memory(1 << 20)[0], 'x');
  EXPECT_EQ(helpers.memory(2 << 20)[0], 0);
}

}  // namespace
}  // namespace talvenmark
