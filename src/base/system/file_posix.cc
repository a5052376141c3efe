/*
 * Implements the descriptor calls with POSIX ones; readAt() uses pread, which leaves the
 * descriptor's own offset alone, so threads can share one descriptor.
 */
#include "base/system/file.h"

#include <unistd.h>

#include <cerrno>

namespace talvenmark {

const int systemFileFlags = O_CLOEXEC;

int syncToDisk(int fd) { return ::fsync(fd); }

std::size_t readAt(int fd, char* bytes, std::size_t size, std::int64_t offset, int& error) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // An interrupted read (EINTR) skips this and is tried again.
      error = errno;
      break;
    }
  }
  return done;
}

bool readsAtRunSideBySide() { return true; }

}  // namespace talvenmark
