#include "base/system/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "base/failure.h"
#include "base/system/directory.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

// The handlers are the process's, so each case runs in a child of its own,
// which takes the signals and lists a half-written bulletin before `body`.
// What it returns is the child's exit status, or minus the signal that
// ended it.
class ChildWithTemporary {
 public:
  ChildWithTemporary() { support::writeFile(dir_.file(temporary_), "half a bulletin"); }

  int run(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
      catchInterruptions();
      const Directory directory(dir_.file(""));
      ListedTemporaryFile listed;
      listed.list(directory, temporary_);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  }
  bool temporaryIsThere() const { return std::filesystem::exists(dir_.file(temporary_)); }

 private:
  support::TempDir dir_;
  std::string temporary_ = ".STATS.ANS.XXXXXX";
};

TEST(Interruption, TheFirstSignalIsNotedAndTheSecondEndsTheProcessWithoutItsTemporaries) {
  ChildWithTemporary child;
  const int end = child.run([&] {
    ::raise(SIGUSR1);
    try {
      failIfInterrupted();
      return 1;
    } catch (const Failure& failure) {
      if (std::string(failure.what()) != "interrupted: User defined signal 1") return 2;
    }
    if (!child.temporaryIsThere()) return 3;
    ::raise(SIGUSR1);
    return 4;
  });
  EXPECT_EQ(end, -SIGUSR1);
  EXPECT_FALSE(child.temporaryIsThere());
}

TEST(Interruption, AFaultEndsTheProcessWithoutItsTemporaries) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers stop the program at the faulty store, before any signal";
#endif
  ChildWithTemporary child;
  const int end = child.run([] {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    return 0;
  });
  EXPECT_EQ(end, -SIGSEGV);
  EXPECT_FALSE(child.temporaryIsThere());
}

// What the terminal console hands over is written to standard output as the
// process dies, the last bytes handed in place of those before.
TEST(Interruption, ADyingSignalWritesWhatItWasHandedOnTheWayOut) {
  ChildWithTemporary child;
  support::TempDir output;
  const std::string written = output.file("standard output");
  const int end = child.run([&] {
    const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) return 1;
    writeOnTheWayOut("\x1b[r");
    writeOnTheWayOut("\x1b[r\x1b[0m\x1b[24;1H");
    ::abort();
  });
  EXPECT_EQ(end, -SIGABRT);
  EXPECT_FALSE(child.temporaryIsThere());
  EXPECT_EQ(support::readFile(written), "\x1b[r\x1b[0m\x1b[24;1H");
}

// Of bytes beyond what it keeps, the first wayOutLimit are written.
TEST(Interruption, WhatIsWrittenOnTheWayOutEndsAtItsLimit) {
  ChildWithTemporary child;
  support::TempDir output;
  const std::string written = output.file("standard output");
  std::string handed;
  for (std::size_t i = 0; i < wayOutLimit + 16; ++i) handed += static_cast<char>('a' + i % 26);
  const int end = child.run([&] {
    const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) return 1;
    writeOnTheWayOut(handed);
    ::abort();
  });
  EXPECT_EQ(end, -SIGABRT);
  EXPECT_EQ(support::readFile(written), handed.substr(0, wayOutLimit));
}

}  // namespace
}  // namespace talvenmark
