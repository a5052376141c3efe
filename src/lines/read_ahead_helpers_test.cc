#include "lines/read_ahead_helpers.h"

#include <gtest/gtest.h>

#include "base/system/file.h"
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
void readFile(ReadAheadHelpers& helpers, FakeCoreTime::Steps reader, FakeCoreTime::Steps others,
              double othersIdle = 1) {
  const int held = FakeCoreTime::heldOn();
  FakeCoreTime::set(reader, others, othersIdle);
  if (held >= 0) FakeCoreTime::hold(held);
  helpers.startFile();
  if (helpers.count() > 0) {
    helpers.start([](int) {});
    helpers.wait();
  }
  helpers.endFile();
}

TEST(ReadAheadHelpers, RestAfterAFileWhoseThreadsWaitedForCoresAQuarterOfTheTime) {
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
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
    ReadAheadHelpers helpers(threads, 0, 3, FakeCoreTime::cores());
    readFile(helpers, c.reader, c.helpers);
    EXPECT_EQ(helpers.count(), c.rest ? 0 : 3) << c.what;
  }
}

TEST(ReadAheadHelpers, RestForLongerEachTimeTheyLoseAgain) {
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
  ThreadPool threads(3);
  ReadAheadHelpers helpers(threads, 0, 3, FakeCoreTime::cores());
  const FakeCoreTime::Steps quiet{10 * ms, 0};
  const FakeCoreTime::Steps busy{10 * ms, 10 * ms};
  // The helpers each file is read with, and how its threads fare: read
  // ahead, a file tells whether the helpers won; read alone, whether the
  // reader waited for a core itself.
  struct File {
    FakeCoreTime::Steps reader;
    FakeCoreTime::Steps helpers;
    int helpersBefore;
  } files[] = {
      {busy, busy, 3},                              // lost: rest for two files
      {quiet, quiet, 0}, {{ms / 16, 0}, quiet, 0},  // too short to tell, but read alone all the same
      {quiet, busy, 0},                             // the second
      {busy, busy, 3},                              // tried again, lost again: rest for four
      {busy, quiet, 0},                             // the reader waited: the cores are busy all round,
      {quiet, quiet, 0},                            // and the four start again
      {quiet, quiet, 0}, {quiet, quiet, 0},        {quiet, quiet, 0}, {quiet, quiet, 3},  // tried again, and won
      {quiet, quiet, 3}, {busy, busy, 3},                                                 // lost: rest for eight
      {quiet, quiet, 0},
  };
  int number = 0;
  for (const File& file : files) {
    ++number;
    EXPECT_EQ(helpers.count(), file.helpersBefore) << "file " << number;
    readFile(helpers, file.reader, file.helpers);
  }
}

TEST(ReadAheadHelpers, TryAgainOnlyOnceTheOtherCoresStoodIdle) {
  // Cores half busy with other work leave the reader alone its own, and
  // nothing says that helpers would find theirs: they rest on; once the
  // others stand idle, helpers try again.
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
  ThreadPool threads(3);
  ReadAheadHelpers helpers(threads, 0, 3, FakeCoreTime::cores());
  const FakeCoreTime::Steps quiet{10 * ms, 0};
  readFile(helpers, {10 * ms, 10 * ms}, {10 * ms, 10 * ms});
  for (int file = 0; file < 10; ++file) {
    ASSERT_EQ(helpers.count(), 0) << "file " << file;
    readFile(helpers, quiet, quiet, 0.5);
  }
  readFile(helpers, {10 * ms, 4 * ms}, quiet, 1);
  EXPECT_EQ(helpers.count(), 0) << "a reader that waited for its core says the cores are busy all round";
  readFile(helpers, quiet, quiet, 1);
  EXPECT_EQ(helpers.count(), 0);
  readFile(helpers, quiet, quiet, 1);
  EXPECT_EQ(helpers.count(), 3);
}

TEST(ReadAheadHelpers, AReaderAloneKeepsToACoreOfItsOwnOrMovesToOneThatStoodIdle) {
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
  // The reader runs on core 0; the others stand idle as much as each case
  // says.
  struct Case {
    const char* what;
    FakeCoreTime::Steps reader;
    double othersIdle;
    int heldOn;
  } cases[] = {
      {"a core of its own", {10 * ms, 0}, 0.5, 0},
      {"waiting for its core while another stood idle", {10 * ms, 4 * ms}, 0.6, 1},
      {"every core busy, half of its own", {10 * ms, 10 * ms}, 0, 0},
      {"every core busy, less than half of its own", {10 * ms, 15 * ms}, 0, -1},
  };
  for (const Case& c : cases) {
    ThreadPool threads(3);
    {
      ReadAheadHelpers helpers(threads, 0, 3, FakeCoreTime::cores());
      readFile(helpers, {10 * ms, 10 * ms}, {10 * ms, 10 * ms});
      readFile(helpers, c.reader, {10 * ms, 0}, c.othersIdle);
      EXPECT_EQ(FakeCoreTime::heldOn(), c.heldOn) << c.what;
      // A core held goes on being held where the reader has it to itself.
      readFile(helpers, {10 * ms, 0}, {10 * ms, 0}, 0);
      EXPECT_EQ(FakeCoreTime::heldOn(), c.heldOn < 0 ? 0 : c.heldOn) << c.what;
    }
    EXPECT_EQ(FakeCoreTime::heldOn(), -1) << c.what << ": let go as the helpers go";
  }
}

TEST(ReadAheadHelpers, LookEarlyInAFileAndStopOnBusyCores) {
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
  struct Case {
    const char* what;
    FakeCoreTime::Steps reader;
    FakeCoreTime::Steps helpers;
    std::size_t stoppedAt;  // 0: not stopped
  } cases[] = {
      {"quiet", {ms, 0}, {ms, 0}, 0},
      {"the helpers waiting", {ms, 0}, {ms, 2 * ms}, ReadAheadHelpers::firstLook},
      {"the reader waiting", {ms, ms}, {ms / 8, 0}, ReadAheadHelpers::firstLook},
      // Too little time at the first look to tell: told at the next.
      {"busy, but quick", {ms / 4, ms / 4}, {ms / 16, ms / 16}, 2 * ReadAheadHelpers::firstLook},
  };
  for (const Case& c : cases) {
    ThreadPool threads(3);
    ReadAheadHelpers helpers(threads, 0, 3, FakeCoreTime::cores());
    FakeCoreTime::set(c.reader, c.helpers);
    helpers.startFile();
    helpers.start([](int) {});
    helpers.wait();
    std::size_t stoppedAt = 0;
    for (std::size_t block = 0; block < 1000 && stoppedAt == 0; ++block) {
      if (!helpers.keepOn(block)) stoppedAt = block;
    }
    helpers.endFile();
    EXPECT_EQ(stoppedAt, c.stoppedAt) << c.what;
    EXPECT_EQ(helpers.count(), c.stoppedAt == 0 ? 3 : 0) << c.what;
  }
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
