#include "base/temporary_file_list.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/signals_held.h"
#include "base/system_file.h"

namespace talvenmark {

namespace {

// More than a run ever has at once: two bulletins, each with the old one it
// keeps while the pair is renamed.
constexpr int slotCount = 16;
// A longer name cannot be opened (PATH_MAX), so no such file can be there.
constexpr std::size_t longestPath = 4095;

enum SlotState : int { freeSlot, takenSlot, listedSlot };

struct Slot {
  std::atomic<int> state{freeSlot};
  char path[longestPath + 1];
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[slotCount];

}  // namespace

int ListedTemporaryFile::createListed(std::string& pattern) {
  const SignalsHeld held(/*faults=*/true);
  int fd = createUniqueFile(pattern);
  int error = errno;
  if (fd >= 0) list(pattern);
  errno = error;
  return fd;
}

void ListedTemporaryFile::list(const std::string& path) {
  unlist();
  if (path.size() > longestPath) return;
  for (int slot = 0; slot < slotCount; ++slot) {
    int expected = freeSlot;
    if (!slots[slot].state.compare_exchange_strong(expected, takenSlot)) continue;
    std::memcpy(slots[slot].path, path.c_str(), path.size() + 1);
    slots[slot].state.store(listedSlot, std::memory_order_release);
    slot_ = slot;
    return;
  }
}

void ListedTemporaryFile::unlist() {
  if (slot_ < 0) return;
  slots[slot_].state.store(freeSlot, std::memory_order_release);
  slot_ = -1;
}

void removeListedTemporaryFiles() {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == listedSlot) ::unlink(slot.path);
  }
}

}  // namespace talvenmark
