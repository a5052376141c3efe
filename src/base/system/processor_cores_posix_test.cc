#include "base/system/processor_cores.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace talvenmark
