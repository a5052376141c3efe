/*
 * Counts the cores open to the process, reads their idle time from /proc/stat and holds one thread
 * at a time on a chosen core. holdThisThreadOn() keeps the earlier affinity mask in
 * coresBeforeHold, which theseCores() reads while `holding` is set and letThisThreadGo() puts
 * back. Outside Linux the idle and hold calls answer that the system cannot say or do it.
 */
#include "base/system/processor_cores.h"

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <thread>

#include "base/system/file.h"

namespace talvenmark {

int processorCores() {
#ifdef __linux__
  cpu_set_t cores;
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
  // The held thread's own mask has shrunk to one core, so the saved one answers for the process.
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
  // strstr below stops at this terminator; the read left one byte free for it.
  text[got] = '\0';
  const char* const end = text + got;
  for (const char* line = text; (line = std::strstr(line, "\ncpu")) != nullptr;) {
    line += 4;
    int core = -1;
    const auto number = std::from_chars(line, end, core);
    // Passes over cores the process may not use; the range is checked first, so that CPU_ISSET
    // looks only inside the set.
    if (number.ec != std::errc() || core < 0 || core >= CPU_SETSIZE || !CPU_ISSET(core, &cores)) continue;
    const char* at = number.ptr;
    std::int64_t field[5] = {};
    for (std::int64_t& value : field) {
      while (at < end && *at == ' ') ++at;
      const auto read = std::from_chars(at, end, value);
      // Fields the line does not have stay 0 and add nothing to the sum.
      if (read.ec != std::errc()) break;
      at = read.ptr;
    }
    idle.cores.push_back(core);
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
  if (!holding && ::sched_getaffinity(0, sizeof coresBeforeHold, &coresBeforeHold) != 0) return false;
  if (!CPU_ISSET(core, &coresBeforeHold)) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) return false;
  // Set only once the system has agreed, so a first hold that fails leaves nothing to undo.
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

}  // namespace talvenmark
