#include "base/system/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace talvenmark {
namespace {

// Runs on its core for `time`, waiting for nothing.
void spinFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
  }
}

TEST(ThreadCoreTime, GrowsWithTheCallingThreadsOwnRun) {
  const ThreadCoreTime before = coreTimeOfThisThread();
  spinFor(std::chrono::milliseconds(30));
  const ThreadCoreTime after = coreTimeOfThisThread();
  // Some of the spin may have waited for the core, on a busy machine.
  EXPECT_GT(after.ran - before.ran, 3'000'000);
  EXPECT_GE(after.waited, before.waited);

  // Another thread's figures are its own: it has hardly run yet.
  ThreadCoreTime other;
  std::thread([&] { other = coreTimeOfThisThread(); }).join();
  EXPECT_LT(other.ran, after.ran - before.ran);
}

}  // namespace
}  // namespace talvenmark
