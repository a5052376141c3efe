#include "base/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace talvenmark {
namespace {

// How many jobs the thread that reads it has run.
thread_local int jobsOnThisThread = 0;

TEST(ThreadPool, RunsEachJobSideBySideOnThreadsKeptFromJobToJob) {
  // Each thread waits for all the others to have started: run one after
  // the other, they would never end. Waiting ends once every one is done.
  constexpr int threads = 4;
  ThreadPool pool(threads);
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> started = 0;
    std::atomic<int> done = 0;
    std::vector<std::thread::id> ids(threads);
    std::vector<int> jobsBefore(threads);
    pool.start([&](int thread) {
      ids[thread] = std::this_thread::get_id();
      jobsBefore[thread] = jobsOnThisThread++;
      ++started;
      while (started < threads) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++done;
    });
    pool.wait();
    EXPECT_EQ(done, threads) << "round " << round;
    const std::set<std::thread::id> used(ids.begin(), ids.end());
    EXPECT_EQ(used.size(), static_cast<std::size_t>(threads));
    EXPECT_EQ(used.count(std::this_thread::get_id()), 0u);
    for (int thread = 0; thread < threads; ++thread) {
      EXPECT_EQ(jobsBefore[thread], round) << "round " << round << ", thread " << thread;
    }
  }
}

TEST(ThreadPool, OfNoThreadsRunsNothing) {
  for (int threads : {0, -1}) {
    ThreadPool pool(threads);
    EXPECT_EQ(pool.size(), 0);
    bool ran = false;
    pool.start([&](int) { ran = true; });
    pool.wait();
    EXPECT_FALSE(ran);
  }
}

TEST(ThreadPool, LeavingTheScopeWaitsForTheJob) {
  std::atomic<int> done = 0;
  {
    ThreadPool pool(2);
    pool.start([&](int) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++done;
    });
  }
  EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace talvenmark
