// Runs the real talvenmark-stats on boards in temporary directories, with
// standard output going to a file, as cron would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "run/help_text.h"
#include "support/board.h"
#include "support/bulletin_text.h"
#include "support/program_run.h"
#include "support/screens.h"
#include "support/sections.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::fileNamesIn;
using support::ProgramRun;
using support::readFile;
using support::runProgram;
using support::TempDir;
using support::writeFile;

using support::Board;

// Counts newlines, so text after the last one is not counted as a line. The bulletins end in CR
// LF, so for them this is the number of lines.
std::size_t lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Arguments that are empty or hold only blanks count as no arguments. With the key file removed,
// the usage screen and status 0 show that no configuration was needed, and the empty text
// directory that neither a lock nor a bulletin was made.
TEST(EndToEnd, EmptyCommandLineShowsTheUsageScreenEvenWithoutConfiguration) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"", "  "}}) {
    Board board;
    fs::remove(board.file("quendril.key"));
    ProgramRun run = board.run(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, support::printedLines(support::usageScreenLines));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_empty(board.file("text")));
  }
}

// The first line of the licence that names who holds the copyright.
std::string copyrightLine() {
  const std::string licence = readFile(TALVENMARK_EXAMPLES "/../LICENSE");
  // The search includes the newline before the word, so that only the start of a line matches, and
  // + 1 steps over it. Were there no such line, npos + 1 would wrap to 0 and the function would
  // return the first line of the file.
  const std::size_t start = licence.find("\nCopyright ") + 1;
  return licence.substr(start, licence.find('\n', start) - start);
}

// Each case has bulletins in place and no key file, so a run that went on to its sections would
// fail or change a file. Help and version win over section switches before or after them; of two
// such options the first acts, and the other draws a warning on standard error.
TEST(EndToEnd, HelpAndVersionWhereverTheyStandReadAndWriteNoFile) {
  const std::string help = helpText();
  const std::string version = "talvenmark-stats " TALVENMARK_VERSION "\n" + copyrightLine() + "\n";
  const std::string ignored = " came first, and only one of --check, --help and --version acts\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string out;  // its start
    std::string err = {};
  } cases[] = {
      {{"--help"}, help},
      {{"-h"}, help},
      {{"-?"}, help},
      {{"/?"}, help},
      {{"/1", "/2", "--help"}, help},
      {{"-h", "/11"}, help},
      {{"--version"}, version},
      {{"/11", "--version"}, version},
      {{"--version", "/?", "/1"}, version, "talvenmark-stats: warning: /? ignored: --version" + ignored},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.arguments);
    Board board;
    fs::remove(board.file("quendril.key"));
    writeFile(board.file("text/STATS.ANS"), "live ANSI bulletin\r\n");
    writeFile(board.file("text/STATS.ASC"), "live plain bulletin\r\n");
    ProgramRun run = board.run(c.arguments);
    EXPECT_EQ(run.status, 0) << what;
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << what;
    // One comparison for two rules: help must be the whole output, so the sizes are equal, while a
    // version must be followed by more text, so they differ.
    EXPECT_EQ(run.out.size() == c.out.size(), c.out == help) << what;
    EXPECT_EQ(run.err, c.err) << what;
    EXPECT_EQ(readFile(board.file("text/STATS.ANS")), "live ANSI bulletin\r\n") << what;
    EXPECT_EQ(readFile(board.file("text/STATS.ASC")), "live plain bulletin\r\n") << what;
    // The board's directory may hold nothing but its two directories: the key file was removed
    // above, and a work file would show up here.
    EXPECT_EQ(fileNamesIn(board.file("")), (std::vector<std::string>{"data", "text"})) << what;
  }
  // The version, then the licence and that there is no warranty.
  const std::string versionText = runProgram(TALVENMARK_EXAMPLES, {"--version"}).out;
  EXPECT_NE(versionText.find("\nMIT licence: "), std::string::npos) << versionText;
  EXPECT_NE(versionText.find("\nIt comes with no warranty.\n"), std::string::npos) << versionText;
}

// Help or a version that never reached the operator is no success.
TEST(EndToEnd, HelpAndVersionThatCannotBeWrittenFail) {
  for (const std::string option : {"--help", "--version"}) {
    // Runs the program with its standard output on /dev/full, where writes fail with ENOSPC. The
    // last \"sh\" becomes $0 and the words after it \"$@\"; without it the first word of the
    // command would be lost as $0. exec puts the program in the shell's place, so the status and
    // standard error are its own.
    std::vector<std::string> command = {"sh", "-c", "exec \"$@\" >/dev/full", "sh"};
    for (const std::string& word : support::programCommand({option})) command.push_back(word);
    const ProgramRun run = support::RunningProgram(TALVENMARK_EXAMPLES, command).wait();
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.err, "talvenmark-stats: cannot write standard output: No space left on device\n") << option;
  }
}

