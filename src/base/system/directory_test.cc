#include "base/system/directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using namespace std::chrono_literals;
using State = DirectoryLock::State;

// A lock file is made by the first who wants it; while one holds its lock
// another gets it only after the first lets go, and waits no longer than it
// was told to. Asking whether it could be had makes nothing and keeps no
// one out for longer than the asking.
TEST(Directory, ALockFileIsHeldByOneAtATimeAndWaitedForNoLongerThanTold) {
  support::TempDir dir;
  const Directory directory(dir.file(""));
  EXPECT_EQ(directory.tryLockFile(".STATS.lock").state(), State::missing);
  EXPECT_EQ(support::fileNamesIn(dir.path()), std::vector<std::string>{});

  std::optional<DirectoryLock> first = directory.lockFile(".STATS.lock", Entry(), 0600, 0ms);
  ASSERT_EQ(first->state(), State::held) << first->refusal();
  EXPECT_EQ(support::fileNamesIn(dir.path()), std::vector<std::string>{".STATS.lock"});
  EXPECT_EQ(directory.lockFile(".STATS.lock", Entry(), 0600, 50ms).state(), State::busy);
  EXPECT_EQ(directory.tryLockFile(".STATS.lock").state(), State::busy);

  first.reset();
  EXPECT_EQ(directory.tryLockFile(".STATS.lock").state(), State::held);
  EXPECT_EQ(directory.lockFile(".STATS.lock", Entry(), 0600, 0ms).state(), State::held);
}

TEST(SplitPath, PartsAPathAfterItsLastSlash) {
  struct Case {
    std::string path;
    std::string directory;
    std::string name;
  } cases[] = {
      {"text/STATS", "text/", "STATS"},           {"STATS", "", "STATS"}, {"/STATS", "/", "STATS"},
      {"/bbs/text/STATS", "/bbs/text/", "STATS"}, {"text/", "text/", ""}, {"", "", ""},
      {"../STATS.1", "../", "STATS.1"},
  };
  for (const auto& c : cases) {
    const PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.directory + parts.name, c.path);
  }
}

}  // namespace
}  // namespace talvenmark
