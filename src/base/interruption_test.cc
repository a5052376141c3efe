#include "base/interruption.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "base/failure.h"
#include "base/temporary_file_list.h"
#include "support/temp_dir.h"
#endif

namespace talvenmark {
namespace {

#ifndef _WIN32
// The handlers are the process's, so each case runs in a child of its own;
// what it returns is the child's exit status, or the signal that ended it.
int inChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(Interruption, TheFirstSignalIsNotedAndTheSecondEndsTheProcessWithoutItsTemporaries) {
  testing::TempDir dir;
  const std::string temporary = dir.file(".STATS.ANS.XXXXXX");
  testing::writeFile(temporary, "half a bulletin");
  const int end = inChild([&] {
    catchInterruptions();
    ListedTemporaryFile listed;
    listed.list(temporary);
    ::raise(SIGUSR1);
    try {
      failIfInterrupted();
      return 1;
    } catch (const Failure& failure) {
      if (std::string(failure.what()) != "interrupted: User defined signal 1") return 2;
    }
    if (!std::filesystem::exists(temporary)) return 3;
    ::raise(SIGUSR1);
    return 4;
  });
  EXPECT_EQ(end, -SIGUSR1);
  EXPECT_FALSE(std::filesystem::exists(temporary));
}
#endif

}  // namespace
}  // namespace talvenmark
