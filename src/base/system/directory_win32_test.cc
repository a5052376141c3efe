#include "base/system/directory.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace talvenmark
