#include "lines/read_ahead.h"

#include <algorithm>

#include "base/system/file.h"
#include "lines/line_stops.h"
#include "lines/read_ahead_helpers.h"

namespace talvenmark {

namespace {

// A slot: its block with room to fill up the last word of 64 bytes and to
// look at the byte after any line end, then its stops.
constexpr std::size_t slotBytes = ReadAhead::blockSize + 64;
constexpr std::size_t slotSize = slotBytes + lineStopWords(ReadAhead::blockSize) * sizeof(std::uint64_t);
static_assert(slotBytes % alignof(std::uint64_t) == 0);

// The most lines of a block that helpers work in groups.
constexpr std::int64_t mostGroupedLines = ReadAhead::blockSize / 16;

// The slots of the ring. A slot is filled by the same helper every time
// where their number is a multiple of the helpers', so that its bytes and
// stops are still in that helper's cache when it reads its next block into
// it, rather than in another core's: as many slots as helpers, twice as many
// for a few. One or two helpers have three slots more, one of them always
// the reader's and the others room to read ahead while the reader takes
// every record itself. More slots would take the run past 7 MiB.
std::size_t slotCount(int helpers) {
  if (helpers <= 2) return static_cast<std::size_t>(helpers) + 3;
  return static_cast<std::size_t>(helpers <= 4 ? 2 * helpers : helpers);
}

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
  char* at = helpers.memory(slots_.size() * slotSize);
  for (RingSlot& slot : slots_) {
    slot.bytes = at;
    slot.stops.bits = reinterpret_cast<std::uint64_t*>(at + slotBytes);
    at += slotSize;
  }
  if (work_ != nullptr) work_->prepareSlots(slots_.size());
  helpers.start([this](int helper) { readBlocks(helper); });
}

ReadAhead::~ReadAhead() {
  stop();
  helpers_.wait();
}

void ReadAhead::stop() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  for (int helper = 0; helper < helperCount_; ++helper) {
    slotFreed_[helper].notifyAll();
    lineCountPassed_[helper].notifyAll();
  }
}

void ReadAhead::readBlocks(int helper) {
  const std::int64_t ring = static_cast<std::int64_t>(slots_.size());
  int blocksRead = 0;
  for (std::int64_t block = helper;; block += helperCount_) {
    slotSpins_.spin([&] { return block < released_.load(std::memory_order_acquire) + ring; });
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
    // Told before the block is given: once it is, the reader may take it
    // and let go of its slot, and another helper read a later block into it.
    const bool last = slot.error != 0 || slot.size < blockSize;
    {
      MutexLock lock(mutex_);
      slot.block.store(block, std::memory_order_release);
    }
    blockRead_.notifyOne();
    if (blocksRead++ % ReadAheadHelpers::helperLookEvery == 0) helpers_.lookAtHelper(helper);
    if (last) return;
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
    const bool mayTrap = markLineStops(slot.bytes, size, false, slot.stops);
    slot.trap = mayTrap ? firstLineTrap(slot.bytes, size, false, 0) : size;
    slot.plainEnd = plainLinesEnd(slot.bytes, size, slot.trap);
    slot.plainStops = lineStopsBefore(slot.stops.bits, slot.plainEnd);
    slot.stopCount =
        slot.trap == size ? slot.plainStops + (slot.plainEnd < size ? 1 : 0) : lineStopsBefore(slot.stops.bits, size);
    slot.lineEnds = countLineEnds(slot.bytes, size, slot.stops.bits, slot.trap, slot.stopCount, {}, slot.edge);
  }
  slot.size = size;
  slot.error = error;
  slot.groups = 0;
}

