/*
 * Checks that splitPath() on POSIX cuts at a slash alone, so Windows separators stay inside the
 * name.
 */
#include "base/system/path_name.h"

#include <gtest/gtest.h>

#include <string>

namespace talvenmark {
namespace {

TEST(PathName, TakesABackslashOrAColonForPartOfAName) {
  for (const std::string path : {"text\\STATS", "C:STATS", "C:\\bbs\\STATS"}) {
    EXPECT_EQ(splitPath(path).directory, "") << path;
    EXPECT_EQ(splitPath(path).name, path);
  }
  // The slash still cuts; the colon after it does not.
  EXPECT_EQ(splitPath("bbs/C:STATS").name, "C:STATS");
}

}  // namespace
}  // namespace talvenmark
