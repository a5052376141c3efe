#include "base/thread_core_time.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/descriptor.h"
#include "base/system_file.h"

namespace talvenmark {

ThreadCoreTime coreTimeOfThisThread() {
  // The thread's own file, opened once: the name leads to the thread that
  // opens it, and every read after that reads the same thread's figures.
  thread_local const Descriptor figures(::open("/proc/thread-self/schedstat", O_RDONLY | systemFileFlags));
  ThreadCoreTime time;
  if (!figures.valid()) return time;
  char text[96];
  const ssize_t got = ::pread(figures.get(), text, sizeof text - 1, 0);
  if (got <= 0) return time;
  text[got] = 0;
  long long ran = 0;
  long long waited = 0;
  if (std::sscanf(text, "%lld %lld", &ran, &waited) == 2) {
    time.ran = ran;
    time.waited = waited;
  }
  return time;
}

}  // namespace talvenmark
