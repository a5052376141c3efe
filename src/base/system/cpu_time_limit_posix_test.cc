#include "base/system/cpu_time_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvenmark {
namespace {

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