// Words that select no section still make a run: both bulletins are replaced by their header alone
// and the status is 0. What the warnings say depends on how the word begins. One with / is called
// no switch and one with - no option, while a bare word such as hello or 1 gets only the general
// warning.
TEST(EndToEnd, TailWithoutSelectorsLeavesExactlyTheHeaderAndSaysSo) {
  const std::string warning = "talvenmark-stats: warning: ";
  const std::string noSwitch = warning + "no section switch (" + support::everySwitchFromTo() +
                               ") on the command line: the bulletins hold only their header\n";
  auto noSwitchCalled = [&](const std::string& word) {
    return warning + "\"" + word + "\" on the command line is no switch: ignored (the switches are " +
           support::everySwitchFromTo() + ")\n";
  };
  auto noOptionCalled = [&](const std::string& word) {
    return warning + "\"" + word +
           "\" on the command line is no option: ignored (the options are --check, --help and --version)\n";
  };
  // What a sysop types who guesses at the switches.
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"hello"}, noSwitch},
      {{"/99"}, noSwitchCalled("/99") + noSwitch},
      {{"/0"}, noSwitchCalled("/0") + noSwitch},
      {{"-1"}, noOptionCalled("-1") + noSwitch},
      {{"1"}, noSwitch},
      {{"-v"}, noOptionCalled("-v") + noSwitch},
      {{"--chek"}, noOptionCalled("--chek") + noSwitch},
      {{"help"}, noSwitch},
      {{"/", "1"}, noSwitchCalled("/") + noSwitch},
      {{"/1/2/"}, noSwitchCalled("/1/2/") + noSwitch},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.arguments);
    Board board;
    // Far longer than a header, and of a letter the header does not contain: if the old file were
    // overwritten in place and not replaced, a tail of x would remain and be found below.
    writeFile(board.file("text/STATS.ANS"), std::string(3000, 'x') + "\r\n");
    writeFile(board.file("text/STATS.ASC"), std::string(3000, 'x') + "\r\n");
    ProgramRun run = board.run(c.arguments);
    EXPECT_EQ(run.status, 0) << what;
    EXPECT_EQ(run.out, support::bulletinsWritten + "\n") << what;
    EXPECT_EQ(run.err, c.err) << what;
    for (const char* name : {"text/STATS.ANS", "text/STATS.ASC"}) {
      std::string bulletin = readFile(board.file(name));
      // The header has 7 lines, the last of them empty, as the two CR LF at the end show. Other
      // tests here count on the same 7.
      EXPECT_EQ(lineCount(bulletin), 7u) << name << " " << what;
      EXPECT_EQ(bulletin.find('x'), std::string::npos) << name << " " << what;
      EXPECT_EQ(bulletin.substr(bulletin.size() - 4), "\r\n\r\n") << name << " " << what;
    }
    // The lock file stays behind after a run, but no temporary may.
    EXPECT_EQ(fileNamesIn(board.file("text")), (std::vector<std::string>{".STATS.lock", "STATS.ANS", "STATS.ASC"}))
        << what;
  }
}

