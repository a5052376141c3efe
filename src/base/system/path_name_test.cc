/*
 * Runs splitPath() over paths whose only separator is the slash, with and without a directory or a
 * name.
 */
#include "base/system/path_name.h"

#include <gtest/gtest.h>

#include <string>

namespace talvenmark {
namespace {

TEST(PathName, PartsAPathAfterItsLastSlash) {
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
    // The two parts join to the path again, so no character, the separator included, is lost or
    // doubled.
    EXPECT_EQ(parts.directory + parts.name, c.path);
  }
}

}  // namespace
}  // namespace talvenmark
