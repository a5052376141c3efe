#pragma once

#include <unistd.h>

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

}  // namespace talvenmark
