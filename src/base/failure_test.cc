#include "base/failure.h"

#include <gtest/gtest.h>

#include <string>

namespace talvenmark {
namespace {

TEST(Failure, ShowsThePathsControlBytesRatherThanSendingThem) {
  // The path comes from quendril.key and the line goes to a terminal.
  struct Case {
    std::string path;
    std::string what;
  } cases[] = {
      {"text/STATS.ANS", "cannot create text/STATS.ANS: reason"},
      {"text\x1b[2J/STATS.ANS", "cannot create text\\x1b[2J/STATS.ANS: reason"},
      {std::string("a\0b\x07\x1f\x7f", 6), "cannot create a\\x00b\\x07\\x1f\\x7f: reason"},
      // A DOS path and the letters of other code pages above the C1 controls
      // are shown as they are.
      {"C:\\BBS\\TEXT\\STATS\xe4.ANS", "cannot create C:\\BBS\\TEXT\\STATS\xe4.ANS: reason"},
      {"", "cannot create: reason"},
  };
  for (const Case& c : cases) {
    Failure failure("cannot create", c.path, "reason");
    EXPECT_EQ(failure.what(), c.what) << ::testing::PrintToString(c.path);
    EXPECT_EQ(failure.path(), c.path);
  }
}

}  // namespace
}  // namespace talvenmark
