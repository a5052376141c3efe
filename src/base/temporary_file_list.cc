#include "base/temporary_file_list.h"

#include <atomic>
#include <cstring>

#include "base/directory.h"
#include "base/signals_held.h"

namespace talvenmark {

namespace {

// More than a run ever has at once: two bulletins, each with the old one it
// keeps while the pair is renamed.
constexpr int slotCount = 16;
// A longer name cannot be opened (PATH_MAX), so no such file can be there.
constexpr std::size_t longestSpelling = 4095;

enum SlotState : int { freeSlot, takenSlot, listedSlot };

struct Slot {
  std::atomic<int> state{freeSlot};
  int directory = -1;
  char spelling[longestSpelling + 1];
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[slotCount];

}  // namespace

Descriptor ListedTemporaryFile::createListed(const Directory& directory, std::string& pattern) {
  const SignalsHeld held(/*faults=*/true);
  Descriptor fd = directory.createUnique(pattern);
  if (fd.valid()) list(directory, pattern);
  return fd;
}

void ListedTemporaryFile::list(const Directory& directory, const std::string& name) {
  unlist();
  const std::string spelling = directory.spelling(name);
  if (spelling.size() > longestSpelling) return;
  for (int slot = 0; slot < slotCount; ++slot) {
    int expected = freeSlot;
    if (!slots[slot].state.compare_exchange_strong(expected, takenSlot)) continue;
    slots[slot].directory = directory.descriptor();
    std::memcpy(slots[slot].spelling, spelling.c_str(), spelling.size() + 1);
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
    if (slot.state.load(std::memory_order_acquire) == listedSlot) removeEntryAtOnce(slot.directory, slot.spelling);
  }
}

}  // namespace talvenmark
