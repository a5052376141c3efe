#pragma once

#include <cstddef>

namespace talvenmark {

// Memory of whole pages straight from the system, set to zero, and given
// back to it when this goes: only the pages touched count towards the
// process's memory.
class PageMemory {
 public:
  // `size` bytes; a std::system_error where there are none to be had.
  explicit PageMemory(std::size_t size);
  ~PageMemory();
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;

  char* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  char* bytes_;
  std::size_t size_;
};

}  // namespace talvenmark
