#include "base/system/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/system/file.h"

namespace talvenmark {

bool openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open.
    Descriptor opened(::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY));
    if (opened.get() == fd) {
      opened.release();  // standard input, output or error from here on
      continue;
    }
    if (opened.valid()) errno = EBADF;
    return false;
  }
  return true;
}

}  // namespace talvenmark
