#include "base/processor_cores.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace talvenmark {
namespace {

TEST(ProcessorCores, AThreadHeldOnItsCoreRunsThereUntilLetGo) {
  const int cores = processorCores();
  if (!holdThisThreadOnItsCore()) GTEST_SKIP() << "this system does not keep a thread to a core";
  EXPECT_EQ(processorCores(), 1);
  // The idle time is that of every core the process may use, held or not.
  EXPECT_EQ(idleOfTheseCores().cores, cores);
  letThisThreadGo();
  EXPECT_EQ(processorCores(), cores);
}

TEST(ProcessorCores, TheIdleTimeOfTheCoresGrowsWithTheClock) {
  const CoresIdle before = idleOfTheseCores();
  if (before.cores == 0) GTEST_SKIP() << "this system does not say";
  EXPECT_EQ(before.cores, processorCores());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const CoresIdle after = idleOfTheseCores();
  EXPECT_GE(after.at - before.at, 30'000'000);
  EXPECT_GE(after.idle, before.idle);
  // No core stands idle longer than the clock runs, but for a tick of it.
  EXPECT_LE(after.idle - before.idle, (after.at - before.at + 20'000'000) * after.cores);
}

}  // namespace
}  // namespace talvenmark
