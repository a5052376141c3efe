// talvenmark-stats --check on boards in temporary directories, each set
// beside the run it stands for: it says what the run would read and write,
// fails where the run fails with the run's own line, and changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "support/board.h"
#include "support/file_marks.h"
#include "support/program_run.h"
#include "support/sections.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"
#include "userbase/user_base_diagnosis.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::Board;
using support::ProgramRun;
using support::readFile;
using support::snapshot;
using support::writeFile;

std::string userRecord(const std::string& name) {
  std::string record = name + "\r\n";
  for (int line = 2; line <= 14; ++line) record += "\r\n";
  return record;
}

// 28 lines in 78 bytes: 41 for the first record, whose name is followed by three \x03 bytes, and
// 37 for the second. The checks expect the first name printed without those bytes. One more empty
// line makes the 29 lines that a case below reports as 2 whole records and 1 line more.
const std::string twoRecords = userRecord("NORA VAARA\x03\x03\x03") + userRecord("OSKU PURO");

// Where the program may run as nobody beside root's files.
bool runAsRoot() { return ::geteuid() == 0; }

// Who runs the program: the test's own account; nobody; or nobody by the
// effective ids alone, root by the real ones, which no step is judged by.
enum class As { itself, nobody, nobodyEffectively };

// Runs the program in the board's directory as the chosen account and waits for its end. Both
// forms of nobody need the test itself to be root, so callers ask runAsRoot() first and skip
// otherwise.
ProgramRun runOn(const Board& board, const std::vector<std::string>& arguments, As as) {
  std::vector<std::string> command = support::programCommand(arguments);
  if (as == As::nobody) command = support::asAccount(65534, "", command);
  if (as == As::nobodyEffectively) {
    // Put in front, so that setpriv starts the program as its own command. Only the effective ids
    // change and the real ones stay root's; the supplementary groups are cleared because a group
    // of root's could still open a file that nobody may not.
    command.insert(command.begin(), {"setpriv", "--euid=65534", "--egid=65534", "--clear-groups"});
  }
  return support::RunningProgram(board.path(), command).wait(std::chrono::seconds(60));
}

// The lines of `text` that begin with `start`.
std::string linesStartingWith(const std::string& text, const std::string& start) {
  // getline takes the newline off and the loop puts one back, so the result can be compared with a
  // whole standard error text. Where no line matches the result is empty.
  std::istringstream lines(text);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(start)) found += line + "\n";
  }
  return found;
}

