/*
 * Asks a POSIX system about the process and adjusts it: cores and their idle time, whole pages,
 * the CPU limit, standard descriptors, the terminal and accounts. Holding a thread on a core first
 * saves its affinity mask; idleOfTheseCores() and letThisThreadGo() go by that saved mask, which
 * is kept once for the whole process, hence one holder at a time. openClosedStandardDescriptors()
 * has to run before other files are opened, since it counts on getting the lowest free descriptor.
 */
#include "base/system/process.h"

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "base/system/file.h"

namespace talvenmark {

int processorCores() {
#ifdef __linux__
  cpu_set_t cores;
  // Pid 0 is the calling thread, so this counts 1 while that thread is held on a core.
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
#endif
  const unsigned known = std::thread::hardware_concurrency();
  return known > 0 ? static_cast<int>(known) : 1;
}

#ifdef __linux__
namespace {
cpu_set_t coresBeforeHold;
bool holding = false;

// The cores the process may run on, whether or not this thread holds one.
bool theseCores(cpu_set_t& cores) {
  if (holding) {
    cores = coresBeforeHold;
    return true;
  }
  return ::sched_getaffinity(0, sizeof cores, &cores) == 0;
}
}  // namespace

CoresIdle idleOfTheseCores() {
  CoresIdle idle;
  cpu_set_t cores;
  if (!theseCores(cores)) return idle;
  // "cpuN user nice system idle iowait ...", in ticks of 1/sysconf(_SC_CLK_TCK) s.
  const Descriptor stat(::open("/proc/stat", O_RDONLY | systemFileFlags));
  if (!stat.valid()) return idle;
  char text[16384];
  const ssize_t got = ::pread(stat.get(), text, sizeof text - 1, 0);
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  if (got <= 0 || ticksPerSecond <= 0) return idle;
  text[got] = '\0';
  const char* const end = text + got;
  // The newline in the pattern passes over the first line, the sum of all cores, which carries no
  // number.
  for (const char* line = text; (line = std::strstr(line, "\ncpu")) != nullptr;) {
    line += 4;
    int core = -1;
    const auto number = std::from_chars(line, end, core);
    if (number.ec != std::errc() || core < 0 || core >= CPU_SETSIZE || !CPU_ISSET(core, &cores)) continue;
    const char* at = number.ptr;
    std::int64_t field[5] = {};
    for (std::int64_t& value : field) {
      while (at < end && *at == ' ') ++at;
      const auto read = std::from_chars(at, end, value);
      if (read.ec != std::errc()) break;
      at = read.ptr;
    }
    idle.cores.push_back(core);
    // At 100 ticks a second a tick is 10,000,000 ns, so 250 idle and 50 waiting ticks give
    // 3,000,000,000 ns.
    idle.idle.push_back((field[3] + field[4]) * (1'000'000'000 / ticksPerSecond));  // idle and waiting for I/O
  }
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  idle.at = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  return idle;
}

int coreOfThisThread() { return ::sched_getcpu(); }

bool holdThisThreadOn(int core) {
  if (core < 0 || core >= CPU_SETSIZE) return false;
  // Saved on the first hold only: moving on from one held core to another would otherwise save the
  // one-core mask as the one to go back to.
  if (!holding && ::sched_getaffinity(0, sizeof coresBeforeHold, &coresBeforeHold) != 0) return false;
  if (!CPU_ISSET(core, &coresBeforeHold)) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) return false;
  holding = true;
  return true;
}

void letThisThreadGo() {
  if (!holding) return;
  ::sched_setaffinity(0, sizeof coresBeforeHold, &coresBeforeHold);
  holding = false;
}
#else
CoresIdle idleOfTheseCores() { return {}; }
int coreOfThisThread() { return -1; }
bool holdThisThreadOn(int) { return false; }
void letThisThreadGo() {}
#endif

PageMemory::PageMemory(std::size_t size) : size_(size) {
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
  bytes_ = static_cast<char*>(pages);
}

PageMemory::~PageMemory() { ::munmap(bytes_, size_); }

void lowerSoftCpuLimitBelowHard() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_CPU, &limit) != 0) return;
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_cur != limit.rlim_max || limit.rlim_max < 2) return;
  // Soft and hard both at 10 become 9 and 10, which leaves the run one second of processor time to
  // end in.
  limit.rlim_cur = limit.rlim_max - 1;
  ::setrlimit(RLIMIT_CPU, &limit);
}

bool openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open.
    Descriptor opened(::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY));
    if (opened.get() == fd) {
      opened.release();  // standard input, output or error from here on
      continue;
    }
    // open() succeeded but gave another number, so errno is set by hand for the caller; `opened`
    // closes the stray descriptor on return.
    if (opened.valid()) errno = EBADF;
    return false;
  }
  return true;
}

TerminalOutput readyTerminalOutput() {
  TerminalOutput output;
  output.isTerminal = isatty(STDOUT_FILENO) == 1;
  output.term = std::getenv("TERM");
  winsize window{};
  // Where the size cannot be read, columns and rows keep their 0.
  if (output.isTerminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0) {
    output.size = {window.ws_col, window.ws_row};
  }
  return output;
}

namespace {

Account accountOf(uid_t id) {
  std::vector<char> buffer(16 * 1024);
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r returns 0 for an id without an entry too and leaves `found` null, so both are
  // tested. The name lies in `buffer` and is copied before that goes.
  const bool named = ::getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr;
  return {named ? std::string(found->pw_name) : "uid " + std::to_string(id), id == 0};
}

}  // namespace

Account effectiveAccount() { return accountOf(::geteuid()); }

bool ownerOf(const std::string& path, Account& owner) {
  struct stat entry;
  // lstat looks at a symbolic link itself. An empty path, which splitPath() gives as the directory
  // of a bare name, stands for the current directory.
  if (::lstat(path.empty() ? "." : path.c_str(), &entry) != 0) return false;
  owner = accountOf(entry.st_uid);
  return true;
}

std::string_view manualReference() { return "man talvenmark-stats"; }

}  // namespace talvenmark
