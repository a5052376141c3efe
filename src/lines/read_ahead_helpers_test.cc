#include "lines/read_ahead_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif
#ifndef _WIN32
#include <signal.h>
#endif

namespace talvenmark {
namespace {

// How many jobs the thread that reads it has run.
thread_local int jobsOnThisThread = 0;

TEST(ReadAheadHelpers, RunEachJobSideBySideOnThreadsKeptFromJobToJob) {
  // Each helper waits for all the others to have started: run one after
  // the other, they would never end. Waiting ends once every one is done.
  constexpr int helpers = 4;
  ReadAheadHelpers threads(helpers);
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> started = 0;
    std::atomic<int> done = 0;
    std::vector<std::thread::id> ids(helpers);
    std::vector<int> jobsBefore(helpers);
    threads.start([&](int helper) {
      ids[helper] = std::this_thread::get_id();
      jobsBefore[helper] = jobsOnThisThread++;
      ++started;
      while (started < helpers) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++done;
    });
    threads.wait();
    EXPECT_EQ(done, helpers) << "round " << round;
    const std::set<std::thread::id> used(ids.begin(), ids.end());
    EXPECT_EQ(used.size(), static_cast<std::size_t>(helpers));
    EXPECT_EQ(used.count(std::this_thread::get_id()), 0u);
    for (int helper = 0; helper < helpers; ++helper) {
      EXPECT_EQ(jobsBefore[helper], round) << "round " << round << ", helper " << helper;
    }
  }
}

TEST(ReadAheadHelpers, KeepTheirMemoryWhileItsSizeStays) {
  ReadAheadHelpers threads(1);
  char* first = threads.memory(1 << 20);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[(1 << 20) - 1], 0);
  first[0] = 'x';
  EXPECT_EQ(threads.memory(1 << 20), first);
  EXPECT_EQ(threads.memory(1 << 20)[0], 'x');
  EXPECT_EQ(threads.memory(2 << 20)[0], 0);
}

#ifndef _WIN32
TEST(ReadAheadHelpers, TakeNoSignal) {
  // Whatever the mask of the thread that starts them.
  sigset_t none;
  sigset_t before;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, &before);
  std::atomic<bool> interruptBlocked = false;
  std::atomic<bool> terminateBlocked = false;
  {
    ReadAheadHelpers threads(1);
    threads.start([&](int) {
      sigset_t mask;
      pthread_sigmask(SIG_SETMASK, nullptr, &mask);
      interruptBlocked = sigismember(&mask, SIGINT) == 1;
      terminateBlocked = sigismember(&mask, SIGTERM) == 1;
    });
    threads.wait();
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_TRUE(interruptBlocked);
  EXPECT_TRUE(terminateBlocked);
}
#endif

#ifdef __linux__
TEST(ReadAheadHelpers, FollowTheCoresTheProcessMayRunOn) {
  // As taskset or a container's cpuset leaves them: the reader keeps a core
  // of its own.
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  struct Restore {
    const cpu_set_t& cores;
    ~Restore() { ::sched_setaffinity(0, sizeof cores, &cores); }
  } restore{all};
  EXPECT_EQ(ReadAheadHelpers::coresForThisProcess(), CPU_COUNT(&all));
  struct Case {
    int cores;
    int helpers;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 7}, {9, 8}, {12, 8}};
  for (const Case& c : cases) {
    if (c.cores > CPU_COUNT(&all)) break;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < c.cores; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &some);
        ++kept;
      }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(ReadAheadHelpers::coresForThisProcess(), c.cores);
    EXPECT_EQ(ReadAheadHelpers::forThisMachine(), c.helpers) << c.cores << " cores";
  }
}
#endif

}  // namespace
}  // namespace talvenmark
