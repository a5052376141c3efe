#pragma once

// A file and its descriptor: the calls on file descriptors that each system
// spells its own way, so that the code that reads and writes files reads the
// same on both. open() and close() themselves, which the flags go with, come
// with this header.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace talvenmark {

// An open file descriptor, closed when it goes; -1 holds none.
// - Moving it hands the descriptor on; the one moved from holds none.
// - close() says whether the system closed it (errno set where not), for a
//   file whose last write the close may still fail.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = other.release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // The descriptor is the caller's from here on.
  int release() { return std::exchange(fd_, -1); }
  // Closes it now; true where there was none. It holds none afterwards,
  // whatever the system said.
  bool close() {
    if (fd_ < 0) return true;
    return ::close(std::exchange(fd_, -1)) == 0;
  }

 private:
  int fd_;
};

// Added to the flags of every open():
// - POSIX: O_CLOEXEC, so no program the run starts inherits the file.
// - Windows: O_BINARY | O_NOINHERIT. Binary, because the program writes its
//   own CR LF and reads Ctrl-Z itself: a C runtime in text mode would add a
//   CR before every LF and stop reading at the first Ctrl-Z.
extern const int systemFileFlags;

// Forces what was written to `fd` to the disk (fsync, Windows _commit).
// Gives: 0; -1 with errno set.
int syncToDisk(int fd);

// Reads the file open at `fd` from `offset` into the `size` bytes at
// `bytes`, as far as the file goes, and returns how many it read. Other
// threads may read the same descriptor at other offsets meanwhile; where a
// reading thread leaves the descriptor's own offset is not said.
// Where a read fails, `error` is set to its errno and the bytes read before
// it are counted; `error` is left alone otherwise.
std::size_t readAt(int fd, char* bytes, std::size_t size, std::int64_t offset, int& error);

// Whether reads of one file on several threads run side by side; where
// they do not, readAt fails at once with ENOSYS.
bool readsAtRunSideBySide();

}  // namespace talvenmark