TEST(EndToEnd, RunsTheSysopSurelyDidNotMeanWarnAndRunAsEver) {
  const std::string gender = " Getting Users Gender Statistics...\n Adding to Ansi and Ascii Bulletin...\n";
  const std::string warning = "talvenmark-stats: warning: ";
  struct Case {
    std::string what;
    std::string bulletinBase;            // line 6
    std::vector<std::string> bulletins;  // the files the run writes, from the board's directory
    std::string err;
  } cases[] = {
      {"line 6 with a blank at its end",
       "text/STATS ",
       {"text/STATS .ANS", "text/STATS .ASC"},
       warning + "line 6 of quendril.key ends in a blank: the bulletins are \"text/STATS .ANS\" and "
                 "\"text/STATS .ASC\"\n"},
      {"line 6 with its extension",
       "text/STATS.ans",
       {"text/STATS.ans.ANS", "text/STATS.ans.ASC"},
       warning + "line 6 of quendril.key ends in .ans: the bulletins are \"text/STATS.ans.ANS\" and "
                 "\"text/STATS.ans.ASC\"\n"},
      {"line 6 naming the bulletin directory, with its separator",
       "text/",
       {"text/.ANS", "text/.ASC"},
       warning + "line 6 of quendril.key ends in /: the bulletins are \"text/.ANS\" and \"text/.ASC\"\n"},
      {"line 6 naming the bulletin directory",
       "text",
       {"text.ANS", "text.ASC"},
       warning + "line 6 of quendril.key names the directory \"text\": the bulletins are \"text.ANS\" and "
                 "\"text.ASC\"\n"},
      {"line 6 empty",
       "",
       {".ANS", ".ASC"},
       warning + "line 6 of quendril.key is empty: the bulletins are \".ANS\" and \".ASC\"\n"},
      {"line 6 the current directory",
       ".",
       {"..ANS", "..ASC"},
       warning + "line 6 of quendril.key names the directory \".\": the bulletins are \"..ANS\" and \"..ASC\"\n"},
  };
  for (const auto& c : cases) {
    Board board;
    writeFile(board.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\n" + c.bulletinBase + "\r\n");
    writeFile(board.file("data/USER.DAT"), support::oneRecordUserBase());
    ProgramRun run = board.run({"/11"});
    EXPECT_EQ(run.status, 0) << c.what;
    // The screen begins with the usual text of the section /11: the warning goes to standard error
    // and does not disturb it.
    EXPECT_TRUE(run.out.starts_with(gender)) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    for (const std::string& bulletin : c.bulletins) EXPECT_TRUE(fs::is_regular_file(board.file(bulletin))) << bulletin;
  }
}

TEST(EndToEnd, FailureExitsWithStatusOneAndKeepsThePreviousBulletins) {
  struct Case {
    std::string what;
    std::string config;  // empty: no configuration file
    std::vector<std::string> arguments;
    std::string diagnostic;
    // Without a value there is no USER.DAT at all; an empty string makes a file of 0 bytes. The
    // two fail with different messages, so they must be kept apart.
    std::optional<std::string> userBase = std::nullopt;
  } cases[] = {
      {"configuration missing", "", {"/1"}, "talvenmark-stats: cannot open quendril.key: No such file or directory\n"},
      {"a key of five lines",
       "1\r\n2\r\n3\r\n4\r\ndata\r\n",
       {"/1"},
       "talvenmark-stats: cannot read quendril.key: input past end of file (quendril.key has 5 lines; line 6 must "
       "name the bulletins)\n"},
      {"bulletin directory missing",
       "1\r\n2\r\n3\r\n4\r\ndata\r\nnowhere/STATS\r\n",
       {"/1"},
       "talvenmark-stats: cannot create nowhere/STATS.ANS: No such file or directory\n"},
      {"user base missing after the pair was opened",
       "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS\r\n",
       {"/1"},
       "talvenmark-stats: cannot open data/USER.DAT: No such file or directory\n"},
      // As a host caught rewriting it leaves it: last night's lists stay.
      {"a user base of 0 bytes",
       "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS\r\n",
       {"/11", "/3"},
       "talvenmark-stats: cannot read data/USER.DAT: no user record (the file is empty)\n",
       ""},
      {"a user base that begins with Ctrl-Z",
       "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS\r\n",
       {"/2"},
       "talvenmark-stats: cannot read data/USER.DAT: no user record (the file begins with Ctrl-Z)\n",
       "\x1A" + support::oneRecordUserBase()},
  };
  for (const auto& c : cases) {
    Board board;
    // The board comes with a key file. It is removed first, so that a case with an empty config
    // really has none, and the other cases write their own.
    fs::remove(board.file("quendril.key"));
    if (!c.config.empty()) writeFile(board.file("quendril.key"), c.config);
    if (c.userBase) writeFile(board.file("data/USER.DAT"), *c.userBase);
    writeFile(board.file("text/STATS.ANS"), "last night's ANSI bulletin\r\n");
    writeFile(board.file("text/STATS.ASC"), "last night's plain bulletin\r\n");

    ProgramRun run = board.run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.what;
    // Searched for and not compared with the whole output, because a run that fails late has
    // already printed lines of its sections before the failure screen.
    EXPECT_NE(run.out.find(support::printedLines(support::failureScreenLines)), std::string::npos) << c.what << "\n"
                                                                                                   << run.out;
    EXPECT_EQ(run.err, c.diagnostic) << c.what;
    EXPECT_EQ(readFile(board.file("text/STATS.ANS")), "last night's ANSI bulletin\r\n") << c.what;
    EXPECT_EQ(readFile(board.file("text/STATS.ASC")), "last night's plain bulletin\r\n") << c.what;
    // Neither a temporary nor a lock file may be left: the new pair is not put in place, and the
    // directory looks as it did before the run.
    EXPECT_EQ(fileNamesIn(board.file("text")), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"})) << c.what;
  }
}

// The program reads today's date from the clock; the clock here is a fixed
// one of the test's, so a wrong "today" in the program cannot hide behind
// the same wrong "today" in the test. The days around the turn of a month
// and of a year.
TEST(EndToEnd, BirthdaySectionListsTheBirthdaysOfTheDay) {
  struct User {
    std::string name;
    std::string born;  // MM/DD/YY, columns 21 to 28 of line 6
  } users[] = {
      {"NORA VAARA", "12/31/93"},
      {"EERO KUUSI", "01/01/04"},
      {"AINO LEPPA", "01/31/80"},
      {"OLLI LAMPI", "02/01/79"},
  };
  std::string userBase;
  for (const User& user : users) {
    userBase += user.name + std::string(25 - user.name.size(), '\x03') + "\r\n";
    for (int line = 2; line <= 14; ++line) {
      // \"28800 V.34\" has 10 characters and the fill 10 more, so the date of birth begins at
      // column 21.
      userBase += (line == 6 ? "28800 V.34" + std::string(10, '\x03') + user.born : "") + "\r\n";
    }
  }
  // Each date matches one user and falls next to another's birthday, so a day or month that is off
  // by one lists the wrong name or none. Two-digit years go both ways: 04 gives 2024 - 2004 = 20
  // and 93 gives 2023 - 1993 = 30.
  struct Case {
    std::string date;
    std::string listed;  // the one birthday line of the plain bulletin
  } cases[] = {
      {"2023-12-31", "NORA VAARA                is  30 Years Old!"},
      {"2024-01-01", "EERO KUUSI                is  20 Years Old!"},
      {"2024-01-31", "AINO LEPPA                is  44 Years Old!"},
      {"2024-02-01", "OLLI LAMPI                is  45 Years Old!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    Board board;
    writeFile(board.file("data/USER.DAT"), userBase);
    ProgramRun run = board.runOn(c.date, {"/1"});
    // ASSERT and not EXPECT, as the rest reads the bulletins, and without a successful run there
    // may be none to read.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, " Getting Users That Have Birthdays Today....\n Making Ansi and Ascii Bulletin....\n" +
                           support::bulletinsWritten + "\n");
    const std::string line = std::string(19, ' ') + c.listed + "\r\n";
    std::string plain = readFile(board.file("text/STATS.ASC"));
    std::string ansi = readFile(board.file("text/STATS.ANS"));
    EXPECT_NE(plain.find("\r\n\r\n" + line + "\r\n"), std::string::npos) << plain;
    // The ANSI copy has the same line between two colour sequences, bright white before it and
    // bright magenta after the empty line.
    EXPECT_NE(ansi.find("\r\n\r\n\x1B[1;37;40m" + line + "\r\n\x1B[1;35;40m"), std::string::npos) << ansi;
    // Each birthday line ends in an exclamation mark and nothing else in the bulletin has one, so
    // a count of 1 means that the other three users are not listed.
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '!'), 1) << plain;
    // Eight bytes, two lines of four: a \x01 byte, a letter and CR LF. Both copies end in them.
    EXPECT_EQ(plain.substr(plain.size() - 8), "\x01P\r\n\x01L\r\n");
    EXPECT_EQ(ansi.substr(ansi.size() - 8), "\x01P\r\n\x01L\r\n");
    // 15 lines in all: the header's 7, the birthday line, the two control lines at the end, and
    // the section's title and empty lines. A second user listed would make it 16.
    EXPECT_EQ(lineCount(plain), 7u + 3 + 1 + 1 + 1 + 2);
  }
}

