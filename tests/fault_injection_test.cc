// The real program on boards where something goes wrong under it: the disk
// fills up, the user base goes away, a file is not what its name promises,
// a line never ends. Every such run ends in the failure trap with status 1,
// names the cause on standard error and leaves last night's bulletins as
// they were, with no temporary file beside them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/board.h"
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
using support::snapshot;
using support::writeFile;

using support::lastNightsAnsi;
using support::lastNightsPlain;
#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers memory says nothing of the program's own needs, and a
// million users would take minutes.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

const std::vector<std::string> everySection = support::everySwitch();

// The sample board's user base with last night's bulletins in text/.
class Board : public support::Board {
 public:
  Board() {
    fs::copy_file(TALVENMARK_EXAMPLES "/board/data/USER.DAT", file("data/USER.DAT"));
    writeFile(file("text/STATS.ANS"), lastNightsAnsi);
    writeFile(file("text/STATS.ASC"), lastNightsPlain);
  }
};

// A user record of fourteen lines that no section trips over: nobody's
// birthday (there is no month 13), a known modem, a gender.
std::string plainRecord() {
  std::string record = "ONE OF MANY" + std::string(14, '\x03') + "\r\n";
  for (int line = 2; line <= 14; ++line) {
    if (line == 6)
      record +=
          "28800 V.34\x03\x03\x03\x03\x03\x03\x03\x03\x03\x03"
          "13/40/70";
    if (line == 7) record += "   12\x03\x03\x03\x03\x03   34\x03\x03\x03\x03\x03\x03\x03\x03\x03\x03    5    6";
    if (line == 8) record += "       100    2       300    4";
    if (line == 10) record += "  M";
    record += "\r\n";
  }
  return record;
}

// USER.DAT as a named pipe that the test writes while the program reads it,
// so a user base can be as large as wanted without touching the disk, and
// can go away at a moment of the test's choosing. Each walk of a section
// gets the next of `walks`; once the last is written the user base is gone,
// so a later section cannot open it.
class ServedUserBase {
 public:
  struct Walk {
    std::string record;
    long records = 0;
    std::string end;  // written after the records
  };

  ServedUserBase(std::string path, std::vector<Walk> walks) : path_(std::move(path)), walks_(std::move(walks)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path_);
    writer_ = std::thread([this] { serve(); });
  }
  // Once the program has ended: a writer still waiting for a reader is let go.
  ~ServedUserBase() {
    stop_ = true;
    while (!done_) {
      int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer_.join();
  }
  ServedUserBase(const ServedUserBase&) = delete;
  ServedUserBase& operator=(const ServedUserBase&) = delete;

 private:
  bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;  // the program is gone
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
  }

  void serve() {
    // A program that stops reading makes a write fail, not this process die.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    for (std::size_t i = 0; i < walks_.size() && !stop_; ++i) {
      int fd = ::open(path_.c_str(), O_WRONLY);  // until the section opens it
      if (fd < 0 || stop_) {
        if (fd >= 0) ::close(fd);
        break;
      }
      const Walk& walk = walks_[i];
      std::string block;
      long perBlock = std::max<long>(1, 65536 / static_cast<long>(walk.record.size() + 1));
      for (long n = 0; n < perBlock; ++n) block += walk.record;
      bool reading = true;
      for (long left = walk.records; reading && left > 0; left -= perBlock) {
        reading = writeAll(fd, std::string_view(block).substr(0, std::min(left, perBlock) * walk.record.size()));
      }
      // The next walk's pipe, or none, takes the name before this walk's
      // last bytes go out: the section cannot reopen the name before it has
      // read them.
      if (i + 1 < walks_.size()) {
        std::string next = path_ + ".next";
        ::mkfifo(next.c_str(), 0600);
        ::rename(next.c_str(), path_.c_str());
      } else {
        ::unlink(path_.c_str());
      }
      if (reading) writeAll(fd, walk.end);
      ::close(fd);
    }
    ::unlink(path_.c_str());
    done_ = true;
  }

  std::string path_;
  std::vector<Walk> walks_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> done_ = false;
  std::thread writer_;
};

