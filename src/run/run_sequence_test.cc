#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "run/command_tail.h"
#include "base/date.h"
#include "support/recording_console.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using testing::readFile;
using testing::ScopedCurrentDirectory;
using testing::TempDir;
using testing::writeFile;

constexpr Date someDay{2026, 12, 22};

// A board in a temporary directory that is also the current one.
class RunSequenceTest : public ::testing::Test {
 protected:
  RunSequenceTest() : here_(dir_.path()) {
    std::filesystem::create_directory(dir_.path() / "data");
    std::filesystem::create_directory(dir_.path() / "text");
    writeFile("quendril.key", "line 1\r\nline 2\r\nline 3\r\nline 4\r\ndata\r\ntext/STATS\r\n");
  }

  int run(std::string_view tail) { return runSequence(CommandTail(tail), console_, someDay, diagnostics_); }

  TempDir dir_;
  ScopedCurrentDirectory here_;
  RecordingConsole console_;
  std::ostringstream diagnostics_;
};

TEST_F(RunSequenceTest, EmptyTailShowsTheUsageScreenAndTouchesNoFile) {
  std::filesystem::remove("quendril.key");
  EXPECT_EQ(run("   "), 0);
  const std::vector<std::string> expected = {
      "colours 7 0",
      "clear",
      "clear",
      "colours 12 0",
      "line  No Bulletin Specification Specified on Command Line. Please Re-Read",
      "line  The Documentation!",
      "line ",
      "colours 3 0",
      "line /1  For Birthday",
      "line /2  for Modem Statistics",
      "line /3  for Top 10 Callers",
      "line /4  for Top 10 Callers Time Based",
      "line /5  for Top 10 Posters",
      "line /6  for top 10 Emailers",
      "line /7  for top 10 Uploaders Kb",
      "line /8  for top 10 Uploaders # files",
      "line /9  for top 10 Downloaders Kb",
      "line /10  for top 10 Downloaders # files",
      "line /11  for Gender Statistics",
      "line ",
      "line ",
      "colours 6 0",
      "line BE SURE TO PUT A SPACE AFTER EACH COMMAND LINE PARAMETER",
      "restore",
  };
  EXPECT_EQ(console_.events(), expected);
  EXPECT_TRUE(std::filesystem::is_empty("text"));
  EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(RunSequenceTest, TailWithoutSelectorsWritesOnlyTheHeader) {
  writeFile("text/STATS.ANS", std::string(5000, 'x'));
  EXPECT_EQ(run("HELLO"), 0);
  const std::vector<std::string> events = console_.events();
  ASSERT_GE(events.size(), 14u);
  EXPECT_EQ(events[0], "colours 7 0");
  EXPECT_EQ(events[1], "clear");
  EXPECT_EQ(events[2], "clear");
  EXPECT_EQ(events[3], "colours 1 7");
  EXPECT_EQ(events[4].substr(0, 8), "frame 1 ");
  EXPECT_EQ(events[5].substr(0, 8), "frame 2 ");
  EXPECT_EQ(events[6], "colours 12 1");
  EXPECT_EQ(events[7].substr(0, 8), "frame 3 ");
  EXPECT_EQ(events[8], "colours 15 7");
  EXPECT_EQ(events[9], "frame 4 " + std::string(80, '-'));
  EXPECT_EQ(events[10], "frame 21 " + std::string(80, '-'));
  EXPECT_EQ(events[11], "frame 22 " + std::string(80, ' '));
  EXPECT_EQ(events[12], "frame 23 " + std::string(80, ' '));
  EXPECT_EQ(events[13], "window");
  // No section ran: the window is cleared in the frame's colours.
  EXPECT_EQ(std::vector<std::string>(events.begin() + 14, events.end()),
            (std::vector<std::string>{"clear", "restore"}));
  EXPECT_EQ(console_.foreground(), 15);
  EXPECT_EQ(console_.background(), 7);
  for (const char* name : {"text/STATS.ANS", "text/STATS.ASC"}) {
    std::string bulletin = readFile(name);
    EXPECT_EQ(std::count(bulletin.begin(), bulletin.end(), '\n'), 7) << name;
    EXPECT_EQ(bulletin.find('x'), std::string::npos) << name;
  }
  EXPECT_EQ(testing::fileNamesIn("text"), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"}));
}

TEST_F(RunSequenceTest, FailureShowsTheTrapScreenAndKeepsTheOldBulletins) {
  struct Case {
    std::string_view what;
    std::string_view config;  // empty: no configuration file at all
    std::string diagnostic;
  } cases[] = {
      {"missing configuration", "",
       "talvenmark-stats: cannot open quendril.key: No such file or directory\n"},
      {"five lines", "1\r\n2\r\n3\r\n4\r\ndata\r\n", "talvenmark-stats: cannot read quendril.key: input past end of file\n"},
      {"missing bulletin directory", "1\r\n2\r\n3\r\n4\r\ndata\r\nnowhere/STATS\r\n",
       "talvenmark-stats: cannot create nowhere/STATS.ANS: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    RecordingConsole console;
    std::ostringstream diagnostics;
    std::filesystem::remove("quendril.key");
    if (!c.config.empty()) writeFile("quendril.key", c.config);
    writeFile("text/STATS.ANS", "old ansi");
    writeFile("text/STATS.ASC", "old plain");

    EXPECT_EQ(runSequence(CommandTail("/1 /11 "), console, someDay, diagnostics), 1) << c.what;

    const std::vector<RecordingConsole::Line> trap = {
        {20, 4, "An Unrecovable Error has Occured!  Below Could be Some of the Causes:"},
        {12, 0, "* Make sure you have the paths Correct in the Quendril.key file"},
        {12, 0, "* Your User Base may be corrupted.  Check to see if Anything looks out of "},
        {12, 0, "  Place."},
        {12, 0, "* Re-Read the Documentation to see if you have everything set up correctly"},
    };
    ASSERT_EQ(console.lines().size(), 8u) << c.what;
    EXPECT_EQ(std::vector<RecordingConsole::Line>(console.lines().begin(), console.lines().begin() + 5), trap)
        << c.what;
    for (const auto& line : console.lines()) EXPECT_LE(line.text.size(), 79u) << line.text;
    EXPECT_EQ(console.events().back(), "restore") << c.what;
    EXPECT_EQ(diagnostics.str(), c.diagnostic) << c.what;
    EXPECT_EQ(readFile("text/STATS.ANS"), "old ansi") << c.what;
    EXPECT_EQ(readFile("text/STATS.ASC"), "old plain") << c.what;
    EXPECT_EQ(testing::fileNamesIn("text"), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"})) << c.what;
  }
}

}  // namespace
}  // namespace talvenmark
