#include "base/system/file.h"

#include <cerrno>

namespace talvenmark {

const int systemFileFlags = O_BINARY | O_NOINHERIT;

int syncToDisk(int fd) { return ::_commit(fd); }

// A file opened the plain way takes one read at a time there, so reading it
// ahead on helpers only adds their cost: nothing reads at an offset.
std::size_t readAt(int, char*, std::size_t, std::int64_t, int& error) {
  error = ENOSYS;
  return 0;
}

bool readsAtRunSideBySide() { return false; }

}  // namespace talvenmark
