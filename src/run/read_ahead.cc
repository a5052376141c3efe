#include "run/read_ahead.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "run/line_marks.h"
#include "run/quiet_thread.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace talvenmark {

namespace {

#ifdef _WIN32

ssize_t readAt(int fd, char* bytes, std::size_t size, off_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (ReadFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), bytes, static_cast<DWORD>(size), &got, &at)) return got;
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  errno = EIO;
  return -1;
}

#else

ssize_t readAt(int fd, char* bytes, std::size_t size, off_t offset) { return ::pread(fd, bytes, size, offset); }

#endif

}  // namespace

int ReadAhead::helpersForThisMachine() {
#ifdef _WIN32
  return 0;  // not measured there
#else
  // Measured on a full run of a million users: two helpers keep the reader
  // waiting a fifth of the time, three hardly at all, and a fourth gains
  // nothing more. The reader keeps a core of its own.
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores >= 4) return 3;
  return cores >= 2 ? static_cast<int>(cores) - 1 : 0;
#endif
}

namespace {

// A slot: its block with room to mark the last word, then its marks.
constexpr std::size_t slotBytes = ReadAhead::blockSize + 64;
constexpr std::size_t slotSize = slotBytes + lineMarkRoom(ReadAhead::blockSize) * sizeof(std::uint32_t);
static_assert(slotBytes % alignof(std::uint32_t) == 0);

// Two slots a helper: one it fills while the reader is on the other.
std::size_t slotCount(int helpers) { return static_cast<std::size_t>(2 * helpers); }

}  // namespace

#ifdef _WIN32
ReadAhead::SlotMemory::SlotMemory(std::size_t size) : bytes_(new char[size]()), size_(size) {}
ReadAhead::SlotMemory::~SlotMemory() { delete[] bytes_; }
#else
ReadAhead::SlotMemory::SlotMemory(std::size_t size) : size_(size) {
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
  bytes_ = static_cast<char*>(pages);
}
ReadAhead::SlotMemory::~SlotMemory() { ::munmap(bytes_, size_); }
#endif

ReadAhead::ReadAhead(int fd, int helpers)
    : fd_(fd),
      helperCount_(helpers),
      memory_(slotCount(helpers) * slotSize),
      slots_(slotCount(helpers)),
      slotFreed_(std::make_unique<std::condition_variable[]>(static_cast<std::size_t>(helpers))) {
  // The bytes are set from the start, zero, since the mark sweep reads the
  // byte after a block.
  char* at = memory_.bytes();
  for (Slot& slot : slots_) {
    slot.bytes = at;
    slot.marks = reinterpret_cast<std::uint32_t*>(at + slotBytes);
    at += slotSize;
  }
  try {
    for (int helper = 0; helper < helpers; ++helper) {
      helpers_.push_back(startQuietThread([this, helper] { readBlocks(helper); }));
    }
  } catch (...) {
    stopHelpers();
    throw;
  }
}

ReadAhead::~ReadAhead() { stopHelpers(); }

void ReadAhead::stopHelpers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  for (int helper = 0; helper < helperCount_; ++helper) slotFreed_[helper].notify_all();
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

void ReadAhead::readBlocks(int helper) {
  const std::int64_t ring = static_cast<std::int64_t>(slots_.size());
  for (std::int64_t block = helper;; block += helperCount_) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      slotFreed_[helper].wait(lock, [&] { return stopping_ || block < released_ + ring; });
      if (stopping_) return;
    }
    Slot& slot = slots_[static_cast<std::size_t>(block % ring)];
    std::size_t size = 0;
    int error = 0;
    const off_t offset = static_cast<off_t>(block) * static_cast<off_t>(blockSize);
    while (size < blockSize) {
      const ssize_t got = readAt(fd_, slot.bytes + size, blockSize - size, offset + static_cast<off_t>(size));
      if (got > 0) {
        size += static_cast<std::size_t>(got);
      } else if (got == 0) {
        break;
      } else if (errno != EINTR) {
        error = errno;
        break;
      }
    }
    if (error == 0 && size > 0) {
      markLineStops(slot.bytes, size, slot.marks);
      slot.firstTrap = firstTrapMark(slot.marks);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot.block = block;
      slot.size = size;
      slot.error = error;
    }
    blockRead_.notify_all();
    if (error != 0 || size < blockSize) return;
  }
}

ReadAhead::Block ReadAhead::nextBlock() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (ended_) return {};
  if (holding_) {
    // The slot is the next one of the helper that read the block, since
    // each has as many slots.
    slotFreed_[released_ % helperCount_].notify_one();
    ++released_;
    holding_ = false;
  }
  const Slot& slot = slots_[static_cast<std::size_t>(next_ % static_cast<std::int64_t>(slots_.size()))];
  blockRead_.wait(lock, [&] { return slot.block == next_; });
  ++next_;
  holding_ = true;
  if (slot.error != 0 || slot.size < blockSize) ended_ = true;
  if (slot.error != 0) return {nullptr, 0, nullptr, nullptr, slot.error};
  return {slot.bytes, slot.size, slot.marks, slot.firstTrap, 0};
}

}  // namespace talvenmark
