/*
 * Runs the whole sequence on a small board in a temporary directory and compares what it leaves:
 * the recorded console, the line below the frame, the diagnostics, the exit status and the
 * bulletins. The fixture makes the directories and a key file; a test that needs another key or a
 * user base writes it before the run. Expected screens are built as rows of colours and text, so
 * that a screen is compared whole. Most loops over cases take a new console and stream for each
 * case, because both gather output from run to run.
 */
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>

#include "base/system/date.h"
#include "base/system/directory.h"
#include "run/command_tail.h"
#include "run/run_warnings.h"
#include "support/recording_console.h"
#include "support/screens.h"
#include "support/sections.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::readFile;
using support::ScopedCurrentDirectory;
using support::TempDir;
using support::writeFile;

// Passed to each run as today's date, so that no test takes the day from the clock.
constexpr Date someDay{2026, 12, 22};

// A board in a temporary directory that is also the current one.
class RunSequenceTest : public ::testing::Test {
 protected:
  RunSequenceTest() : here_(dir_.path()) {
    std::filesystem::create_directory(dir_.path() / "data");
    std::filesystem::create_directory(dir_.path() / "text");
    // The bare file name and the relative paths in it lead into the temporary directory, because
    // here_ is built before this body runs. No USER.DAT is made: a test whose sections read users
    // has to write one.
    writeFile("quendril.key", "line 1\r\nline 2\r\nline 3\r\nline 4\r\ndata\r\ntext/STATS\r\n");
  }

  // The tail goes in as one text, without the blank that fromArguments would add, so a switch
  // counts only if the caller writes its blank.
  int run(std::string_view tail) { return runSequence(CommandTail(tail), console_, someDay, diagnostics_); }

  // Must stand before here_: members are built in this order, and here_ takes its path from dir_.
  // They are destroyed in reverse, so here_ goes before the directory does.
  TempDir dir_;
  ScopedCurrentDirectory here_;
  RecordingConsole console_;
  std::ostringstream diagnostics_;
};

using Line = RecordingConsole::Line;

// The lines of `texts` in one pair of colours, rows or printed lines alike.
std::vector<Line> inColours(int foreground, int background, const std::vector<std::string>& texts) {
  std::vector<Line> lines;
  for (const std::string& text : texts) lines.push_back({foreground, background, text});
  return lines;
}

