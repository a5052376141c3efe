/*
 * Maps private anonymous pages in the constructor and unmaps the same range in the destructor.
 */
#include "base/system/page_memory.h"

#include <sys/mman.h>

#include <cerrno>
#include <system_error>

namespace talvenmark {

PageMemory::PageMemory(std::size_t size) : size_(size) {
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, not as null.
  if (pages == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
  bytes_ = static_cast<char*>(pages);
}

PageMemory::~PageMemory() { ::munmap(bytes_, size_); }

}  // namespace talvenmark
