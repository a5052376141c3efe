#include "base/read_at.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

namespace talvenmark {

std::size_t readAt(int fd, char* bytes, std::size_t size, std::int64_t offset, int& error) {
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  std::size_t done = 0;
  while (done < size) {
    // On a handle opened for plain reading, an offset given with the read
    // is where it reads, and the call returns once it has.
    const auto at = static_cast<std::uint64_t>(offset) + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(file, bytes + done, static_cast<DWORD>(size - done), &got, &where)) {
      if (GetLastError() != ERROR_HANDLE_EOF) error = EIO;
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

// A handle opened for plain reading takes one read at a time.
bool readsAtRunSideBySide() { return false; }

}  // namespace talvenmark
