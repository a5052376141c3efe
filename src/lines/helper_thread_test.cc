#include "lines/helper_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#endif

namespace talvenmark {
namespace {

TEST(HelperThread, EndingWaitsForTheJob) {
  std::atomic<bool> done = false;
  {
    HelperThread helper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done = true;
    });
  }
  EXPECT_TRUE(done);
}

// How many jobs the thread that reads it has run.
thread_local int jobsOnThisThread = 0;

TEST(HelperThread, JobsAtOnceRunSideBySideOnThreadsThatAreKept) {
  // Each job waits for all the others to have started: run one after the
  // other, they would never end.
  constexpr int jobs = 4;
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> started = 0;
    std::vector<std::thread::id> ids(jobs);
    std::vector<int> jobsBefore(jobs);
    {
      std::vector<HelperThread> helpers;
      for (int job = 0; job < jobs; ++job) {
        helpers.emplace_back([&, job] {
          ids[job] = std::this_thread::get_id();
          jobsBefore[job] = jobsOnThisThread++;
          ++started;
          while (started < jobs) std::this_thread::yield();
        });
      }
    }
    const std::set<std::thread::id> used(ids.begin(), ids.end());
    EXPECT_EQ(used.size(), static_cast<std::size_t>(jobs));
    EXPECT_EQ(used.count(std::this_thread::get_id()), 0u);
    // A thread id may come back on a new thread; what it has done may not.
    if (round > 0) {
      for (int job = 0; job < jobs; ++job) EXPECT_GT(jobsBefore[job], 0) << "round " << round << ", job " << job;
    }
  }
}

#ifndef _WIN32
TEST(HelperThread, TakesNoSignal) {
  // Whatever the mask of the thread that gives the job.
  sigset_t none;
  sigset_t before;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, &before);
  bool interruptBlocked = false;
  bool terminateBlocked = false;
  {
    HelperThread helper([&] {
      sigset_t mask;
      pthread_sigmask(SIG_SETMASK, nullptr, &mask);
      interruptBlocked = sigismember(&mask, SIGINT) == 1;
      terminateBlocked = sigismember(&mask, SIGTERM) == 1;
    });
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_TRUE(interruptBlocked);
  EXPECT_TRUE(terminateBlocked);
}
#endif

}  // namespace
}  // namespace talvenmark