ReadAhead::Block ReadAhead::nextBlock() {
  const auto ring = static_cast<std::int64_t>(slots_.size());
  MutexLock lock(mutex_);
  if (ended_) return {};
  if (holding_) {
    // The slot is for the block as many blocks on as there are slots, and
    // only its helper waits for it.
    const std::int64_t released = released_.load(std::memory_order_relaxed);
    slotFreed_[(released + ring) % helperCount_].notifyOne();
    released_.store(released + 1, std::memory_order_release);
    holding_ = false;
  }
  RingSlot& slot = slots_[static_cast<std::size_t>(next_ % ring)];
  const std::int64_t wanted = next_;
  lock.unlock();
  // Helpers that only read and sweep may be slower than the reader, as one
  // helper is on records of long lines: rather than wait for the block its
  // helper is on, the reader reads the one after it itself, where no helper
  // has begun on that one, so that the two share the reading.
  const bool waits = helpers_.readerWaits();
  if (!waits && work_ == nullptr && slot.block.load(std::memory_order_acquire) != wanted &&
      slot.claimed.load(std::memory_order_acquire) == wanted) {
    RingSlot& after = slots_[static_cast<std::size_t>((wanted + 1) % ring)];
    if (claim(after, wanted + 1)) readOnReader(after, wanted + 1);
  }
  // Its helper has not started on it: the reader reads it rather than wait,
  // as on a machine whose cores are busy with other work.
  if (!waits && !readerSpins_.spin([&] { return slot.block.load(std::memory_order_acquire) == wanted; }) &&
      claim(slot, wanted)) {
    readOnReader(slot, wanted);
  }
  lock.lock();
  while (slot.block != next_) blockRead_.wait(mutex_);
  ++next_;
  holding_ = true;
  if (slot.error != 0 || slot.size < blockSize) ended_ = true;
  Block block;
  block.error = slot.error;
  if (slot.error != 0) return block;
  block.bytes = slot.bytes;
  block.size = slot.size;
  block.stops = slot.stops;
  block.trap = slot.trap;
  block.groups = slot.groups;
  block.groupsStart = slot.groupsStart;
  block.groupsEnd = slot.groupsEnd;
  block.slot = static_cast<std::size_t>((next_ - 1) % ring);
  return block;
}

void ReadAhead::readOnReader(RingSlot& slot, std::int64_t block) {
  readBlock(slot, block);
  helpers_.countBlockReadByReader();
  if (work_ != nullptr) passLineCount(block, slot);
  slot.block.store(block, std::memory_order_release);
}

// A count that comes out wrong would be harmless: the reader takes worked
// groups only where its own reading stands at the start of a group at the
// first line of theirs, and the lines between plain line ends are the same
// whatever their numbers.
std::int64_t ReadAhead::passLineCount(std::int64_t block, const RingSlot& slot) {
  std::int64_t linesBefore;
  bool edgeMatters = false;
  helperSpins_.spin([&] { return countedBlock_.load(std::memory_order_acquire) == block; });
  {
    MutexLock lock(mutex_);
    while (!stopping_ && countedBlock_ != block) lineCountPassed_[block % helperCount_].wait(mutex_);
    if (stopping_) return -1;
    linesBefore = linesBefore_;
    std::int64_t ends = -1;
    if (linesBefore >= 0 && slot.error == 0 && slot.size > 0) {
      LineEdge edge = slot.edge;
      ends = slot.lineEnds;
      if (lineEdgeMatters(slot.bytes, slot.size, edge_)) {
        ends = countLineEnds(slot.bytes, slot.size, slot.stops.bits, slot.trap, slot.stopCount, edge_, edge);
        edgeMatters = true;
      }
      edge_ = edge;
    }
    linesBefore_ = ends >= 0 ? linesBefore + ends : -1;
    countedBlock_.store(block + 1, std::memory_order_release);
  }
  // Only the helper of the next block waits for it.
  lineCountPassed_[(block + 1) % helperCount_].notifyOne();
  return edgeMatters ? -1 : linesBefore;
}

void ReadAhead::workGroups(std::size_t slotIndex, std::int64_t linesBefore) {
  RingSlot& slot = slots_[slotIndex];
  if (slot.error != 0 || slot.size == 0) return;
  // Line j of the block (from 0) is line linesBefore + j of the file; the
  // lines before the first trap end plainly, but for one that ends in a CR
  // at the very end, whose LF may start the next block. A group starts at a
  // multiple of its size, after the first line of the block, which may have
  // started in the block before.
  const std::size_t limit = slot.plainEnd;
  const auto groupLines = static_cast<std::int64_t>(work_->groupLines());
  const auto plain = static_cast<std::int64_t>(slot.plainStops);
  const std::int64_t first = (linesBefore + groupLines) / groupLines * groupLines - linesBefore;
  if (plain - first < groupLines) return;
  const std::size_t start =
      readLineGroup(slot.bytes, slot.stops, 0, limit, static_cast<int>(first), 0, nullptr, slot.size);
  if (start == std::string_view::npos) return;
  // A result holds no more records than a block of lines of 16 bytes or
  // more: one of a block dense with line ends would take more memory than
  // all the blocks. The rest is left to the reader, and so is a line too
  // long, where it fails, and the groups after it.
  const std::int64_t groupCount = std::min((plain - first) / groupLines, mostGroupedLines / groupLines);
  LineGroups groups(slot.bytes, slot.stops, start, limit, work_->groupLines(), static_cast<std::size_t>(groupCount),
                    longestLine_);
  // Groups whose work failed are read by the reader itself.
  if (!work_->workGroups(groups, slotIndex) || groups.taken() == 0) return;
  slot.groupsStart = start;
  slot.groupsEnd = groups.end();
  slot.groups = groups.taken();
}

}  // namespace talvenmark