// A failed run as the operator meets it the next morning: the trap's
// screen, its reason on standard error, and the bulletin directory exactly
// as the night before, without a temporary file in it.
void expectTrapKeepingLastNight(const Board& board, const std::map<std::string, std::string>& lastNight,
                                const ProgramRun& run, const std::string& diagnostic, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, diagnostic);
  EXPECT_NE(run.out.find(support::printedLines(support::failureScreenLines)), std::string::npos) << run.out;
  EXPECT_EQ(snapshot(board.file("text")), lastNight);
  for (const std::string& name : fileNamesIn(board.path())) EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST(FaultInjection, FailuresEndInTheTrapAndKeepLastNightsBulletins) {
  struct Case {
    std::string what;
    std::function<void(const Board&)> breakBoard;
    std::vector<std::string> arguments;
    support::ChildLimits limits;
    std::string diagnostic;
  } cases[] = {
      {"the disk fills up while the bulletins are written",
       [](const Board&) {},
       everySection,
       // Room for the console's lines on standard output and for scores.fmt,
       // not for the bulletins of the sample board.
       {.fileSizeBytes = 8192},
       "talvenmark-stats: cannot write text/STATS.ANS: File too large\n"},
      {"a file size limit (ulimit -f) meets the bulletins",
       [](const Board&) {},
       everySection,
       {.fileSizeBytes = 8192, .ignoreFileSizeSignal = false},
       "talvenmark-stats: cannot write text/STATS.ANS: File too large\n"},
      {"the disk fills up while scores.fmt is written",
       [](const Board& board) {
         std::string userBase;
         for (int user = 0; user < 300; ++user) userBase += plainRecord();
         writeFile(board.file("data/USER.DAT"), userBase);
       },
       {"/3"},
       // 300 ranking lines of 37 bytes do not fit.
       {.fileSizeBytes = 8192},
       "talvenmark-stats: cannot write scores.fmt: File too large\n"},
      {"the user base is a directory",
       [](const Board& board) {
         fs::remove(board.file("data/USER.DAT"));
         fs::create_directory(board.file("data/USER.DAT"));
       },
       {"/1"},
       {},
       "talvenmark-stats: cannot read data/USER.DAT: Is a directory\n"},
      {"the bulletin directory is a file",
       [](const Board& board) {
         fs::remove_all(board.file("text"));
         writeFile(board.file("text"), lastNightsPlain);
       },
       {"/1"},
       {},
       "talvenmark-stats: cannot create text/STATS.ANS: Not a directory\n"},
      {"the plain bulletin's name is taken by a directory",
       [](const Board& board) {
         fs::remove(board.file("text/STATS.ASC"));
         fs::create_directory(board.file("text/STATS.ASC"));
       },
       {"/1"},
       {},
       "talvenmark-stats: cannot replace text/STATS.ASC: Is a directory\n"},
      {"scores.fmt cannot be created",
       [](const Board& board) { fs::create_directory(board.file("scores.fmt")); },
       {"/1", "/3"},
       {},
       "talvenmark-stats: cannot create scores.fmt: Is a directory\n"},
      {"a bulletin base with an escape byte in it",
       [](const Board& board) {
         writeFile(board.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\ntext\x1b[2J/STATS\r\n");
       },
       {"/1"},
       {},
       // Shown, not obeyed, by the terminal the line reaches.
       "talvenmark-stats: cannot create text\\x1b[2J/STATS.ANS: No such file or directory\n"},
      {"a bulletin base with eight-bit controls in it, alone and in UTF-8",
       [](const Board& board) {
         writeFile(board.file("quendril.key"),
                   "1\r\n2\r\n3\r\n4\r\ndata\r\ntext\x9b"
                   "2J\xc2\x9b"
                   "2J/M\xc3\xbc/STATS\r\n");
       },
       {"/1"},
       {},
       "talvenmark-stats: cannot create text\\x9b2J\\xc2\\x9b2J/M\xc3\xbc/STATS.ANS: No such file or directory\n"},
      {"a data directory with a bell and a delete in it",
       [](const Board& board) {
         writeFile(board.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\nda\x07ta\x7f\r\ntext/STATS\r\n");
       },
       {"/1"},
       {},
       "talvenmark-stats: cannot open da\\x07ta\\x7f/USER.DAT: No such file or directory\n"},
      {"a user base whose lines end in LF alone, as a Unix tool may copy it",
       [](const Board& board) {
         std::string userBase = readFile(board.file("data/USER.DAT"));
         std::erase(userBase, '\r');
         writeFile(board.file("data/USER.DAT"), userBase);
       },
       {"/1"},
       {},
       "talvenmark-stats: cannot read data/USER.DAT: input past end of file"
       " (the lines end in LF alone; the host writes CR LF)\n"},
      {"a large one so",
       [](const Board& board) {
         std::string userBase;
         for (int user = 0; user < 300; ++user) userBase += plainRecord();
         std::erase(userBase, '\r');
         writeFile(board.file("data/USER.DAT"), userBase);
       },
       {"/1"},
       {},
       "talvenmark-stats: cannot read data/USER.DAT: line longer than 32767 characters"
       " (the lines end in LF alone; the host writes CR LF)\n"},
      {"a line of the user base longer than 32,767 characters",
       [](const Board& board) { writeFile(board.file("data/USER.DAT"), std::string(32768, 'A') + "\r\n"); },
       {"/1"},
       {},
       "talvenmark-stats: cannot read data/USER.DAT: line longer than 32767 characters (at line 1, in record 1)\n"},
  };
  for (const Case& c : cases) {
    Board board;
    c.breakBoard(board);
    const auto lastNight = snapshot(board.file("text"));
    ProgramRun run = support::runProgram(board.path(), c.arguments, c.limits);
    expectTrapKeepingLastNight(board, lastNight, run, c.diagnostic, c.what);
  }
}

TEST(FaultInjection, UserBaseThatGoesAwayMidRun) {
  const std::string sampleUsers = readFile(TALVENMARK_EXAMPLES "/board/data/USER.DAT");
  const long manyUsers = sanitized ? 100'000 : 1'000'000;
  std::vector<ServedUserBase::Walk> manyEach;
  for (int section = 1; section <= 10; ++section) manyEach.push_back({plainRecord(), manyUsers, ""});
  manyEach.push_back({plainRecord(), manyUsers, "CUT SHORT\r\n"});

  struct Case {
    std::string what;
    std::vector<ServedUserBase::Walk> walks;
    std::vector<std::string> arguments;
    std::string failingSection;  // its opening line, the last before the trap's screen
    std::string diagnostic;
  } cases[] = {
      {"the user base is removed after the first section",
       {{sampleUsers, 1, ""}},
       {"/1", "/2"},
       " Getting Data for Modem Usage Statistics....",
       "talvenmark-stats: cannot open data/USER.DAT: No such file or directory\n"},
      {"a million users for every section, cut short in the last", manyEach, everySection,
       " Getting Users Gender Statistics...", "talvenmark-stats: cannot read data/USER.DAT: input past end of file\n"},
  };
  for (const Case& c : cases) {
    Board board;
    fs::remove(board.file("data/USER.DAT"));
    const auto lastNight = snapshot(board.file("text"));
    ProgramRun run;
    {
      ServedUserBase userBase(board.file("data/USER.DAT"), c.walks);
      run = support::runProgram(board.path(), c.arguments);
    }
    expectTrapKeepingLastNight(board, lastNight, run, c.diagnostic, c.what);
    EXPECT_NE(run.out.find(c.failingSection + "\n" + support::printedLines(support::failureScreenLines)),
              std::string::npos)
        << c.what << "\n"
        << run.out;
    // Each section reads the user base one line at a time and keeps no more
    // of it than its counts or its ten best.
    if (!sanitized) {
      EXPECT_LT(run.peakResidentKilobytes, 16 * 1024) << c.what;
    }
  }
}

TEST(FaultInjection, ALargeUserBaseFileEndsInTheTrapWhileReadAhead) {
  // A user base in a file of its own, large enough for helper threads to
  // read ahead: whatever they hold when the run fails, the trap stops them
  // and the run ends as any other.
  const long manyUsers = sanitized ? 100'000 : 1'000'000;
  Board board;
  support::writeGeneratedUserBase(board.file("data/USER.DAT"), manyUsers, 11);
  const auto lastNight = snapshot(board.file("text"));

  // Interrupted by the scheduler in the middle of the run.
  {
    support::RunningProgram program(board.path(), support::programCommand(everySection));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(program.pid(), SIGTERM);
    expectTrapKeepingLastNight(board, lastNight, program.wait(), "talvenmark-stats: interrupted: Terminated\n",
                               "terminated");
  }

  // Cut short in its last record: the first section fails at the end.
  {
    std::FILE* userBase = std::fopen(board.file("data/USER.DAT").c_str(), "ab");
    ASSERT_NE(userBase, nullptr);
    std::fputs("CUT SHORT\r\n", userBase);
    std::fclose(userBase);
    ProgramRun run = support::runProgram(board.path(), everySection);
    // Counted again to say where, in as little memory.
    const std::string lastRecord = sanitized ? "100,001" : "1,000,001";
    expectTrapKeepingLastNight(board, lastNight, run,
                               "talvenmark-stats: cannot read data/USER.DAT: input past end of file (record " +
                                   lastRecord + " has 1 of its 14 lines)\n",
                               "cut short");
    if (!sanitized) {
      EXPECT_LT(run.peakResidentKilobytes, 16 * 1024);
    }
  }
}

// Waits until the running program has made its temporary bulletins: from
// then on its signal handlers are in place and it has files to lose.
void waitForTemporaries(const Board& board) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    for (const std::string& name : fileNamesIn(board.file("text"))) {
      if (name.starts_with(".")) return;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the program made no temporary bulletin";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A user base that does not end while the program reads it: a run on it
// ends only by what is done to it from outside.
ServedUserBase endlessUserBase(const Board& board) {
  fs::remove(board.file("data/USER.DAT"));
  return ServedUserBase(board.file("data/USER.DAT"), {{support::generatedUserBase(200, 5), 1'000'000'000'000, ""}});
}

// The program with `arguments` on an endless user base, `signals` sent to it
// in turn once it is at work.
ProgramRun runSignalled(const Board& board, const std::vector<std::string>& arguments, const std::vector<int>& signals,
                        const support::ChildLimits& limits = {}) {
  ServedUserBase userBase = endlessUserBase(board);
  support::RunningProgram program(board.path(), support::programCommand(arguments), limits);
  waitForTemporaries(board);
  for (std::size_t i = 0; i < signals.size(); ++i) {
    // Each on its own: signals that arrive together are handled last first.
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(program.pid(), signals[i]);
  }
  return program.wait();
}

TEST(FaultInjection, ClosedStandardDescriptorsLeadNothingIntoAFile) {
  // A job started with its standard output or input closed: the files the
  // run opens must not take those descriptors, or the progress lines go
  // into a bulletin.
  const std::vector<std::string> arguments = {"/1", "/2", "/3"};
  Board reference;
  ASSERT_EQ(reference.run(arguments).status, 0);
  const auto expected = snapshot(reference.file("text"));
  const std::string expectedRanking = readFile(reference.file("scores.fmt"));
  for (const std::vector<int>& closed : std::vector<std::vector<int>>{{1}, {0, 1}, {2}, {0, 1, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(closed));
    Board board;
    ProgramRun run = support::runProgram(board.path(), arguments, {.closedDescriptors = closed});
    EXPECT_EQ(run.status, 0);
    // The bulletins are long; where they differ, the console's lines are at their start.
    for (const auto& [name, bytes] : snapshot(board.file("text"))) {
      EXPECT_TRUE(expected.contains(name) && bytes == expected.at(name))
          << name << " begins " << ::testing::PrintToString(bytes.substr(0, 60));
    }
    EXPECT_EQ(fileNamesIn(board.file("text")), fileNamesIn(reference.file("text")));
    EXPECT_EQ(readFile(board.file("scores.fmt")), expectedRanking);
  }
}

TEST(FaultInjection, RunningOutOfMemoryEndsInTheTrap) {
  if (sanitized) {
    // The sanitizers reserve their shadow memory up front: under a data
    // limit the program cannot start at all.
    GTEST_SKIP() << "a data limit says nothing under the sanitizers";
  }
  // Where an allocation fails depends on the build, the C library and the
  // number of cores, so the limit is raised step by step through the range
  // where the program starts but cannot finish. At every step the run either
  // succeeds, or ends in the trap, or fails before it has drawn its screen.
  struct Case {
    std::string what;
    long users;  // 0 for the sample board's
    rlim_t lowest;
    rlim_t highest;
    rlim_t step;
    // Where the helpers' memory runs out depends on the number of cores; the
    // program's own needs are the same on every machine.
    bool trapsSomewhere;
  } cases[] = {
      {"the sample board, read by the program alone", 0, 128 << 10, 4 << 20, 32 << 10, true},
      {"100,000 users, read ahead by helpers", 100'000, 2 << 20, 32 << 20, 512 << 10, false},
  };
  for (const Case& c : cases) {
    Board board;
    if (c.users > 0) support::writeGeneratedUserBase(board.file("data/USER.DAT"), c.users, 3);
    const auto lastNight = snapshot(board.file("text"));
    int trapped = 0;
    int succeeded = 0;
    for (rlim_t limit = c.lowest; limit <= c.highest; limit += c.step) {
      const std::string what = c.what + ", data limit " + std::to_string(limit);
      ProgramRun run = support::runProgram(board.path(), {"/1", "/2", "/3"}, {.dataBytes = limit});
      if (run.status == 0) {
        ++succeeded;
      } else if (run.out.find(" Getting Users That Have Birthdays Today....") != std::string::npos) {
        ++trapped;
        expectTrapKeepingLastNight(board, lastNight, run, "talvenmark-stats: cannot compute: out of memory\n", what);
      } else {
        // Too little to draw the screen: the bulletins were never opened.
        EXPECT_EQ(snapshot(board.file("text")), lastNight) << what;
      }
      if (::testing::Test::HasFailure()) break;  // one step that fails tells it all
      fs::remove_all(board.file("text"));
      fs::create_directory(board.file("text"));
      writeFile(board.file("text/STATS.ANS"), lastNightsAnsi);
      writeFile(board.file("text/STATS.ASC"), lastNightsPlain);
    }
    if (c.trapsSomewhere) {
      EXPECT_GT(trapped, 0) << c.what;
    }
    EXPECT_GT(succeeded, 0) << c.what;
  }
}

TEST(FaultInjection, SignalsThatEndTheRunEndItThroughTheTrap) {
  // Whatever a scheduler, an operator or a timer sends: the trap's screen,
  // the signal named on standard error, last night's bulletins kept.
  struct Case {
    int signal;
    std::string text;
  } cases[] = {
      {SIGINT, "Interrupt"},
      {SIGHUP, "Hangup"},
      {SIGQUIT, "Quit"},
      {SIGALRM, "Alarm clock"},
      {SIGUSR1, "User defined signal 1"},
      {SIGUSR2, "User defined signal 2"},
      {SIGPWR, "Power failure"},
      {SIGVTALRM, "Virtual timer expired"},
      {SIGPROF, "Profiling timer expired"},
      {SIGXCPU, "CPU time limit exceeded"},
      {SIGRTMIN, "Real-time signal 0"},
  };
  for (const Case& c : cases) {
    Board board;
    const auto lastNight = snapshot(board.file("text"));
    ProgramRun run = runSignalled(board, {"/1", "/2"}, {c.signal});
    expectTrapKeepingLastNight(board, lastNight, run, "talvenmark-stats: interrupted: " + c.text + "\n", c.text);
  }
}

TEST(FaultInjection, ASignalIgnoredAtTheStartStaysIgnored) {
  // Started under nohup, or with SIGUSR1 set aside by whoever starts it: a
  // hangup does not end the run, the scheduler's SIGTERM after it does.
  for (int ignored : {SIGHUP, SIGUSR1}) {
    SCOPED_TRACE(strsignal(ignored));
    Board board;
    const auto lastNight = snapshot(board.file("text"));
    ProgramRun run = runSignalled(board, {"/1"}, {ignored, SIGTERM}, {.ignoredSignals = {ignored}});
    expectTrapKeepingLastNight(board, lastNight, run, "talvenmark-stats: interrupted: Terminated\n", "nohup");
  }
}

TEST(FaultInjection, ACpuTimeLimitEndsTheRunThroughTheTrap) {
  // A scheduler's limit on processor time that the run reaches while it
  // reads: a soft one alone (ulimit -S -t 1), and the soft and the hard one
  // together, as ulimit -t sets them, where the system would kill the run
  // at once when it reached the hard one.
  struct Case {
    std::string what;
    rlim_t seconds;
    bool hardToo;
  } cases[] = {{"ulimit -S -t 1", 1, false}, {"ulimit -t 2", 2, true}};
  for (const Case& c : cases) {
    Board board;
    const auto lastNight = snapshot(board.file("text"));
    ProgramRun run;
    {
      ServedUserBase userBase = endlessUserBase(board);
      run = support::runProgram(board.path(), {"/1", "/2"}, {.cpuSeconds = c.seconds, .cpuHardLimitToo = c.hardToo});
    }
    expectTrapKeepingLastNight(board, lastNight, run, "talvenmark-stats: interrupted: CPU time limit exceeded\n",
                               c.what);
  }
}

TEST(FaultInjection, SignalsThatEndTheProcessStillTakeItsTemporariesAway) {
  // These end the process whatever it does; on the way out it removes its
  // temporary bulletins, and the old pair stays as it was.
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) {
    SCOPED_TRACE(strsignal(signal));
    Board board;
    const auto lastNight = snapshot(board.file("text"));
    ProgramRun run = runSignalled(board, {"/1", "/2"}, {signal});
    if (sanitized) {
      // A sanitizer's own handler, which the program's passes a fault on to,
      // reports it and exits.
      EXPECT_TRUE(run.signal == signal || run.status > 0) << run.status;
    } else {
      EXPECT_EQ(run.signal, signal);
    }
    EXPECT_EQ(snapshot(board.file("text")), lastNight);
  }
}

// A terminal of 80 by 25 for the program's standard output, whose every
// byte the test reads as the program writes it.
class Terminal {
 public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no terminal");
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(master_, TIOCSWINSZ, &size);
    device_ = ::ptsname(master_);
    // Held open by the test as well, so that the terminal outlives the program.
    slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    reader_ = std::thread([this] {
      while (!stop_) read(10);
      read(0);
    });
  }
  ~Terminal() {
    stop_ = true;
    reader_.join();
    ::close(slave_);
    ::close(master_);
  }
  const std::string& device() const { return device_; }
  // All the program wrote, once it has ended.
  std::string shown() {
    stop_ = true;
    reader_.join();
    reader_ = std::thread([] {});
    return shown_;
  }

 private:
  void read(int waitMilliseconds) {
    pollfd ready = {master_, POLLIN, 0};
    while (::poll(&ready, 1, waitMilliseconds) > 0 && (ready.revents & POLLIN)) {
      char bytes[4096];
      const ssize_t got = ::read(master_, bytes, sizeof bytes);
      if (got <= 0) return;
      shown_.append(bytes, static_cast<std::size_t>(got));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::string device_;
  std::string shown_;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

// A signal that ends the program outright, while it draws its screen on a
// terminal, gives the terminal back on the way out: the whole screen as the
// scrolling region, its own colours, the cursor below the frame, so that the
// shell does not scroll within rows 5 to 20.
TEST(FaultInjection, ASignalThatEndsTheProcessGivesTheTerminalBack) {
  for (int signal : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    Board board;
    Terminal terminal;
    ServedUserBase userBase = endlessUserBase(board);
    support::RunningProgram program(board.path(),
                                    {"env", "-u", "NO_COLOR", "TERM=xterm-256color", TALVENMARK_BINARY, "/1"},
                                    {.standardOutput = terminal.device()});
    waitForTemporaries(board);
    ::kill(program.pid(), signal);
    program.wait(std::chrono::seconds(60));
    const std::string shown = terminal.shown();
    EXPECT_NE(shown.find("\x1b[5;20r"), std::string::npos) << "the screen was not drawn";
    EXPECT_TRUE(shown.ends_with("\x1b[r\x1b[0m\x1b[24;1H"))
        << ::testing::PrintToString(shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 80)));
  }
}

TEST(FaultInjection, AnOpenThatASignalCutsShortIsAnInterruption) {
  // The user base is a pipe nobody writes: opening it waits until the
  // scheduler gives up on the run.
  Board board;
  fs::remove(board.file("data/USER.DAT"));
  ASSERT_EQ(::mkfifo(board.file("data/USER.DAT").c_str(), 0600), 0);
  const auto lastNight = snapshot(board.file("text"));
  support::RunningProgram program(board.path(), {TALVENMARK_BINARY, "/1"});
  waitForTemporaries(board);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into its open()
  ::kill(program.pid(), SIGTERM);
  // Should the signal have come before the open, a writer lets the open go,
  // and the read after it sees the signal.
  std::atomic<bool> ended = false;
  std::thread release([&] {
    for (int waited = 0; waited < 5000 && !ended; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int fd = ::open(board.file("data/USER.DAT").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  ProgramRun run = program.wait();
  ended = true;
  release.join();
  expectTrapKeepingLastNight(board, lastNight, run, "talvenmark-stats: interrupted: Terminated\n", "open");
}

}  // namespace
}  // namespace talvenmark