TEST(EndToEnd, ModemAndGenderChartsOnASmallBoard) {
  struct User {
    const char* connection;  // line 6
    const char* gender;      // line 10
  } users[] = {
      {"28800 V.34\x03\x03\x03\x03\x03\x03\x03\x03\x03\x03"
       "03/15/70",
       "  M"},
      {"14400 V.32bis", "  F"},
      {"28800", "  F"},
      {"2400", "  F"},
      {"telnet", "  m"},
  };
  std::string userBase;
  for (const User& user : users) {
    for (int line = 1; line <= 14; ++line) {
      userBase += line == 6 ? user.connection : line == 10 ? user.gender : "";
      userBase += "\r\n";
    }
  }
  Board board;
  writeFile(board.file("data/USER.DAT"), userBase);
  ProgramRun run = board.run({"/2", "/11"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            " Getting Data for Modem Usage Statistics....\n Adding to Ansi and Ascii Bulletin...\n"
            " Getting Users Gender Statistics...\n Adding to Ansi and Ascii Bulletin...\n" +
                support::bulletinsWritten + "\n");

  // The ruler has 68 marks, the length of the longest bar.
  const std::string ruler = "          \xDA" + std::string(68, '\xC1') + "\r\n";
  const std::string credit = "  Talvenmark User Statistics 1.0 - made from this board's own user base\r\n";
  // The largest count of a chart gets the full 68 blocks and the others their share. With 2 as the
  // largest modem count, 1 gives 34; with 3 women, 1 man gives 68 / 3 = 22.67, drawn as 23. A
  // count of 0 gives no block.
  const std::string blocks34(34, '\xDB'), blocks68(68, '\xDB'), blocks23(23, '\xDB');
  // The exact bytes of both sections in the plain bulletin. The blanks at the end of \"9600 Baud
  // \" and \"Female Users \" belong to the text, as does the empty line that stands before the
  // credit in the gender chart but not in the modem chart.
  const std::string sections =
      "                                     Modem Type Statistics\r\n"
      "\r\n" +
      ruler +
      "          \xB3 1 2400 Baud or Less\r\n"
      "2400 or < \xB3" +
      blocks34 +
      "\r\n"
      "          \xB3 0 9600 Baud \r\n"
      "9600 baud \xB3\r\n"
      "          \xB3 0 12000 Baud\r\n"
      "12000 Baud\xB3\r\n"
      "          \xB3 1 14400 Baud\r\n"
      "14400 Baud\xB3" +
      blocks34 +
      "\r\n"
      "          \xB3 0 16800 Baud\r\n"
      "16800 Baud\xB3\r\n"
      "          \xB3 0 19200 Baud\r\n"
      "19200 Baud\xB3\r\n"
      "          \xB3 2 21600 Baud or Greater\r\n"
      "21600 or >\xB3" +
      blocks68 + "\r\n" + credit +
      "\x01P\r\n"
      "\x01L\r\n"
      "                                     Gender Usage Statistics\r\n"
      "\r\n" +
      ruler +
      "          \xB3 1 Male Users\r\n"
      "Males     \xB3" +
      blocks23 +
      "\r\n"
      "          \xB3 3 Female Users \r\n"
      "Females   \xB3" +
      blocks68 +
      "\r\n"
      "\r\n" +
      credit +
      "\r\n"
      "\x01P\r\n"
      "\x01L\r\n";
  std::string plain = readFile(board.file("text/STATS.ASC"));
  EXPECT_EQ(support::afterHeader(plain), sections);
  // The ANSI copy has one empty line more, before the credit of the modem chart.
  EXPECT_EQ(lineCount(readFile(board.file("text/STATS.ANS"))), lineCount(plain) + 1);
}

TEST(EndToEnd, TerminationSignalEndsTheRunThroughTheTrap) {
  // The user base is a pipe that never ends: the run waits in its read until
  // the scheduler gives up on it.
  Board board;
  ASSERT_EQ(::mkfifo(board.file("data/USER.DAT").c_str(), 0600), 0);
  writeFile(board.file("text/STATS.ASC"), "last night's plain bulletin\r\n");
  // Started without waiting, because the test has to open the pipe and send the signal while the
  // program is running.
  support::RunningProgram program(board.file(""), {TALVENMARK_BINARY, "/1"});
  // Holding the write end without writing keeps the program's read waiting: there is neither data
  // nor an end of file.
  int fifo = ::open(board.file("data/USER.DAT").c_str(), O_WRONLY);  // until the program opens it
  ASSERT_GE(fifo, 0);
  // The open returns as soon as the program has opened its end; the pause gives it time to get
  // from there into the read.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(program.pid(), SIGTERM);
  // Waited for before the pipe is closed, since closing it first would hand the read an end of
  // file and so another reason to stop than the signal.
  ProgramRun run = program.wait();
  ::close(fifo);

  // An ordinary exit with status 1, the message and the failure screen show that the signal was
  // caught and not left to its default, which would end the process without a word.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvenmark-stats: interrupted: Terminated\n");
  EXPECT_NE(run.out.find(support::printedLines(support::failureScreenLines)), std::string::npos) << run.out;
  EXPECT_EQ(readFile(board.file("text/STATS.ASC")), "last night's plain bulletin\r\n");
  // Only last night's file is left, so the temporaries were removed on the way out and the lock
  // file was not yet made.
  EXPECT_EQ(fileNamesIn(board.file("text")), std::vector<std::string>{"STATS.ASC"});
}

TEST(EndToEnd, SampleBoardRunsEverySection) {
  TempDir dir;
  // Works on a copy, so that the bulletins, the lock and the work file do not land among the
  // examples.
  fs::copy(TALVENMARK_EXAMPLES "/board", dir.path(), fs::copy_options::recursive);
  // The sample's bulletins go to this directory. The call does no harm if the copy already brought
  // it along.
  fs::create_directories(dir.path() / "bulletins");
  ProgramRun run = runProgram(dir.path(), support::everySwitch());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // A log of the night ends in its verdict, naming what was written.
  EXPECT_TRUE(
      run.out.ends_with("\n Adding to Ansi and Ascii Bulletin...\ntalvenmark-stats: wrote bulletins/STATS.ANS and "
                        "STATS.ASC\n"))
      << run.out;
  EXPECT_EQ(fileNamesIn(dir.path() / "bulletins"), (std::vector<std::string>{".STATS.lock", "STATS.ANS", "STATS.ASC"}));
}

TEST(EndToEnd, ALargeUserBaseGivesWhatReadingItLineByLineGives) {
  // Where the helpers read a large user base ahead they also work its
  // records; what every section makes of them must be what the program makes
  // of them reading every line itself, which a NUL in front of the first
  // record, dropped by the line rule, has it do from the start, and one in
  // the middle from there on. The helpers read ahead however busy the rest
  // of the suite keeps the machine.
  const std::string users = support::generatedUserBase(40000, 21);
  // What one run leaves behind. All but helperReads must be the same whichever way the user base
  // was read; helperReads tells whether the helpers took part at all.
  struct Output {
    int status;
    std::string screen;
    std::string ansi;
    std::string plain;
    std::string rankingFile;
    long helperReads;
  };
  auto runOn = [](const std::string& userBase) {
    Board board;
    writeFile(board.file("data/USER.DAT"), userBase);
    // Filled in by runWithHelpers, so it is read only after the run has ended. The board goes when
    // the lambda returns, which is why the files are returned as text and not as paths.
    long helperReads = 0;
    ProgramRun run = board.runWithHelpers(support::everySwitch(), helperReads);
    return Output{run.status,
                  run.out,
                  readFile(board.file("text/STATS.ANS")),
                  readFile(board.file("text/STATS.ASC")),
                  readFile(board.file("scores.fmt")),
                  helperReads};
  };
  // hardware_concurrency may give 0 where the number is not known; like a single processor, that
  // leaves the number of helper reads unchecked. The outputs are compared in either case.
  const bool helpers = std::thread::hardware_concurrency() > 1;
  const Output lineByLine = runOn(std::string(1, '\0') + users);
  ASSERT_EQ(lineByLine.status, 0);
  // Without a birthday today that section would list nobody, and comparing it would prove little,
  // so the generated users must include one.
  ASSERT_NE(lineByLine.plain.find("Years Old!"), std::string::npos) << "some users have their birthday today";
  std::string nulInTheMiddle = users;
  // The form with a count and a character is needed: given \"\\0\" as a string, insert would take
  // it for an empty one and change nothing.
  nulInTheMiddle.insert(users.size() / 2, 1, '\0');
  for (const std::string& userBase : {users, nulInTheMiddle}) {
    const Output output = runOn(userBase);
    EXPECT_EQ(output.status, 0);
    // A block of 256 KiB a section, at the least, read by helpers.
    if (helpers) {
      // 11 is one read for each of the 11 sections; with fewer, some section was not read ahead
      // and the comparison would show less than it seems to.
      EXPECT_GE(output.helperReads, 11) << "the helpers read next to nothing";
    }
    // Screen, both bulletins and the work file are compared byte for byte with the line-by-line
    // run, so a record lost, doubled or cut where two blocks meet shows if it changes what a
    // section prints.
    EXPECT_EQ(output.screen, lineByLine.screen);
    EXPECT_EQ(output.ansi, lineByLine.ansi);
    EXPECT_EQ(output.plain, lineByLine.plain);
    EXPECT_EQ(output.rankingFile, lineByLine.rankingFile);
  }
}

}  // namespace
}  // namespace talvenmark
