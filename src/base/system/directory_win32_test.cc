#include "base/system/directory.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "base/failure.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

TEST(SplitPath, PartsAPathAfterABackslashOrADrive) {
  struct Case {
    std::string path;
    std::string directory;
    std::string name;
  } cases[] = {
      {"text\\STATS", "text\\", "STATS"},
      {"C:STATS", "C:", "STATS"},
      {"C:\\bbs/text\\STATS", "C:\\bbs/text\\", "STATS"},
      {"C:\\bbs\\text/STATS", "C:\\bbs\\text/", "STATS"},
      {"text\\", "text\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitPath(c.path).directory, c.directory) << c.path;
    EXPECT_EQ(splitPath(c.path).name, c.name) << c.path;
  }
}

// A step that the Windows API refuses fails with the system's own sentence
// for it, without the full stop and the line end it comes with, and not
// with the C library's sentence for an errno of the same number.
TEST(Directory, AStepWindowsRefusesFailsWithTheSystemsSentence) {
  const support::TempDir dir;
  const Directory directory(dir.file(""));
  ASSERT_FALSE(directory.remove("STATS.ANS"));
  try {
    directory.fail("cannot remove", "text\\STATS.ANS");
    FAIL() << "no Failure";
  } catch (const Failure& failure) {
    const std::string& reason = failure.reason();
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(reason.find("Windows error"), std::string::npos) << reason;
    EXPECT_NE(reason, std::strerror(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(std::string(".\r\n").find(reason.back()), std::string::npos) << reason;
    EXPECT_STREQ(failure.what(), ("cannot remove text\\STATS.ANS: " + reason).c_str());
  }
}

}  // namespace
}  // namespace talvenmark