// For each case --check and then a run of every section go over the same broken board. The check
// must leave the tree as it was, end with the run's status and print the expected diagnostic,
// which the run must print too; so a case proves both that the run fails this way and that --check
// foretells it.
TEST(Check, FailsWhereTheRunFailsWithItsLineAndTouchesNothing) {
  // With .ANS the bulletin's own name has 244 + 4 = 248 bytes, under Linux's usual limit of 255
  // for one name. The refusal therefore comes from the longer name of the temporary, though the
  // message names the bulletin.
  const std::string tooLong = "text/" + std::string(244, 'S');
  struct Case {
    std::string what;
    std::function<void(const Board&)> breakBoard;
    As as;
    std::string diagnostic;  // the run's, and so --check's
    // Undoes what the board cannot be removed with.
    std::function<void(const Board&)> mendBoard = [](const Board&) {};
  } cases[] = {
      {"a good board", [](const Board&) {}, As::itself, ""},
      {"no quendril.key", [](const Board& b) { fs::remove(b.file("quendril.key")); }, As::itself,
       "talvenmark-stats: cannot open quendril.key: No such file or directory\n"},
      {"a key of four lines", [](const Board& b) { writeFile(b.file("quendril.key"), "1\n2\n3\n4\n"); }, As::itself,
       "talvenmark-stats: cannot read quendril.key: input past end of file (quendril.key has 4 lines; line 5 must "
       "name the user base's directory and line 6 the bulletins)\n"},
      {"no bulletin directory",
       [](const Board& b) { writeFile(b.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\nnowhere/STATS\r\n"); },
       As::itself, "talvenmark-stats: cannot create nowhere/STATS.ANS: No such file or directory\n"},
      {"a file where the bulletin directory should be",
       [](const Board& b) { writeFile(b.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\ndata/USER.DAT/STATS\r\n"); },
       As::itself, "talvenmark-stats: cannot create data/USER.DAT/STATS.ANS: Not a directory\n"},
      {"a bulletin base too long for the hidden temporaries",
       [&](const Board& b) { writeFile(b.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\n" + tooLong + "\r\n"); },
       As::itself, "talvenmark-stats: cannot create " + tooLong + ".ANS: File name too long\n"},
      {"a bulletin directory the runner may not write",
       [](const Board& b) {
         // 0777 without the two write bits is 0755: another account may enter the board and read
         // it, so the refusal comes from writing the bulletin and not from reaching the key file.
         fs::permissions(b.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
       },
       As::nobody, "talvenmark-stats: cannot create text/STATS.ANS: Permission denied\n"},
      {"a directory in the plain bulletin's place",
       [](const Board& b) {
         // The loop has already written a good bulletin here, and a directory cannot be made under
         // a name that is taken, so the file goes first.
         fs::remove(b.file("text/STATS.ASC"));
         fs::create_directory(b.file("text/STATS.ASC"));
       },
       As::itself, "talvenmark-stats: cannot replace text/STATS.ASC: Is a directory\n"},
      {"a named pipe in the ANSI bulletin's place, which neither opens",
       [](const Board& b) {
         // mkfifo fails with EEXIST while the old bulletin stands. An ASSERT in these lambdas
         // leaves only the lambda, not the test: the case would go on, with the failure recorded.
         fs::remove(b.file("text/STATS.ANS"));
         ASSERT_EQ(::mkfifo(b.file("text/STATS.ANS").c_str(), 0644), 0);
       },
       As::itself, "talvenmark-stats: cannot replace text/STATS.ANS: not a regular file\n"},
      {"no user base", [](const Board& b) { fs::remove(b.file("data/USER.DAT")); }, As::itself,
       "talvenmark-stats: cannot open data/USER.DAT: No such file or directory\n"},
      {"no user base and no bulletin directory: the run opens the bulletins first",
       [](const Board& b) {
         // Two faults at once, to fix the order: the expected line names the bulletin and not the
         // user base, so a check that looked at the user base first would fail here.
         fs::remove(b.file("data/USER.DAT"));
         writeFile(b.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\nnowhere/STATS\r\n");
       },
       As::itself, "talvenmark-stats: cannot create nowhere/STATS.ANS: No such file or directory\n"},
      {"a user base cut short", [](const Board& b) { writeFile(b.file("data/USER.DAT"), "NORA VAARA\r\n\r\n"); },
       As::itself,
       "talvenmark-stats: cannot read data/USER.DAT: input past end of file (record 1 has 2 of its 14 lines)\n"},
      {"a user base with an empty line at its end",
       [](const Board& b) { writeFile(b.file("data/USER.DAT"), twoRecords + "\r\n"); }, As::itself,
       "talvenmark-stats: cannot read data/USER.DAT: input past end of file (29 lines: 2 whole records and 1 line "
       "more; an empty line at the end?)\n"},
      {"a user base packed by gzip, which holds LFs and no CR",
       [](const Board& b) { writeFile(b.file("data/USER.DAT"), "\x1F\x8B\x08\x08\x0A\x0A\x41\x0A"); }, As::itself,
       "talvenmark-stats: cannot read data/USER.DAT: input past end of file (a gzip file: unpack it first)\n"},
      {"a user base of no record", [](const Board& b) { writeFile(b.file("data/USER.DAT"), ""); }, As::itself,
       "talvenmark-stats: cannot read data/USER.DAT: no user record (the file is empty)\n"},
      {"a user base that begins with Ctrl-Z",
       [](const Board& b) { writeFile(b.file("data/USER.DAT"), "\x1A" + twoRecords); }, As::itself,
       "talvenmark-stats: cannot read data/USER.DAT: no user record (the file begins with Ctrl-Z)\n"},
      {"a user base in LF lines",
       [](const Board& b) { writeFile(b.file("data/USER.DAT"), "NORA VAARA" + std::string(14, '\n')); }, As::itself,
       "talvenmark-stats: cannot read data/USER.DAT: input past end of file (the lines end in LF alone; the host "
       "writes CR LF)\n"},
      {"another account's scores.fmt, which a run replaces",
       [](const Board& b) {
         // Written by root, since this case runs only where the test is root. Replacing a file by
         // name needs write permission in its directory, not on the file, so opening the
         // directories to all is enough for nobody to succeed, and no diagnostic is expected.
         writeFile(b.file("scores.fmt"), "root's\r\n");
         fs::permissions(b.path(), fs::perms::all);
         fs::permissions(b.file("text"), fs::perms::all);
       },
       As::nobody, ""},
      {"another account's scores.fmt in a sticky directory, which may not be replaced",
       [](const Board& b) {
         // The same file as in the case before; the sticky bit alone makes the difference. In such
         // a directory only the file's owner, the directory's owner or root may remove or rename
         // an entry, and nobody is none of these: hence EPERM, \"Operation not permitted\", and
         // not EACCES.
         writeFile(b.file("scores.fmt"), "root's\r\n");
         fs::permissions(b.path(), fs::perms::all | fs::perms::sticky_bit);
         fs::permissions(b.file("text"), fs::perms::all);
       },
       As::nobody, "talvenmark-stats: cannot create scores.fmt: Operation not permitted\n"},
      {"a named pipe as scores.fmt, which nothing opens",
       [](const Board& b) { ASSERT_EQ(::mkfifo(b.file("scores.fmt").c_str(), 0666), 0); }, As::itself,
       "talvenmark-stats: cannot create scores.fmt: not a regular file\n"},
      {"a directory as scores.fmt", [](const Board& b) { fs::create_directory(b.file("scores.fmt")); }, As::itself,
       "talvenmark-stats: cannot create scores.fmt: Is a directory\n"},
      {"scores.fmt a link to a file that is not there, which a run replaces",
       [](const Board& b) { fs::create_symlink("nowhere/scores.fmt", b.file("scores.fmt")); }, As::itself, ""},
      {"a link as the lock file, which a run neither follows nor locks",
       [](const Board& b) { fs::create_symlink("../data/USER.DAT", b.file("text/.STATS.lock")); }, As::itself, ""},
      {"an immutable bulletin (chattr +i)",
       [](const Board& b) { ASSERT_TRUE(support::markFile(b.file("text/STATS.ANS"), FS_IMMUTABLE_FL)); }, As::itself,
       "talvenmark-stats: cannot replace text/STATS.ANS: Operation not permitted\n",
       [](const Board& b) { support::markFile(b.file("text/STATS.ANS"), FS_IMMUTABLE_FL, false); }},
      {"an append-only bulletin directory (chattr +a)",
       [](const Board& b) { ASSERT_TRUE(support::markFile(b.file("text"), FS_APPEND_FL)); }, As::itself,
       "talvenmark-stats: cannot replace text/STATS.ANS: Operation not permitted\n",
       [](const Board& b) { support::markFile(b.file("text"), FS_APPEND_FL, false); }},
      {"a bulletin directory the effective ids may not write, whatever the real ones may",
       [](const Board& b) {
         fs::permissions(b.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
       },
       As::nobodyEffectively, "talvenmark-stats: cannot create text/STATS.ANS: Permission denied\n"},
      {"warnings only: a blank after line 6",
       [](const Board& b) { writeFile(b.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS \r\n"); },
       As::itself, ""},
      {"warnings only: line 6 naming the bulletin directory",
       [](const Board& b) { writeFile(b.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/\r\n"); }, As::itself,
       ""},
  };
  // Each case gets a board of its own, since the run at its end may replace bulletins or leave a
  // lock file behind. A case that cannot be tried here is reported and passed over, and the others
  // still count.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as != As::itself && !runAsRoot()) {
      std::cout << "skipped \"" << c.what << "\": it needs root, to run the program as nobody\n";
      continue;
    }
#if defined(__SANITIZE_ADDRESS__)
    // The leak check cannot look into a process whose real and effective
    // ids differ, and says so on its standard error.
    if (c.as == As::nobodyEffectively) {
      std::cout << "skipped \"" << c.what << "\": the sanitizers' leak check cannot run in it\n";
      continue;
    }
#endif
    // The cases that need file marks are known by the word chattr in their description, so a new
    // case of that kind must have it there, and rewording an old one must keep it.
    if (c.what.find("chattr") != std::string::npos && !support::fileMarksAreKept()) {
      std::cout << "skipped \"" << c.what << "\": it needs root and a file system that keeps chattr's marks\n";
      continue;
    }
    // A board with a user base and both bulletins in place, on which a run succeeds. breakBoard
    // comes after these writes, so that it can remove or replace what they made.
    Board board;
    writeFile(board.file("data/USER.DAT"), twoRecords);
    writeFile(board.file("text/STATS.ANS"), support::lastNightsAnsi);
    writeFile(board.file("text/STATS.ASC"), support::lastNightsPlain);
    c.breakBoard(board);
    // Taken after breakBoard, so that the break itself does not count as a change, and before the
    // check, which is the only program that runs between the two snapshots.
    const auto before = snapshot(board.path());

    // The check goes first: a successful run replaces the bulletins, and the check would then look
    // at another board than the run had.
    const ProgramRun check = runOn(board, {"--check"}, c.as);
    EXPECT_EQ(snapshot(board.path()), before) << "--check wrote something";
    const ProgramRun run = runOn(board, support::everySwitch(), c.as);
    // Before the expectations and the end of the loop's body, where the board is destroyed: an
    // immutable file or an append-only directory would keep its tree from being removed.
    c.mendBoard(board);

    // A successful run may still print warnings on standard error. Text that begins with a warning
    // counts as no diagnostic here, and its lines are compared with the check's output further
    // down.
    EXPECT_EQ(run.err.starts_with("talvenmark-stats: warning: ") ? "" : run.err, c.diagnostic);
    EXPECT_EQ(check.status, run.status);
    EXPECT_EQ(check.err, c.diagnostic);
    // A good run's warnings are --check's last lines.
    EXPECT_EQ(linesStartingWith(check.out, "talvenmark-stats: warning: "), run.status == 0 ? run.err : "");
  }
}

// The name of the account of `id`, as the system's user list has it.
std::string accountName(uid_t id) {
  // getpwuid gives null for an id without an entry, as in a container run under a bare number; the
  // name is then, for 1000, \"uid 1000\". The entry lies in storage the library uses again, so its
  // name is copied into the returned string at once.
  const struct passwd* entry = ::getpwuid(id);
  return entry != nullptr ? entry->pw_name : "uid " + std::to_string(id);
}

// Compares the whole report at once, so a changed, missing or additional line fails. Only the ANSI
// bulletin is written beforehand: one report thus shows both wordings, a file that is replaced and
// one that is made.
TEST(Check, SaysWhatARunWouldReadAndWrite) {
  Board board;
  writeFile(board.file("data/USER.DAT"), twoRecords);
  writeFile(board.file("text/STATS.ANS"), support::lastNightsAnsi);
  const ProgramRun check = board.run({"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.err, "");
  // The account and the board's path differ from machine to machine, so both are worked out here.
  // canonical resolves links in the path, for a temporary directory may itself be reached through
  // one. The size comes from twoRecords and is 78.
  EXPECT_EQ(check.out, "checked: a run of every section, " + support::everySwitchFromTo() + ", as " +
                           accountName(::geteuid()) +
                           "\n"
                           "key file: \"" +
                           (fs::canonical(board.path()) / "quendril.key").string() +
                           "\"\n"
                           "line 5, the user base's directory: \"data\"\n"
                           "line 6, the bulletins' base: \"text/STATS\"\n"
                           "bulletin directory: text/; a run may write in it\n"
                           "bulletin text/STATS.ANS: a regular file; a run replaces it\n"
                           "bulletin text/STATS.ASC: no file yet; a run makes it\n"
                           "lock text/.STATS.lock: no file yet; a run makes it, for the bulletins' writers alone\n"
                           "user base \"data/USER.DAT\": " +
                           std::to_string(twoRecords.size()) +
                           " bytes, 2 records, lines ending in CR LF\n"
                           "first record: \"NORA VAARA\", the sysop's, left out of every top-ten list\n"
                           "work file scores.fmt of the top-ten lists: a run may write it\n");
  // A bulletin that is a link: what the run does to it, and not to what it
  // points to.
  writeFile(board.file("data/elsewhere"), support::lastNightsPlain);
  // The target of a relative link is taken from the directory the link is in, so ../data/elsewhere
  // leads from text/ to the file just written. The name is still free, because the check above
  // made no bulletin; otherwise create_symlink would throw.
  fs::create_symlink("../data/elsewhere", board.file("text/STATS.ASC"));
  const std::string linked = board.run({"--check"}).out;
  EXPECT_NE(linked.find("\nbulletin text/STATS.ASC: a symbolic link; a run replaces the link, not what it points to\n"),
            std::string::npos)
      << linked;
}

// Beside switches, as make -n and rsync -n are used: the run those switches
// would make is checked, and nothing is written, whatever else stands there.
TEST(Check, BesideSwitchesChecksTheirRunAndWritesNothing) {
  const std::string as = ", as " + accountName(::geteuid()) + "\n";
  // The cases also fix how the switches are listed: by number and not as typed, so /11 /2 is
  // reported as /2 /11. A word that is no switch, such as HELLO, still leaves a run to check, one
  // of no section.
  struct Case {
    std::vector<std::string> arguments;
    std::string checked;  // the first line
    bool workFileLooked;
    std::string err = {};
  } cases[] = {
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10", "/11", "--check"},
       "checked: a run of /1 /2 /3 /4 /5 /6 /7 /8 /9 /10 /11" + as,
       true},
      {{"--check", "/11", "/2"}, "checked: a run of /2 /11" + as, false},
      {{"--check", "--help", "/3"},
       "checked: a run of /3" + as,
       true,
       "talvenmark-stats: warning: --help ignored: --check came first, and only one of --check, --help and "
       "--version acts\n"},
      {{"--check", "HELLO"}, "checked: a run of no section" + as, false},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.arguments);
    Board board;
    writeFile(board.file("data/USER.DAT"), twoRecords);
    writeFile(board.file("text/STATS.ANS"), support::lastNightsAnsi);
    writeFile(board.file("text/STATS.ASC"), support::lastNightsPlain);
    const auto before = snapshot(board.path());
    const ProgramRun check = board.run(c.arguments);
    EXPECT_EQ(snapshot(board.path()), before) << what;
    EXPECT_EQ(check.status, 0) << what;
    EXPECT_TRUE(check.out.starts_with(c.checked)) << what << "\n" << check.out;
    // The leading newline ties the match to the start of a line. The work file is expected where
    // /3 is among the switches, and not for /2 with /11 or for no section.
    EXPECT_EQ(check.out.find("\nwork file scores.fmt") != std::string::npos, c.workFileLooked) << what;
    EXPECT_EQ(check.err, c.err) << what;
  }
}

// Only the top-ten lists write scores.fmt: a check of a run without one
// passes, as the run does, where the work file is another account's in a
// sticky directory, which no top-ten list of this account may replace.
TEST(Check, LooksAtTheWorkFileOnlyForARunThatWritesIt) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to run the program as nobody beside root's scores.fmt";
  Board board;
  writeFile(board.file("data/USER.DAT"), twoRecords);
  // Root owns this file and the directory around it, so once the sticky bit is set nobody may not
  // replace it. text/ is opened to all, which leaves the work file as the one obstacle.
  writeFile(board.file("scores.fmt"), "root's\r\n");
  fs::permissions(board.path(), fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(board.file("text"), fs::perms::all);
  // Only the first list spells out its type; the braces after it take the same one. /1 and /11 do
  // without the work file and must succeed, while /3 needs it and must fail, which shows that the
  // obstacle is real.
  for (const std::vector<std::string>& switches : {std::vector<std::string>{"/1", "/11"}, {"/3"}}) {
    const std::string what = ::testing::PrintToString(switches);
    std::vector<std::string> checking = switches;
    checking.push_back("--check");
    const ProgramRun check = runOn(board, checking, As::nobody);
    const ProgramRun run = runOn(board, switches, As::nobody);
    EXPECT_EQ(check.status, run.status) << what;
    EXPECT_EQ(check.err, run.err) << what;
    // Without this line check and run could agree by failing both times. The exact status is asked
    // for each list: 0 for /1 with /11, and 1 for /3.
    EXPECT_EQ(check.status, switches[0] == "/3" ? 1 : 0) << what << "\n" << check.err;
    // Holds for both lists, for different reasons: the first check has no need of the work file,
    // and the second fails over it before a line about it reaches standard output.
    EXPECT_EQ(check.out.find("work file scores.fmt"), std::string::npos) << what << "\n" << check.out;
  }
  // /1 by itself passes as well, on the board as the runs above left it.
  EXPECT_EQ(runOn(board, {"/1", "--check"}, As::nobody).status, 0);
}

// A run of the board's own account may fail where root's passes: root is
// told whose the bulletins are and how to check as that account, and that
// check judges by its rights, as its run will.
TEST(Check, AsRootNamesTheAccountTheBulletinsBelongTo) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to give the bulletins to another account";
  Board board;
  writeFile(board.file("data/USER.DAT"), twoRecords);
  writeFile(board.file("text/STATS.ANS"), support::lastNightsAnsi);
  // The ANSI bulletin is the only one on this board, so its owner alone decides whom the advice
  // names.
  ASSERT_EQ(::chown(board.file("text/STATS.ANS").c_str(), 65534, 65534), 0);
  const std::string nobody = accountName(65534);
  // The second list is typed as /4 /1, but the suggested command must read --check /1 /4: switches
  // in the order of their numbers, with --check first. A check without switches must suggest none.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check"}, {"--check", "/4", "/1"}}) {
    const ProgramRun check = board.run(arguments);
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_TRUE(check.out.starts_with("checked: a run of ")) << check.out;
    EXPECT_NE(check.out.find(", as root\n"), std::string::npos) << check.out;
    const std::string command = arguments.size() == 1 ? "--check" : "--check /1 /4";
    EXPECT_TRUE(check.out.ends_with("\nthe bulletins belong to " + nobody + ", and root may write where " + nobody +
                                    " may not: check as " + nobody + " too, sudo -u " + nobody + " talvenmark-stats " +
                                    command + "\n"))
        << check.out;
  }
  // The same board as that account: the bulletin directory is root's alone.
  fs::permissions(board.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  // Root's check of this board passed just above. As nobody it must fail at the bulletin, which is
  // the difference the advice warns of.
  const ProgramRun asNobody = runOn(board, {"--check"}, As::nobody);
  EXPECT_TRUE(asNobody.out.starts_with("checked: a run of every section, " + support::everySwitchFromTo() + ", as " +
                                       nobody + "\n"))
      << asNobody.out;
  EXPECT_EQ(asNobody.status, 1);
  EXPECT_EQ(asNobody.err, "talvenmark-stats: cannot create text/STATS.ANS: Permission denied\n");
  // Judged by the effective ids, as every open is, whatever the real ones.
  const ProgramRun effectively = runOn(board, {"--check"}, As::nobodyEffectively);
  // The first line names the account too, so it must say nobody even though the real user id is
  // still root's.
  EXPECT_TRUE(effectively.out.starts_with("checked: a run of every section, " + support::everySwitchFromTo() + ", as " +
                                          nobody + "\n"))
      << effectively.out;
  // Bulletins of root's own say nothing more, nor a board account's own
  // board to that account.
  ASSERT_EQ(::chown(board.file("text/STATS.ANS").c_str(), 0, 0), 0);
  // Looks for \"belong\" because it is part of both wordings, \"the bulletins belong to\" and
  // \"the bulletin directory belongs to\"; neither may appear.
  EXPECT_EQ(board.run({"--check"}).out.find("belong"), std::string::npos);
  // Nor do they in a directory of that account's, which is named instead.
  ASSERT_EQ(::chown(board.file("text").c_str(), 65534, 65534), 0);
  // The bulletin is root's again and only its directory is nobody's, so the advice has to come
  // from the directory's owner.
  const std::string directoryOwned = board.run({"--check"}).out;
  EXPECT_TRUE(directoryOwned.ends_with("\nthe bulletin directory belongs to " + nobody + ", and root may write where " +
                                       nobody + " may not: check as " + nobody + " too, sudo -u " + nobody +
                                       " talvenmark-stats --check\n"))
      << directoryOwned;
  // Gives nobody the whole tree. lchown changes a link itself and not what it points to. The
  // iterator yields what is below the board's directory but not that directory, which therefore
  // gets a chown of its own after the loop.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(board.path())) {
    ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
  }
  ASSERT_EQ(::chown(board.path().c_str(), 65534, 65534), 0);
  const ProgramRun ownBoard = runOn(board, {"--check"}, As::nobody);
  EXPECT_EQ(ownBoard.status, 0) << ownBoard.err;
  EXPECT_EQ(ownBoard.out.find("belong"), std::string::npos) << ownBoard.out;
}

// Where a walk cannot read the user base, what stands in it, and the run's
// own line with the gist of it.
TEST(Check, SaysWhatStandsInAUserBaseItCannotRead) {
  // The program's own binary serves as a file that is surely no text. The report counts NUL bytes
  // in the first 64 KiB only, so the expected number comes from the same stretch; substr simply
  // gives less where the file is shorter.
  const std::string program = readFile(TALVENMARK_BINARY);
  const std::string start = program.substr(0, 64 * 1024);
  const auto nuls = static_cast<std::uintmax_t>(std::count(start.begin(), start.end(), '\0'));
  struct Case {
    std::string what;
    std::string userBase;
    std::vector<std::string> lines;  // the last of standard output
  } cases[] = {
      {"a record cut short",
       twoRecords + userRecord("AINO LEPPA").substr(0, 18),
       {"user base \"data/USER.DAT\": " + std::to_string(twoRecords.size() + 18) + " bytes, lines ending in CR LF",
        "found in it: record 3 has 4 of its 14 lines", "record 3 begins at line 29: \"AINO LEPPA\""}},
      {"the program itself",
       program,
       {"user base \"data/USER.DAT\": " + groupedDigits(program.size()) + " bytes",
        "found in it: not a text file: " + groupedDigits(nuls) + " NUL bytes in the first 64 KiB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    writeFile(board.file("data/USER.DAT"), c.userBase);
    const ProgramRun check = board.run({"--check"});
    const ProgramRun run = board.run(support::everySwitch());
    EXPECT_EQ(check.status, 1);
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    // ends_with makes these the last lines of standard output, and the newline in front makes the
    // first of them begin a line of its own.
    EXPECT_TRUE(check.out.ends_with("\n" + expected)) << check.out;
    EXPECT_EQ(check.err, run.err);
    // Takes the finding without its label, so the second entry of each case's lines must be the
    // one that begins with \"found in it: \". The run has to give the same words in brackets at
    // the end of its error line.
    const std::string found = c.lines[1].substr(std::string("found in it: ").size());
    EXPECT_TRUE(run.err.ends_with(" (" + found + ")\n")) << run.err;
  }
}

// Thousands of records joined from many takes, as every walk joins them.
TEST(Check, AUserBaseOfThousandsOfRecords) {
  Board board;
  const std::string users = support::generatedUserBase(5000, 3);
  writeFile(board.file("data/USER.DAT"), users);
  // Works out the name as the report should show it. The first line ends at its CR, and at most 25
  // characters of it are the name; the \x03 bytes become blanks and the trailing blanks are cut.
  // For a name of nothing but blanks, npos + 1 wraps to 0 and all of it goes.
  std::string name = users.substr(0, std::min<std::size_t>(25, users.find('\r')));
  std::replace(name.begin(), name.end(), '\x03', ' ');
  name.erase(name.find_last_not_of(' ') + 1);
  const ProgramRun check = board.run({"--check"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.err, "");
  // Begins in the middle of a line, at the blank before \"bytes\", so the size of the generated
  // file need not be known. The count of records carries a thousands separator.
  EXPECT_NE(check.out.find(" bytes, 5,000 records, lines ending in CR LF\nfirst record: \"" + name + "\", "),
            std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find("warning"), std::string::npos) << check.out;
}

// The lock a run would wait for is said to be held while another process
// holds it, free once it is let go, and not to be had where the runner may
// not open it; asking takes it from nobody.
TEST(Check, SaysWhetherTheLockIsHeldRightNow) {
  Board board;
  writeFile(board.file("data/USER.DAT"), twoRecords);
  const std::string lockFile = board.file("text/.STATS.lock");
  writeFile(lockFile, "");
  // Read-only is enough for flock. O_CLOEXEC keeps the descriptor out of the programs started
  // below: the lock belongs to the open file, so an inherited copy would still hold it after the
  // close here.
  const int holder = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
  // A shared lock already keeps others from taking an exclusive one, so this is enough for the
  // check to call the lock held.
  ASSERT_EQ(::flock(holder, LOCK_SH), 0);
  const ProgramRun held = board.run({"--check"});
  ::close(holder);
  const ProgramRun free = board.run({"--check"});
  // Each report is paired with the line it must contain. Both programs have ended before the first
  // comparison, so a failed expectation cannot leave the lock held.
  for (const auto& [check, line] :
       {std::pair{&held,
                  "lock text/.STATS.lock: held by another process right now; a run waits for it 30 seconds at "
                  "most\n"},
        std::pair{&free, "lock text/.STATS.lock: free; a run takes it while it replaces the pair\n"}}) {
    EXPECT_EQ(check->status, 0) << check->err;
    EXPECT_NE(check->out.find("\n" + std::string(line)), std::string::npos) << check->out;
  }
  // Root's lock file, closed to others: a board account's run cannot have
  // it and says why, and so does its check.
  if (!runAsRoot()) {
    // A plain return and not GTEST_SKIP, because the first half of the test has already run and
    // its result should stand.
    std::cout << "skipped the lock refused: it needs root, to check as another account beside root's lock file\n";
    return;
  }
  // Mode 0600 closes the lock file to nobody, while the directories are opened to all. The
  // bulletins can then still be replaced, and the lock is all that is refused.
  ASSERT_EQ(::chmod(lockFile.c_str(), 0600), 0);
  fs::permissions(board.path(), fs::perms::all);
  fs::permissions(board.file("text"), fs::perms::all);
  const ProgramRun refused = runOn(board, {"--check"}, As::nobody);
  const ProgramRun run = runOn(board, {"/1"}, As::nobody);
  const std::string warning =
      "talvenmark-stats: warning: cannot lock text/.STATS.lock: Permission denied; runs at the same time may mix "
      "their bulletins\n";
  // A refused lock is a warning and no failure: the run still succeeds. The check succeeds too,
  // and repeats the warning as the last line of its standard output.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, warning);
  EXPECT_EQ(refused.status, 0) << refused.err;
  EXPECT_NE(refused.out.find("\nlock text/.STATS.lock: cannot be had; the warning below says why\n"), std::string::npos)
      << refused.out;
  EXPECT_TRUE(refused.out.ends_with("\n" + warning)) << refused.out;
}

// A pipe gives its data only once, so a check that opened the user base a second time, to measure
// or describe it, would find nothing. The test is the writer, so the program has to run beside it
// and not be waited for at once.
TEST(Check, AUserBaseThatIsAPipeIsReadOnce) {
  Board board;
  const std::string pipe = board.file("data/USER.DAT");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Started before the open below, which blocks until a reader has the pipe open; in the other
  // order the test would wait for itself.
  support::RunningProgram check(board.path(), {TALVENMARK_BINARY, "--check"});
  // The name goes before the walk reaches the end: an open after the
  // walk's own, which on a board would wait for ever for a writer, finds
  // nothing.
  const int fd = ::open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string record = userRecord("NORA VAARA");
  // The record has 38 bytes, which a pipe takes in one write. The reader sees no end of file until
  // the descriptor is closed, and by then the name is gone.
  EXPECT_EQ(::write(fd, record.data(), record.size()), static_cast<ssize_t>(record.size()));
  fs::remove(pipe);
  ::close(fd);
  const ProgramRun run = check.wait();
  EXPECT_EQ(run.status, 0) << run.err;
  // For a pipe the report gives neither a size nor the kind of line ending, only the number of
  // records, here in the singular.
  EXPECT_NE(run.out.find("\nuser base \"data/USER.DAT\": not a regular file, 1 record\n"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace talvenmark
