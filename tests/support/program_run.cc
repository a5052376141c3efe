/*
 * Runs a command in a child process made by fork and exec, and gathers its exit status, signal,
 * captured output and peak memory into a ProgramRun. The constructor returns only once the program
 * has started or throws; ended() polls and wait() blocks. Both keep the reaped status in
 * endedWith_, because a child can be waited for only once. The functions that take and return a
 * command start nothing: they put words in front of it, so they can be nested.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace talvenmark::support {

namespace {

// Between fork and exec only async-signal-safe calls: everything the child
// needs is made ready before the fork.
[[noreturn]] void startChild(const char* directory, char* const* argv, const char* out, const char* err,
                             const ChildLimits& limits, int reportFd) {
  int in = ::open("/dev/null", O_RDONLY);
  int outFd = limits.standardOutput.empty() ? ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                            : ::open(limits.standardOutput.c_str(), O_WRONLY | O_NOCTTY);
  int errFd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The directory changes after the files are opened, so a relative standardOutput is resolved in
  // the test's directory, not in `directory`.
  bool ready = in >= 0 && outFd >= 0 && errFd >= 0 && ::dup2(in, 0) == 0 && ::dup2(outFd, 1) == 1 &&
               ::dup2(errFd, 2) == 2 && ::chdir(directory) == 0;
  if (ready && limits.fileSizeBytes) {
    struct rlimit limit = {*limits.fileSizeBytes, *limits.fileSizeBytes};
    ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  if (ready && limits.dataBytes) {
    struct rlimit limit = {*limits.dataBytes, *limits.dataBytes};
    ready = ::setrlimit(RLIMIT_DATA, &limit) == 0;
  }
  if (ready && limits.cpuSeconds) {
    struct rlimit limit;
    // The current limits are read first so that the hard one stays as it was unless
    // cpuHardLimitToo is set. With cpuSeconds 2, SIGXCPU comes after 2 s of processor time.
    ready = ::getrlimit(RLIMIT_CPU, &limit) == 0;
    limit.rlim_cur = *limits.cpuSeconds;
    if (limits.cpuHardLimitToo) limit.rlim_max = *limits.cpuSeconds;
    if (ready) ready = ::setrlimit(RLIMIT_CPU, &limit) == 0;
  }
  // A program that a test ends with a signal leaves no core in the board.
  struct rlimit noCore = {0, 0};
  if (ready) ready = ::setrlimit(RLIMIT_CORE, &noCore) == 0;
  // The signal mask survives fork and exec, so a signal blocked in the test's thread would stay
  // blocked in the program.
  sigset_t none;
  sigemptyset(&none);
  if (ready) ready = ::sigprocmask(SIG_SETMASK, &none, nullptr) == 0;
  // Exec resets handlers but keeps ignored signals ignored, hence the explicit reset. SIGKILL and
  // SIGSTOP cannot be changed.
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
  }
  for (int signal : limits.ignoredSignals) {
    if (ready) ready = ::signal(signal, SIG_IGN) != SIG_ERR;
  }
  // Set after the list above, so ignoreFileSizeSignal decides for SIGXFSZ even if ignoredSignals
  // names it.
  if (ready) ready = ::signal(SIGXFSZ, limits.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL) != SIG_ERR;
  for (int fd : limits.closedDescriptors) {
    if (ready) ::close(fd);
  }
  if (ready) ::execvp(argv[0], argv);
  // Reached only when a step failed or exec returned. The parent takes any bytes in the pipe as a
  // failed start.
  int error = errno;
  (void)!::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

// "env", and under the sanitizers the word to their runtime, which would
// otherwise insist on being loaded first, that a library preloaded may be.
std::vector<std::string> envLettingAPreloadFirst() {
  std::vector<std::string> words = {"env"};
#if defined(__SANITIZE_ADDRESS__)
  words.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
#endif
  return words;
}

}  // namespace

RunningProgram::RunningProgram(const std::filesystem::path& directory, const std::vector<std::string>& command,
                               const ChildLimits& limits) {
  // Exec wants writable, null-terminated argument pointers. They point into this copy, which must
  // not change once they are taken.
  std::vector<std::string> argvStrings = command;
  std::vector<char*> argv;
  for (std::string& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string out = capture_.file("out");
  const std::string err = capture_.file("err");

  // The child reports a failed start through a pipe that its exec closes.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  pid_ = ::fork();
  if (pid_ == 0) startChild(directory.c_str(), argv.data(), out.c_str(), err.c_str(), limits, report[1]);
  ::close(report[1]);
  int error = 0;
  // Blocks until the child has exec'd or given up. A successful exec gives 0 bytes, but only
  // because the parent closed its own write end first; otherwise the read would never see the end
  // of the pipe.
  ssize_t reported = pid_ < 0 ? 0 : ::read(report[0], &error, sizeof error);
  ::close(report[0]);
  if (pid_ < 0) throw std::runtime_error("cannot start " + argvStrings[0]);
  if (reported > 0) {
    ::waitpid(pid_, nullptr, 0);
    throw std::runtime_error("cannot start " + argvStrings[0]);
  }
}

// With WNOHANG, wait4 returns 0 while the program runs. endedWith_ is an optional because 0 is
// itself a valid status, that of a clean exit.
bool RunningProgram::ended() {
  if (endedWith_) return true;
  int waitStatus = 0;
  const pid_t waited = ::wait4(pid_, &waitStatus, WNOHANG, &usage_);
  if (waited < 0) throw std::runtime_error("lost the program");
  if (waited == pid_) endedWith_ = waitStatus;
  return endedWith_.has_value();
}

ProgramRun RunningProgram::wait() {
  if (!endedWith_) {
    int waitStatus = 0;
    if (::wait4(pid_, &waitStatus, 0, &usage_) != pid_) throw std::runtime_error("lost the program");
    endedWith_ = waitStatus;
  }
  return collect(*endedWith_, usage_);
}

// Polls every 5 ms. The time is checked only after ended() says no, so a program that finished
// during the last sleep is not killed. After SIGKILL, wait() still reaps it and returns what it
// had written.
ProgramRun RunningProgram::wait(std::chrono::seconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!ended()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ::kill(pid_, SIGKILL);
      ADD_FAILURE() << "the program still ran after " << limit.count() << " s";
      return wait();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return wait();
}

ProgramRun RunningProgram::collect(int waitStatus, const struct rusage& usage) {
  ProgramRun run;
  // Exit code 3 gives status 3 and signal 0; death by SIGTERM gives status -1 and signal 15.
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  run.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  // The "out" file is never made when standardOutput sent the output elsewhere.
  run.out = std::filesystem::exists(capture_.file("out")) ? readFile(capture_.file("out")) : "";
  run.err = readFile(capture_.file("err"));
  run.peakResidentKilobytes = usage.ru_maxrss;
  return run;
}

std::vector<std::string> withPreloaded(const std::string& library, const std::vector<std::string>& settings,
                                       const std::vector<std::string>& command) {
  // env takes words as settings up to the first without "=", so these must precede the command:
  // env LD_PRELOAD=lib.so A=1 prog.
  std::vector<std::string> preloaded = envLettingAPreloadFirst();
  preloaded.push_back("LD_PRELOAD=" + library);
  preloaded.insert(preloaded.end(), settings.begin(), settings.end());
  preloaded.insert(preloaded.end(), command.begin(), command.end());
  return preloaded;
}

std::vector<std::string> withRefusedCalls(const std::string& refusals, const std::vector<std::string>& command) {
  // env splits at the first "=", so rules such as flock=37 reach the variable whole.
  return withPreloaded(TALVENMARK_REFUSING_CALLS, {"TALVENMARK_REFUSE=" + refusals}, command);
}

std::vector<std::string> withQuietCores(const std::string& helperReads, const std::vector<std::string>& command) {
  return withPreloaded(TALVENMARK_QUIET_CORES, {"TALVENMARK_HELPER_READS=" + helperReads}, command);
}

std::vector<std::string> onTheDate(const std::string& date, const std::vector<std::string>& command) {
  // faketime sets the preload itself; the sanitizers' runtime is told
  // beforehand to let it come first. The clock runs on from noon, so a run
  // never meets midnight.
  std::vector<std::string> faked = envLettingAPreloadFirst();
  faked.insert(faked.end(), {"faketime", "-m", date + " 12:00:00"});
  faked.insert(faked.end(), command.begin(), command.end());
  return faked;
}

std::vector<std::string> asAccount(uid_t user, const std::string& groups, const std::vector<std::string>& command) {
  std::vector<std::string> as = {"setpriv", "--reuid=" + std::to_string(user), "--regid=" + std::to_string(user)};
  // setpriv demands a choice about supplementary groups along with --regid; an empty list drops
  // them all.
  as.push_back(groups.empty() ? "--clear-groups" : "--groups=" + groups);
  as.insert(as.end(), command.begin(), command.end());
  return as;
}

std::vector<std::string> withTheClockSpedUp(int factor, const std::vector<std::string>& command) {
  std::vector<std::string> faked = envLettingAPreloadFirst();
  // "+0" starts from the present time and "x10" runs it tenfold, so a 10 s wait takes about 1 s.
  faked.insert(faked.end(), {"faketime", "-m", "-f", "+0 x" + std::to_string(factor)});
  faked.insert(faked.end(), command.begin(), command.end());
  return faked;
}

std::vector<std::string> programCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {TALVENMARK_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

ProgramRun runProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                      const ChildLimits& limits) {
  // The temporary lives until wait() has read the output into the result; only then does its
  // capture directory go. No time limit applies here.
  return RunningProgram(directory, programCommand(arguments), limits).wait();
}

}  // namespace talvenmark::support
