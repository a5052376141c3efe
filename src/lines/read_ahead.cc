#include "lines/read_ahead.h"

#include <algorithm>

#include "base/read_at.h"
#include "lines/line_marks.h"
#include "lines/read_ahead_helpers.h"

namespace talvenmark {

namespace {

// A slot: its block with room to mark the last word, then its marks, as
// many as a block of plain lines has and more: the memory of a slot should
// not depend on the bytes, and a block dense with stops (a file of nothing
// but line ends or NULs) is marked in part, the rest by the reader.
constexpr std::size_t slotBytes = ReadAhead::blockSize + 64;
constexpr std::size_t slotMarkRoom = lineMarkRoom(ReadAhead::blockSize / 16);
constexpr std::size_t slotSize = slotBytes + slotMarkRoom * sizeof(std::uint32_t);
static_assert(slotBytes % alignof(std::uint32_t) == 0);

// A slot for each helper to fill, one for the reader, and two more for the
// blocks of helpers that are ahead of their turn. The reader takes blocks
// unevenly, a worked block at once and one whose records it reads itself
// slowly, and so do the helpers, so room to run ahead keeps a helper from
// waiting for a slot while the reader then waits for the helper; more room
// would take the run past its few megabytes.
std::size_t slotCount(int helpers) { return static_cast<std::size_t>(helpers + 3); }

}  // namespace

ReadAhead::ReadAhead(ReadAheadHelpers& helpers, int fd, LineGroupWork* work, std::size_t longestLine)
    : helpers_(helpers),
      fd_(fd),
      helperCount_(helpers.count()),
      work_(work),
      longestLine_(longestLine),
      slots_(slotCount(helperCount_)),
      slotFreed_(std::make_unique<Condition[]>(static_cast<std::size_t>(helperCount_))),
      lineCountPassed_(std::make_unique<Condition[]>(static_cast<std::size_t>(helperCount_))) {
  // The mark sweep reads the byte after a block: the memory is set from the
  // start, to zero, and after that holds bytes of a file.
  char* at = helpers.memory(slots_.size() * slotSize);
  for (RingSlot& slot : slots_) {
    slot.bytes = at;
    slot.marks = reinterpret_cast<std::uint32_t*>(at + slotBytes);
    at += slotSize;
  }
  if (work_ != nullptr) work_->prepareSlots(slots_.size());
  helpers.start([this](int helper) { readBlocks(helper); });
  started_ = true;
}

ReadAhead::~ReadAhead() { stopHelpers(); }

void ReadAhead::stopHelpers() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  for (int helper = 0; helper < helperCount_; ++helper) {
    slotFreed_[helper].notifyAll();
    lineCountPassed_[helper].notifyAll();
  }
  if (started_) helpers_.wait();
}

void ReadAhead::readBlocks(int helper) {
  const std::int64_t ring = static_cast<std::int64_t>(slots_.size());
  for (std::int64_t block = helper;; block += helperCount_) {
    {
      MutexLock lock(mutex_);
      while (!stopping_ && block >= released_ + ring) slotFreed_[helper].wait(mutex_);
      if (stopping_) return;
    }
    RingSlot& slot = slots_[static_cast<std::size_t>(block % ring)];
    // The reader took the block itself, as it would not wait for it.
    if (!claim(slot, block)) continue;
    readBlock(slot, block);
    if (work_ != nullptr) {
      const std::int64_t linesBefore = passLineCount(block, slot);
      if (linesBefore >= 0) workGroups(static_cast<std::size_t>(block % ring), linesBefore);
    }
    {
      MutexLock lock(mutex_);
      slot.block.store(block, std::memory_order_release);
    }
    blockRead_.notifyOne();
    if (slot.error != 0 || slot.size < blockSize) return;
  }
}

bool ReadAhead::claim(RingSlot& slot, std::int64_t block) {
  std::int64_t claimed = slot.claimed.load(std::memory_order_relaxed);
  while (claimed < block && !slot.claimed.compare_exchange_weak(claimed, block, std::memory_order_acq_rel)) {
  }
  return claimed < block;
}

void ReadAhead::readBlock(RingSlot& slot, std::int64_t block) {
  int error = 0;
  const std::size_t size = readAt(fd_, slot.bytes, blockSize, block * static_cast<std::int64_t>(blockSize), error);
  if (error == 0 && size > 0) {
    slot.marked = markLineStops(slot.bytes, size, slot.marks, slotMarkRoom);
    slot.firstTrap = firstTrapMark(slot.marks);
  }
  slot.size = size;
  slot.error = error;
  slot.groups = 0;
}

