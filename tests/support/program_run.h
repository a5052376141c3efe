#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace talvenmark::support {

// What a program did when run in a directory.
struct ProgramRun {
  int status = -1;  // the exit status; -1 if it did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;
  long peakResidentKilobytes = 0;  // the most memory the program held at once
};

// Limits a program runs under, set in it before it starts.
struct ChildLimits {
  // The largest file it may write, in bytes.
  std::optional<rlim_t> fileSizeBytes = {};
  // With SIGXFSZ ignored a write past the limit fails with EFBIG, as on a
  // full disk; otherwise it is the signal's to end the program.
  bool ignoreFileSizeSignal = true;
  // The most memory it may have for its data (ulimit -d, prlimit --data).
  std::optional<rlim_t> dataBytes = {};
  // The processor time it may take, in seconds, before SIGXCPU (ulimit -S -t).
  std::optional<rlim_t> cpuSeconds = {};
  // The same as the hard limit too, at which the system kills it (ulimit -t
  // sets both).
  bool cpuHardLimitToo = false;
  // Standard descriptors closed when it starts (`>&-`, `<&-`).
  std::vector<int> closedDescriptors = {};
  // Signals it starts with ignored (nohup); every other one has its default
  // action, whatever the test's own process does with it.
  std::vector<int> ignoredSignals = {};
  // Where its standard output goes instead of the captured file, such as a
  // terminal's device; ProgramRun::out is empty then.
  std::string standardOutput = {};
};

// `command` (its first word looked up on PATH unless it holds a slash)
// started in `directory`, standard output and standard error going to files,
// so it sees no terminal, under `limits`. Throws std::runtime_error if it
// cannot be started.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& directory, const std::vector<std::string>& command,
                 const ChildLimits& limits = {});
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end of the program.
  ProgramRun wait();
  // The same for at most `limit`: a program still running then is killed
  // (SIGKILL), a failure of the test.
  ProgramRun wait(std::chrono::seconds limit);
  // Whether it has ended; it is waited for all the same.
  bool ended();

 private:
  ProgramRun collect(int waitStatus, const struct rusage& usage);

  TempDir capture_;
  pid_t pid_;
  std::optional<int> endedWith_;
  struct rusage usage_ = {};
};

// `command` with the shared library `library` loaded into it first
// (LD_PRELOAD) and the environment `settings` ("NAME=value") added. Under
// the sanitizers, whose runtime would otherwise insist on being first, the
// program is told to let it.
std::vector<std::string> withPreloaded(const std::string& library, const std::vector<std::string>& settings,
                                       const std::vector<std::string>& command);

// `command` with the calls `refusals` names refused, as the rules of
// tests/support/refusing_calls.cc read them.
std::vector<std::string> withRefusedCalls(const std::string& refusals, const std::vector<std::string>& command);

// `command` whose threads never see that they waited for a core, so that it
// reads ahead on helpers however busy the machine; at its end the file
// `helperReads` holds how many reads its helpers made.
std::vector<std::string> withQuietCores(const std::string& helperReads, const std::vector<std::string>& command);

// `command` run on a clock that starts at noon of `date` ("YYYY-MM-DD").
std::vector<std::string> onTheDate(const std::string& date, const std::vector<std::string>& command);

// `command` run as another account of the host: the user `user`, in its own
// group of the same number and in `groups` (numbers, comma-separated).
std::vector<std::string> asAccount(uid_t user, const std::string& groups, const std::vector<std::string>& command);

// `command` run on a clock `factor` times faster than the real one, from
// now: its waits end that much sooner.
std::vector<std::string> withTheClockSpedUp(int factor, const std::vector<std::string>& command);

// The built talvenmark-stats with `arguments`, as a command to run.
std::vector<std::string> programCommand(const std::vector<std::string>& arguments);

// The built talvenmark-stats with `arguments`, run to its end.
ProgramRun runProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                      const ChildLimits& limits = {});

}  // namespace talvenmark::support
