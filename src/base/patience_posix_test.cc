#include "base/patience.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "base/failure.h"
#include "base/system/signals.h"

namespace talvenmark {
namespace {

using namespace std::chrono_literals;

// A signal that ends the run ends a wait at the next try, not when the
// patience is over. The handlers are the process's: the wait runs in a
// child, whose exit status says how it ended.
TEST(TryWithPatience, ASignalThatEndsTheRunEndsTheWait) {
  const pid_t child = ::fork();
  if (child == 0) {
    catchInterruptions();
    try {
      tryWithPatience(60s, [] { return ::raise(SIGTERM), 0; });
      ::_exit(1);
    } catch (const Failure& failure) {
      ::_exit(std::string(failure.what()) == "interrupted: Terminated" ? 0 : 2);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace talvenmark
