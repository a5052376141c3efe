/*
 * Checks readConfig on real files: as the function takes no path, every case writes its own
 * quendril.key into a temporary directory that has been made the current one. One table holds
 * files that give both paths and compares the three fields of the result. The other holds files
 * that must end in a Failure and compares its path and its full reason text.
 */
#include "run/run_config.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::ScopedCurrentDirectory;
using support::TempDir;

TEST(RunConfig, TakesLinesFiveAndSixAsTheyStand) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view file;
    std::string dataDirectory;
    std::string bulletinBase;
    std::string userBasePath;
  } cases[] = {
      {"1\r\n2\r\n3\r\n4\r\nC:\\BBS\\DATA\r\nC:\\BBS\\TEXT\\STATS\r\n", "C:\\BBS\\DATA", "C:\\BBS\\TEXT\\STATS",
       "C:\\BBS\\DATA/USER.DAT"},
      {"1\r\n2\r\n3\r\n4\r\nC:\\BBS\\DATA\\\r\nout\r\n", "C:\\BBS\\DATA\\", "out", "C:\\BBS\\DATA\\/USER.DAT"},
      {"1\r\n2\r\n3\r\n4\r\n\r\nout\r\n", "", "out", "/USER.DAT"},
      {"1\r\n2\r\n3\r\n4\r\ndata \r\n out \r\n", "data ", " out ", "data /USER.DAT"},
      {"1\r\n2\r\n3\r\n4\r\ndata\r\nout", "data", "out", "data/USER.DAT"},  // no final line end
      {"1\r\n2\r\n3\r\n4\r\ndata\r\nout\r\n\x1A\xFF\0junk\r\nmore\r\n"sv, "data", "out", "data/USER.DAT"},
      {"1\r2\r3\r4\rdata\rout\r", "data", "out", "data/USER.DAT"},
      // As any editor writes it: LF alone, or a mixture.
      {"1\n2\n3\n4\n/srv/bbs/data\n/srv/bbs/text/STATS\n", "/srv/bbs/data", "/srv/bbs/text/STATS",
       "/srv/bbs/data/USER.DAT"},
      {"1\n2\r\n3\r4\n\ndata \nout", "", "data ", "/USER.DAT"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Comes after dir, whose path it needs, and is therefore destroyed before it.
    ScopedCurrentDirectory here(dir.path());
    support::writeFile("quendril.key", c.file);
    RunConfig config = readConfig();
    EXPECT_EQ(config.dataDirectory, c.dataDirectory) << ::testing::PrintToString(c.file);
    EXPECT_EQ(config.bulletinBase, c.bulletinBase) << ::testing::PrintToString(c.file);
    EXPECT_EQ(config.userBasePath, c.userBasePath) << ::testing::PrintToString(c.file);
  }
}

// A file may fall short without looking so: a 0x1A byte ends the text, so "out" behind it is no
// sixth line. A last line without a line end does count, which makes five of "1\n2\n3\n4\ndata".
TEST(RunConfig, FailsWhenMissingOrShort) {
  struct Case {
    bool present;
    std::string file;
    std::string reason;
  } cases[] = {
      {false, "", "No such file or directory"},
      {true, "1\r\n2\r\n3\r\n4\r\ndata\r\n",
       "input past end of file (quendril.key has 5 lines; line 6 must name the bulletins)"},
      {true, "1\r\n2\r\n3\r\n4\r\ndata\r\n\x1Aout\r\n",
       "input past end of file (quendril.key has 5 lines; line 6 must name the bulletins)"},
      {true, "1\n2\n3\n4\ndata", "input past end of file (quendril.key has 5 lines; line 6 must name the bulletins)"},
      {true, "1\r\n2\r\n3\r\n4\r\n",
       "input past end of file (quendril.key has 4 lines; line 5 must name the user base's directory and line 6 "
       "the bulletins)"},
      {true, "1\r\n",
       "input past end of file (quendril.key has 1 line; line 5 must name the user base's directory and line 6 "
       "the bulletins)"},
      {true, "",
       "input past end of file (quendril.key has 0 lines; line 5 must name the user base's directory and line 6 "
       "the bulletins)"},
      {true, "1\r\n2\r\n3\r\n" + std::string(40000, 'x') + "\r\n", "line longer than 32767 characters"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ScopedCurrentDirectory here(dir.path());
    if (c.present) support::writeFile("quendril.key", c.file);
    try {
      readConfig();
      // Without this a readConfig that returns normally would let the case pass unchecked.
      ADD_FAILURE() << "no failure for " << ::testing::PrintToString(c.file);
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.path(), "quendril.key");
      EXPECT_EQ(failure.reason(), c.reason) << ::testing::PrintToString(c.file);
    }
  }
}

}  // namespace
}  // namespace talvenmark
