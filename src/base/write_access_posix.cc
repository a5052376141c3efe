#include "base/write_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/path_name.h"

namespace talvenmark {

namespace {

// Asked with the effective ids, which the open itself is judged by.
int accessError(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

int writeAccessError(const std::string& path) {
  // A lookup of the name itself also says whether it is too long.
  const int standing = accessError(path, F_OK);
  if (standing == 0) return accessError(path, W_OK);
  if (standing != ENOENT) return standing;
  const std::string directory = path.substr(0, nameStart(path));
  return accessError(directory.empty() ? "." : directory, W_OK | X_OK);
}

}  // namespace talvenmark
