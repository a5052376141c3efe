#include "bulletin/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(ReplacementFile, ReplacesTheTargetOnlyWhenRenamed) {
  TempDir dir;
  writeFile(dir.file("STATS.ANS"), "the old bulletin, longer than the new one\r\n");
  {
    ReplacementFile replacement(dir.file("STATS.ANS"));
    replacement.file().writeLine("new");
    EXPECT_EQ(readFile(dir.file("STATS.ANS")), "the old bulletin, longer than the new one\r\n");
    replacement.close();
    replacement.rename();
  }
  EXPECT_EQ(readFile(dir.file("STATS.ANS")), "new\r\n");
  EXPECT_EQ(testing::fileNamesIn(dir.path()), std::vector<std::string>{"STATS.ANS"});
}

TEST(ReplacementFile, LeavesNothingBehindWhenAbandoned) {
  TempDir dir;
  writeFile(dir.file("STATS.ANS"), "old\r\n");
  {
    ReplacementFile replacement(dir.file("STATS.ANS"));
    replacement.file().write(std::string(200000, 'x'));
  }
  EXPECT_EQ(readFile(dir.file("STATS.ANS")), "old\r\n");
  EXPECT_EQ(testing::fileNamesIn(dir.path()), std::vector<std::string>{"STATS.ANS"});
}

TEST(ReplacementFile, UndoPutsBackWhatTheTargetWas) {
  struct Case {
    std::string what;
    std::optional<std::string> previous;  // none: no target before
  } cases[] = {{"an earlier bulletin", "old\r\n"}, {"no bulletin yet", std::nullopt}};
  for (const Case& c : cases) {
    TempDir dir;
    if (c.previous) writeFile(dir.file("STATS.ANS"), *c.previous);
    {
      ReplacementFile replacement(dir.file("STATS.ANS"));
      replacement.file().writeLine("new");
      replacement.close();
      replacement.keepTarget();
      replacement.rename();
      EXPECT_EQ(readFile(dir.file("STATS.ANS")), "new\r\n") << c.what;
      replacement.undo();
    }
    std::vector<std::string> left = c.previous ? std::vector<std::string>{"STATS.ANS"} : std::vector<std::string>{};
    EXPECT_EQ(testing::fileNamesIn(dir.path()), left) << c.what;
    if (c.previous) {
      EXPECT_EQ(readFile(dir.file("STATS.ANS")), *c.previous) << c.what;
    }
  }
}

#ifndef _WIN32
// Windows files have no mode bits to keep.
TEST(ReplacementFile, KeepsTheModeOfTheFileItReplaces) {
  TempDir dir;
  writeFile(dir.file("STATS.ANS"), "old\r\n");
  ::chmod(dir.file("STATS.ANS").c_str(), 0644);
  {
    ReplacementFile replacement(dir.file("STATS.ANS"));
    replacement.close();
    replacement.rename();
  }
  struct stat status;
  ASSERT_EQ(::stat(dir.file("STATS.ANS").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}
#endif

TEST(ReplacementFile, FailsNamingTheTargetWhenItsDirectoryIsMissing) {
  TempDir dir;
  try {
    ReplacementFile replacement(dir.file("missing/STATS.ANS"));
    FAIL() << "created a file in a directory that does not exist";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.action(), "cannot create");
    EXPECT_EQ(failure.path(), dir.file("missing/STATS.ANS"));
    EXPECT_EQ(failure.reason(), "No such file or directory");
  }
}

#ifndef _WIN32
TEST(ReplacementFile, FailsNamingTheTargetWhenItsLinksGoRoundInACircle) {
  TempDir dir;
  std::filesystem::create_symlink("STATS.ASC", dir.file("STATS.ANS"));
  std::filesystem::create_symlink("STATS.ANS", dir.file("STATS.ASC"));
  try {
    ReplacementFile replacement(dir.file("STATS.ANS"));
    FAIL() << "followed a circle of links";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.action(), "cannot create");
    EXPECT_EQ(failure.path(), dir.file("STATS.ANS"));
    EXPECT_EQ(failure.reason(), "Too many levels of symbolic links");
  }
  EXPECT_EQ(testing::fileNamesIn(dir.path()), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"}));
}
#endif

TEST(ReplacementFile, FailsNamingTheTargetWhenItCannotBeReplaced) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("STATS.ANS"));
  writeFile(dir.file("STATS.ANS/inside"), "");
  ReplacementFile replacement(dir.file("STATS.ANS"));
  replacement.close();
  try {
    replacement.rename();
    FAIL() << "replaced a directory";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.action(), "cannot replace");
    EXPECT_EQ(failure.path(), dir.file("STATS.ANS"));
    // The reason ends the stderr line: a system text with its own line end
    // or full stop would break it.
    ASSERT_FALSE(failure.reason().empty());
    EXPECT_EQ(failure.reason().find_first_of("\r\n"), std::string::npos) << failure.reason();
    EXPECT_NE(failure.reason().back(), '.') << failure.reason();
  }
}

}  // namespace
}  // namespace talvenmark
