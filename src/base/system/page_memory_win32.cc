/*
 * Reserves and commits the pages in one VirtualAlloc call and releases them with the object.
 */
#include "base/system/page_memory.h"

#include <windows.h>

#include <system_error>

namespace talvenmark {

PageMemory::PageMemory(std::size_t size) : size_(size) {
  void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (pages == nullptr) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "VirtualAlloc");
  }
  bytes_ = static_cast<char*>(pages);
}

// MEM_RELEASE demands a size of 0 and frees the whole reservation.
PageMemory::~PageMemory() { VirtualFree(bytes_, 0, MEM_RELEASE); }

}  // namespace talvenmark
