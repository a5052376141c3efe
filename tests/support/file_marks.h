#pragma once

// POSIX only: the marks chattr sets on a file.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace talvenmark::support {

// Sets (or clears) the file system's mark `flag` (FS_IMMUTABLE_FL,
// FS_APPEND_FL) on the file or directory `path`, as chattr does; false
// where the process may not or the file system keeps no such marks.
inline bool markFile(const std::string& path, int flag, bool set = true) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = set ? flags | flag : flags & ~flag;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) ::close(fd);
  return done;
}

// Whether files may be marked here: the process may, and the file system of
// the temporary directories keeps the marks.
inline bool fileMarksAreKept() {
  TempDir dir;
  writeFile(dir.file("marked"), "");
  return markFile(dir.file("marked"), FS_IMMUTABLE_FL) && markFile(dir.file("marked"), FS_IMMUTABLE_FL, false);
}

}  // namespace talvenmark::support
