#include "base/system/thread.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <system_error>

#include "base/system/file.h"

namespace talvenmark {

ThreadCoreTime coreTimeOfThisThread() {
  // Opened for every look: nothing is kept for the thread, which would need
  // a destructor at its end (docs/PERFORMANCE.md, memory).
  const Descriptor figures(::open("/proc/thread-self/schedstat", O_RDONLY | systemFileFlags));
  ThreadCoreTime time;
  if (!figures.valid()) return time;
  // "ran waited timeslices", in decimal.
  char text[96];
  const ssize_t got = ::pread(figures.get(), text, sizeof text, 0);
  if (got <= 0) return time;
  const char* const end = text + got;
  std::int64_t ran = 0;
  std::int64_t waited = 0;
  const auto first = std::from_chars(text, end, ran);
  if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return time;
  if (std::from_chars(first.ptr + 1, end, waited).ec != std::errc()) return time;
  time.ran = ran;
  time.waited = waited;
  return time;
}

long preemptionsOfThisThread() {
#ifdef RUSAGE_THREAD
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_nivcsw;
#endif
  return 0;
}

}  // namespace talvenmark
