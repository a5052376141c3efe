#include "base/system/process.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace talvenmark {
namespace {

TEST(ProcessorCores, AThreadHeldOnACoreRunsThereUntilLetGo) {
  const int cores = processorCores();
  const CoresIdle idle = idleOfTheseCores();
  if (idle.cores.empty()) GTEST_SKIP() << "this system does not say";
  // Another core than its own, where it may run on two.
  const int core = idle.cores.back();
  if (!holdThisThreadOn(core)) GTEST_SKIP() << "this system does not keep a thread to a core";
  EXPECT_EQ(processorCores(), 1);
  EXPECT_EQ(coreOfThisThread(), core);
  // The idle time is that of every core the process may use, held or not.
  EXPECT_EQ(idleOfTheseCores().cores, idle.cores);
  letThisThreadGo();
  EXPECT_EQ(processorCores(), cores);
}

TEST(ProcessorCores, TheIdleTimeOfEachCoreGrowsWithTheClock) {
  const CoresIdle before = idleOfTheseCores();
  if (before.cores.empty()) GTEST_SKIP() << "this system does not say";
  EXPECT_EQ(static_cast<int>(before.cores.size()), processorCores());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const CoresIdle after = idleOfTheseCores();
  ASSERT_EQ(after.cores, before.cores);
  EXPECT_GE(after.at - before.at, 30'000'000);
  for (std::size_t core = 0; core < after.cores.size(); ++core) {
    // No core stands idle longer than the clock runs, but for a tick of it.
    EXPECT_GE(after.idle[core], before.idle[core]) << "core " << after.cores[core];
    EXPECT_LE(after.idle[core] - before.idle[core], after.at - before.at + 20'000'000) << "core " << after.cores[core];
  }
}

// A hard limit once lowered stays so for the process: each case runs in a
// child of its own, whose exit status says what it found.
TEST(CpuTimeLimit, OnlyASoftLimitAtAHardOneOfTwoSecondsOrMoreIsLowered) {
  struct Case {
    rlim_t soft;
    rlim_t hard;
    rlim_t softAfter;
  } cases[] = {
      {10, 10, 9},
      {2, 2, 1},
      // A soft limit of none would end the run before it began.
      {1, 1, 1},
      {5, 10, 5},
      {3, RLIM_INFINITY, 3},
      {RLIM_INFINITY, RLIM_INFINITY, RLIM_INFINITY},
  };
  for (const Case& c : cases) {
    const pid_t child = ::fork();
    if (child == 0) {
      struct rlimit limit = {c.soft, c.hard};
      if (::setrlimit(RLIMIT_CPU, &limit) != 0) ::_exit(2);
      lowerSoftCpuLimitBelowHard();
      if (::getrlimit(RLIMIT_CPU, &limit) != 0) ::_exit(3);
      ::_exit(limit.rlim_cur == c.softAfter && limit.rlim_max == c.hard ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "soft " << c.soft << ", hard " << c.hard << ": status " << status;
  }
}

}  // namespace
}  // namespace talvenmark
