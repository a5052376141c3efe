// Whole runs watched by strace: every file a run opens for writing, it opens
// without following a link, the standard streams apart. What
// .ci/check-file-opens reads in the calls, this sees the system do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::Board;
using support::ProgramRun;

// An open the trace shows: its path and its flags as strace spells them.
struct Open {
  std::string path;
  std::string flags;
};

// The opens of the trace `log` that may write, as open(), openat(),
// openat2() and creat() made them, whether they succeeded or not.
std::vector<Open> writingOpens(const std::string& log) {
  static const std::regex call(
      R"re(^\d+\s+(?:open|openat|openat2)\((?:[^,"]+, )?"((?:[^"\\]|\\.)*)", (?:\{flags=)?([A-Z0-9_|]+))re");
  static const std::regex creat(R"re(^\d+\s+creat\("((?:[^"\\]|\\.)*)")re");
  static const std::regex writes("O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|O_TMPFILE");
  std::vector<Open> found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, call) && std::regex_search(match[2].str(), writes)) {
      found.push_back({match[1], match[2]});
    } else if (std::regex_search(line, match, creat)) {
      found.push_back({match[1], "creat"});
    }
  }
  return found;
}

TEST(FileOpens, ARunOpensNothingForWritingThroughALink) {
  if (::access("/usr/bin/strace", X_OK) != 0) {
    GTEST_SKIP() << "strace is not installed: no run was watched for its opens (CI installs it)";
  }
  struct Case {
    std::string what;
    std::function<void(const Board&)> prepare;
    std::string refused;  // the calls refused, as tests/support/refusing_calls.cc reads them
  } cases[] = {
      {"every section on the sample board", [](const Board&) {}, ""},
      {"last night's ANSI bulletin kept by a copy, beside links as scores.fmt and the lock file",
       [](const Board& b) {
         fs::create_symlink("data/USER.DAT", b.file("scores.fmt"));
         fs::create_symlink("../data/USER.DAT", b.file("text/.STATS.lock"));
       },
       "renameat2=22,linkat=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    fs::copy_file(TALVENMARK_EXAMPLES "/board/data/USER.DAT", board.file("data/USER.DAT"));
    support::writeFile(board.file("text/STATS.ANS"), support::lastNightsAnsi);
    support::writeFile(board.file("text/STATS.ASC"), support::lastNightsPlain);
    c.prepare(board);
    support::TempDir traced;
    const std::string log = traced.file("trace");
    // A sanitizer's leak check cannot run under a tracer.
    std::vector<std::string> command = {"strace",
                                        "-f",
                                        "-qq",
                                        "-e",
                                        "trace=open,openat,openat2,creat",
                                        "-o",
                                        log,
                                        "env",
                                        "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
    if (!c.refused.empty()) {
      command.insert(command.end(), {"LD_PRELOAD=" TALVENMARK_REFUSING_CALLS, "TALVENMARK_REFUSE=" + c.refused});
    }
    for (const std::string& word :
         support::programCommand({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10", "/11"})) {
      command.push_back(word);
    }
    const ProgramRun run = support::RunningProgram(board.path(), command).wait(std::chrono::seconds(120));
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<Open> opens = writingOpens(support::readFile(log));
    std::vector<std::string> followed;
    std::size_t ofTheRun = 0;
    for (const Open& open : opens) {
      if (open.path == "/dev/null" || open.path == "/dev/tty" || open.path.starts_with("/dev/pts/")) continue;
      if (open.flags.find("O_NOFOLLOW") == std::string::npos) followed.push_back(open.path + " " + open.flags);
      ++ofTheRun;
    }
    EXPECT_EQ(followed, std::vector<std::string>{});
    // The temporaries of the pair, the copy, the lock file and scores.fmt
    // for each of the eight lists: a trace that saw none of them saw nothing.
    EXPECT_GE(ofTheRun, 11u) << support::readFile(log);
  }
}

}  // namespace
}  // namespace talvenmark
