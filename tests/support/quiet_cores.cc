// Loaded into the program under test (LD_PRELOAD), it makes every thread of
// the program see that it never waited for a core, so that the program reads
// ahead on helpers whatever else the machine is doing, and counts the reads
// at an offset that threads other than the first make: the blocks the
// helpers read. At the end the count goes into the file that
// TALVENMARK_HELPER_READS names.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> helperReads = 0;

// A descriptor whose text says that the thread has run and waited for
// nothing: never long enough to tell.
int quietCoreTime() {
  const int fd = static_cast<int>(::syscall(SYS_memfd_create, "schedstat", 0));
  if (fd >= 0 && ::write(fd, "0 0 0\n", 6) != 6) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool isCoreTime(const char* path) { return path != nullptr && std::strcmp(path, "/proc/thread-self/schedstat") == 0; }

template <typename Open>
int openedOrQuiet(const char* name, const char* path, int flags, va_list rest) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = static_cast<mode_t>(va_arg(rest, int));
  if (isCoreTime(path)) return quietCoreTime();
  return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name))(path, flags, mode);
}

using OpenCall = int (*)(const char*, int, ...);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);

ssize_t counted(const char* name, int fd, void* bytes, size_t size, off_t offset) {
  if (::syscall(SYS_gettid) != ::getpid()) helperReads.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<PreadCall>(::dlsym(RTLD_NEXT, name))(fd, bytes, size, offset);
}

__attribute__((destructor)) void writeCount() {
  const char* path = std::getenv("TALVENMARK_HELPER_READS");
  if (path == nullptr) return;
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%ld\n", helperReads.load());
    std::fclose(file);
  }
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = openedOrQuiet<OpenCall>("open", path, flags, rest);
  va_end(rest);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = openedOrQuiet<OpenCall>("open64", path, flags, rest);
  va_end(rest);
  return fd;
}

ssize_t pread(int fd, void* bytes, size_t size, off_t offset) { return counted("pread", fd, bytes, size, offset); }
ssize_t pread64(int fd, void* bytes, size_t size, off_t offset) { return counted("pread64", fd, bytes, size, offset); }
}