ReadAhead::Block ReadAhead::nextBlock() {
  MutexLock lock(mutex_);
  if (ended_) return {};
  if (holding_) {
    // The slot is for the block as many blocks on as there are slots, and
    // only its helper waits for it.
    slotFreed_[(released_ + static_cast<std::int64_t>(slots_.size())) % helperCount_].notifyOne();
    ++released_;
    holding_ = false;
  }
  RingSlot& slot = slots_[static_cast<std::size_t>(next_ % static_cast<std::int64_t>(slots_.size()))];
  const std::int64_t wanted = next_;
  lock.unlock();
  if (!readerSpins_.spin([&] { return slot.block.load(std::memory_order_acquire) == wanted; }) && claim(slot, wanted)) {
    // Its helper has not started on it: the reader reads it rather than
    // wait, as on a machine whose cores are busy with other work, and
    // passes the line count on, but works no groups of it.
    readBlock(slot, wanted);
    helpers_.countBlockReadByReader();
    if (work_ != nullptr) passLineCount(wanted, slot);
    slot.block.store(wanted, std::memory_order_release);
  }
  lock.lock();
  while (slot.block != next_) blockRead_.wait(mutex_);
  ++next_;
  holding_ = true;
  if (slot.error != 0 || slot.size < blockSize) ended_ = true;
  if (slot.error != 0) return {nullptr, 0, 0, nullptr, nullptr, slot.error};
  Block block{slot.bytes, slot.size, slot.marked, slot.marks, slot.firstTrap, 0};
  block.groupMarks = slot.groupMarks;
  block.groups = slot.groups;
  block.slot = static_cast<std::size_t>((next_ - 1) % static_cast<std::int64_t>(slots_.size()));
  return block;
}

namespace {

// The line ends of a marked block of `size` bytes, or -1 where a stop may be
// anything else. A count that comes out wrong is harmless: the reader takes
// worked groups only where its own reading stands at the start of a group at
// the first line of theirs, and the lines between plain line ends are the
// same whatever their numbers.
std::int64_t plainLineEnds(const char* bytes, std::size_t size, const std::uint32_t* marks,
                           const std::uint32_t* firstTrap) {
  const std::int64_t plain = firstTrap - marks;
  const std::size_t at = *firstTrap & lineOffsetMask;
  if (at == size) return plain;
  // A CR at the very end is trapped for the LF that may follow in the next
  // block; it ends a line all the same, but for the rare CR after an LF.
  if (at + 1 == size && bytes[at] == '\r' && (firstTrap[1] & lineOffsetMask) == size) return plain + 1;
  return -1;
}

// The length of the line between the plain line end `end[0]` and the next.
std::size_t lineLength(const std::uint32_t* end) { return (end[1] & lineOffsetMask) - lineStartAfter(end[0]); }

}  // namespace

std::int64_t ReadAhead::passLineCount(std::int64_t block, const RingSlot& slot) {
  std::int64_t linesBefore;
  helperSpins_.spin([&] { return countedBlock_.load(std::memory_order_acquire) == block; });
  {
    MutexLock lock(mutex_);
    while (!stopping_ && countedBlock_ != block) lineCountPassed_[block % helperCount_].wait(mutex_);
    if (stopping_) return -1;
    linesBefore = linesBefore_;
    const bool marked = slot.error == 0 && slot.size > 0;
    const std::int64_t ends =
        linesBefore >= 0 && marked ? plainLineEnds(slot.bytes, slot.size, slot.marks, slot.firstTrap) : -1;
    linesBefore_ = ends >= 0 ? linesBefore + ends : -1;
    countedBlock_.store(block + 1, std::memory_order_release);
  }
  // Only the helper of the next block waits for it.
  lineCountPassed_[(block + 1) % helperCount_].notifyOne();
  return linesBefore;
}

void ReadAhead::workGroups(std::size_t slotIndex, std::int64_t linesBefore) {
  RingSlot& slot = slots_[slotIndex];
  if (slot.error != 0 || slot.size == 0) return;
  // Line j of the block (from 0) is line linesBefore + j of the file and
  // ends at marks[j]; the lines up to the first trap end plainly. A group
  // starts at a multiple of its size, after the first line of the block,
  // which may have started in the block before.
  const auto groupLines = static_cast<std::int64_t>(work_->groupLines());
  const std::int64_t plain = slot.firstTrap - slot.marks;
  const std::int64_t first = (linesBefore + groupLines) / groupLines * groupLines - linesBefore;
  if (plain - first < groupLines) return;
  // The marks a slot has room for bound the groups of a block, and so the
  // size of its result.
  std::size_t groups = static_cast<std::size_t>((plain - first) / groupLines);
  const std::uint32_t* groupMarks = slot.marks + first - 1;
  // A line too long is left to the reader, which fails there. No line of a
  // run of lines is longer than the run, so the lines are looked at one by
  // one only in a run of 16 that is too long as a whole.
  const std::size_t lines = groups * static_cast<std::size_t>(groupLines);
  for (std::size_t run = 0; run < lines; run += 16) {
    const std::size_t runEnd = std::min(run + 16, lines);
    if ((groupMarks[runEnd] & lineOffsetMask) - (groupMarks[run] & lineOffsetMask) <= longestLine_) continue;
    std::size_t line = run;
    while (line < runEnd && lineLength(groupMarks + line) <= longestLine_) ++line;
    if (line < runEnd) {
      groups = line / static_cast<std::size_t>(groupLines);
      break;
    }
  }
  if (groups == 0) return;
  // Groups whose work failed are read by the reader itself.
  if (!work_->workGroups(LineGroups(slot.bytes, groupMarks, work_->groupLines(), groups), slotIndex)) return;
  slot.groupMarks = groupMarks;
  slot.groups = groups;
}

}  // namespace talvenmark