std::vector<Line> joined(std::initializer_list<std::vector<Line>> parts) {
  std::vector<Line> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// As rows of the screen show them: no blanks at the end.
std::vector<Line> shown(std::vector<Line> lines) {
  // For "ab  " the last other character is at 1, so two characters stay. A text of blanks gives
  // npos, and npos + 1 wraps to 0, which erases all of it.
  for (Line& line : lines) line.text.erase(line.text.find_last_not_of(' ') + 1);
  return lines;
}

std::vector<Line> blankRows(int count, int foreground, int background) {
  // Makes `count` empty texts, which is what a blank row is once shown() has cut its trailing
  // blanks.
  return inColours(foreground, background, std::vector<std::string>(count));
}

// Rows 1 to 4 and 21 to 25 of the framed screen, around `window`, rows 5 to 20.
std::vector<Line> framedScreen(const std::vector<Line>& window) {
  const std::string dashes(80, '-');
  const auto& banner = support::titleBannerLines;
  std::vector<Line> rows = {{1, 7, banner[0]}, {1, 7, banner[1]}, {12, 1, banner[2]}, {15, 7, dashes}};
  rows.insert(rows.end(), window.begin(), window.end());
  // The rows add up to 25: four above, 16 of the window, the dashes of row 21, two blank rows in
  // the frame's 15 on 7, and rows 24 and 25, which the frame does not draw and which keep the 7 on
  // 0 of the first clear.
  return shown(joined({rows, {{15, 7, dashes}}, blankRows(2, 15, 7), blankRows(2, 7, 0)}));
}

TEST_F(RunSequenceTest, EmptyTailShowsTheUsageScreenAndTouchesNoFile) {
  // A run that tried to read the key would now end with status 1, so the 0 below shows that an
  // empty tail stops before the configuration.
  std::filesystem::remove("quendril.key");
  EXPECT_EQ(run("   "), 0);
  // The slices below follow the colour changes of the usage screen: three lines in 12 on 0, the
  // table's rows with the two empty lines after them in 3 on 0, and the last line in 6 on 0.
  const std::vector<std::string>& usage = support::usageScreenLines;
  // From row 1 of the whole screen, cleared in 7 on 0; the empty lines leave
  // their rows as the clear left them.
  const std::vector<Line> printed =
      joined({inColours(12, 0, {usage.begin(), usage.begin() + 3}),
              inColours(3, 0, {usage.begin() + 3, usage.end() - 1}), inColours(6, 0, {usage.back()})});
  std::vector<Line> rows = printed;
  for (Line& row : rows) {
    if (row.text.empty()) row = {7, 0, ""};
  }
  rows.resize(25, {7, 0, ""});
  EXPECT_EQ(console_.screen(), rows);
  // lines() keeps the colours that were set when a line was printed, for empty lines too, so it is
  // compared with the list before the change made for the screen.
  EXPECT_EQ(console_.lines(), printed);
  EXPECT_TRUE(console_.restored());
  EXPECT_EQ(console_.belowFrame(), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_empty("text"));
  EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(RunSequenceTest, TailWithoutSelectorsWritesOnlyTheHeader) {
  // Longer than the new bulletin and all x: if the run wrote over the old file without replacing
  // it whole, the search for 'x' below would find the rest.
  writeFile("text/STATS.ANS", std::string(5000, 'x'));
  EXPECT_EQ(run("HELLO"), 0);
  // No section ran: the window is cleared in the frame's colours, which stay.
  EXPECT_EQ(console_.screen(), framedScreen(blankRows(16, 15, 7)));
  EXPECT_EQ(console_.lines(), std::vector<Line>{});
  EXPECT_EQ(console_.foreground(), 15);
  EXPECT_EQ(console_.background(), 7);
  EXPECT_TRUE(console_.restored());
  EXPECT_EQ(console_.belowFrame(), std::vector<std::string>{"talvenmark-stats: wrote text/STATS.ANS and STATS.ASC"});
  for (const char* name : {"text/STATS.ANS", "text/STATS.ASC"}) {
    std::string bulletin = readFile(name);
    EXPECT_EQ(std::count(bulletin.begin(), bulletin.end(), '\n'), 7) << name;
    EXPECT_EQ(bulletin.find('x'), std::string::npos) << name;
  }
  // The list is exact, so a work file left in the directory fails here; only the lock file may
  // stay beside the bulletins.
  EXPECT_EQ(support::fileNamesIn("text"), (std::vector<std::string>{".STATS.lock", "STATS.ANS", "STATS.ASC"}));
  EXPECT_EQ(diagnostics_.str(), "talvenmark-stats: warning: no section switch (" + support::everySwitchFromTo() +
                                    ") on the command line: the bulletins hold only "
                                    "their header\n");
}

TEST_F(RunSequenceTest, WarningsComeAfterAGoodRunOnly) {
  const std::string warning = "talvenmark-stats: warning: ";
  const std::string noSwitch = warning + "no section switch (" + support::everySwitchFromTo() +
                               ") on the command line: the bulletins hold only their header\n";
  const std::string unknownOption = warning +
                                    "\"-X\" on the command line is no option: ignored (the options are --check, "
                                    "--help and --version)\n";
  // Takes the sentence from bulletinBaseWarning itself, so this test settles when the warning
  // comes and not how it is worded. The dereference needs a base that does get a warning, here one
  // with a blank at its end.
  const std::string blankEnd = warning + *bulletinBaseWarning("text/STATS ") + "\n";
  std::string oneRecord = "NORA VAARA\r\n";
  for (int line = 2; line <= 14; ++line) oneRecord += "\r\n";
  struct Case {
    std::string_view what;
    std::string_view tail;
    std::string bulletinBase;
    std::optional<std::string> userBase;  // none: no USER.DAT
    int status;
    std::string diagnostics;
  } cases[] = {
      {"a record", "/11 ", "text/STATS", oneRecord, 0, ""},
      {"an unknown option beside a switch", "-X /11 ", "text/STATS", oneRecord, 0, unknownOption},
      {"no section, so the user base is not looked at", "-X HELLO ", "text/STATS ", "", 0,
       unknownOption + noSwitch + blankEnd},
      {"a failure says only what failed", "-X /1 ", "text/STATS ", std::nullopt, 1,
       "talvenmark-stats: cannot open data/USER.DAT: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    RecordingConsole console;
    std::ostringstream diagnostics;
    writeFile("quendril.key", "1\r\n2\r\n3\r\n4\r\ndata\r\n" + c.bulletinBase + "\r\n");
    // The cases share one directory, so the user base of the case before has to go: nullopt then
    // means a missing file, while "" means an empty one.
    std::filesystem::remove("data/USER.DAT");
    if (c.userBase) writeFile("data/USER.DAT", *c.userBase);
    EXPECT_EQ(runSequence(CommandTail(c.tail), console, someDay, diagnostics), c.status) << c.what;
    // Comparing the whole text fixes the order as well: warnings about the command line come
    // before the one about the bulletin base. In the failing case runSections throws before it
    // returns, so its warnings are lost and only the failure line is left.
    EXPECT_EQ(diagnostics.str(), c.diagnostics) << c.what;
  }
}

// A board has at least the sysop's record: a user base of none is one being
// rewritten or the wrong file, and must not replace good bulletins.
TEST_F(RunSequenceTest, AUserBaseOfNoRecordFailsInTheFirstSectionsWalk) {
  struct Case {
    std::string_view userBase;
    std::string_view tail;
    std::string opening;  // the first selected section's
    std::string reason;
  } cases[] = {
      {"", "/3 /11 ", " Getting User Data for Top Logons....", "the file is empty"},
      {"\x1A"
       "NORA VAARA\r\n",
       "/11 ", " Getting Users Gender Statistics...", "the file begins with Ctrl-Z"},
  };
  for (const auto& c : cases) {
    RecordingConsole console;
    std::ostringstream diagnostics;
    writeFile("data/USER.DAT", c.userBase);
    // Old contents that must still be there at the end: the failure comes before commit(), the
    // step that replaces the bulletins.
    writeFile("text/STATS.ANS", "old ansi");
    writeFile("text/STATS.ASC", "old plain");
    EXPECT_EQ(runSequence(CommandTail(c.tail), console, someDay, diagnostics), 1) << c.reason;
    // One opening line only: with "/3 /11 " the failure in the first section leaves the loop
    // before the second can print, and the failure screen follows at once.
    std::vector<std::string> lines = {c.opening};
    lines.insert(lines.end(), support::failureScreenLines.begin(), support::failureScreenLines.end());
    EXPECT_EQ(console.lineTexts(), lines) << c.reason;
    EXPECT_EQ(diagnostics.str(), "talvenmark-stats: cannot read data/USER.DAT: no user record (" + c.reason + ")\n");
    EXPECT_EQ(readFile("text/STATS.ANS"), "old ansi") << c.reason;
    EXPECT_EQ(readFile("text/STATS.ASC"), "old plain") << c.reason;
  }
}

TEST_F(RunSequenceTest, BelowTheFrameNamesTheBulletinsWritten) {
  struct Case {
    std::string bulletinBase;
    std::string line;
  };
  // The .ANS name shows the base as the key gives it, the .ASC name only its last part; a base
  // without a directory therefore looks the same in both.
  std::vector<Case> cases = {
      {"text/STATS", "talvenmark-stats: wrote text/STATS.ANS and STATS.ASC"},
      {"STATS", "talvenmark-stats: wrote STATS.ANS and STATS.ASC"},
      {(std::filesystem::current_path() / "text/STATS").string(),
       "talvenmark-stats: wrote " + (std::filesystem::current_path() / "text/STATS").string() + ".ANS and STATS.ASC"},
  };
  // Asks splitPath which rule holds here: where a backslash separates names, the base has a
  // directory part; elsewhere the backslash is a character of the name like any other.
  if (!splitPath("text\\STATS").directory.empty()) {
    // "\\" separates names on Windows, which allows no control byte in one.
    cases.push_back({"text\\STATS", "talvenmark-stats: wrote text\\STATS.ANS and STATS.ASC"});
  } else {
    // Control bytes as escapes the terminal takes for text; the console
    // itself shows every other byte as its glyph.
    cases.push_back({"text/S\x1b[2J\x07\x7f\x9b",
                     "talvenmark-stats: wrote text/S\\x1b[2J\\x07\\x7f\x9b.ANS and S\\x1b[2J\\x07\\x7f\x9b.ASC"});
  }
  for (const auto& c : cases) {
    RecordingConsole console;
    writeFile("quendril.key", "1\r\n2\r\n3\r\n4\r\ndata\r\n" + c.bulletinBase + "\r\n");
    // "HELLO " selects no section, so the run succeeds without a USER.DAT. The shared stream also
    // holds the warnings of earlier cases, which does no harm as it is printed only when the
    // status is wrong.
    EXPECT_EQ(runSequence(CommandTail("HELLO "), console, someDay, diagnostics_), 0) << diagnostics_.str();
    EXPECT_EQ(console.belowFrame(), std::vector<std::string>{c.line}) << c.bulletinBase;
  }
}

TEST_F(RunSequenceTest, FailureShowsTheTrapScreenAndKeepsTheOldBulletins) {
  struct Case {
    std::string_view what;
    std::string_view config;  // empty: no configuration file at all
    std::string diagnostic;
  } cases[] = {
      {"missing configuration", "", "talvenmark-stats: cannot open quendril.key: No such file or directory\n"},
      {"five lines", "1\r\n2\r\n3\r\n4\r\ndata\r\n",
       "talvenmark-stats: cannot read quendril.key: input past end of file (quendril.key has 5 lines; line 6 must "
       "name the bulletins)\n"},
      {"missing bulletin directory", "1\r\n2\r\n3\r\n4\r\ndata\r\nnowhere/STATS\r\n",
       "talvenmark-stats: cannot create nowhere/STATS.ANS: No such file or directory\n"},
  };
  const std::vector<std::string>& trap = support::failureScreenLines;
  const std::vector<Line> trapLines =
      joined({inColours(20, 4, {trap[0]}), inColours(12, 0, {trap.begin() + 1, trap.end()})});
  for (const auto& c : cases) {
    RecordingConsole console;
    std::ostringstream diagnostics;
    // Removed for each case, so that the one with an empty config runs with no key at all and not
    // with the fixture's.
    std::filesystem::remove("quendril.key");
    if (!c.config.empty()) writeFile("quendril.key", c.config);
    writeFile("text/STATS.ANS", "old ansi");
    writeFile("text/STATS.ASC", "old plain");

    // The switches ask for sections although there is no USER.DAT: each of these failures comes
    // earlier, while the key is read or the bulletin pair is made, and so is the one reported.
    EXPECT_EQ(runSequence(CommandTail("/1 /11 "), console, someDay, diagnostics), 1) << c.what;

    // In the window, from its first row: no section had printed anything.
    // Below it the rows as the clear of the whole screen left them.
    EXPECT_EQ(console.screen(), framedScreen(joined({trapLines, blankRows(16 - 8, 7, 0)}))) << c.what;
    EXPECT_EQ(console.lines(), trapLines) << c.what;
    // At most 79 characters leave the last of the 80 columns free.
    for (const auto& line : console.lines()) EXPECT_LE(line.text.size(), 79u) << line.text;
    EXPECT_TRUE(console.restored()) << c.what;
    // The trap returns 1 before the line about written bulletins is reached.
    EXPECT_EQ(console.belowFrame(), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(diagnostics.str(), c.diagnostic) << c.what;
    EXPECT_EQ(readFile("text/STATS.ANS"), "old ansi") << c.what;
    EXPECT_EQ(readFile("text/STATS.ASC"), "old plain") << c.what;
    // Not even a lock file appears: two cases fail in the key, and the third names another
    // directory, so no pair is opened in this one.
    EXPECT_EQ(support::fileNamesIn("text"), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"})) << c.what;
  }
}

}  // namespace
}  // namespace talvenmark
