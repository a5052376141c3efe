#include "base/write_access.h"

#include <io.h>

#include <cerrno>

#include "base/path_name.h"

namespace talvenmark {

namespace {

int accessError(const std::string& path, int mode) { return ::_access(path.c_str(), mode) == 0 ? 0 : errno; }

}  // namespace

// Windows keeps no write bit on a directory: a file is read-only, or a
// directory is not there.
int writeAccessError(const std::string& path) {
  constexpr int exists = 0, writable = 2;
  const int standing = accessError(path, exists);
  if (standing == 0) return accessError(path, writable);
  if (standing != ENOENT) return standing;
  const std::string directory = path.substr(0, nameStart(path));
  return accessError(directory.empty() ? "." : directory, exists);
}

}  // namespace talvenmark
