#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/mutex.h"
#include "base/thread_annotations.h"
#include "lines/line_group_work.h"
#include "lines/line_stops.h"
#include "lines/read_ahead_helpers.h"
#include "lines/spin_budget.h"

namespace talvenmark {

// Reads the blocks of a regular file on helper threads, ahead of the one
// reader that takes them in file order, and sweeps each for its line stops.
// - Memory stays the same whatever the file: the blocks go round a ring.
// - The reader never waits for a block no helper has begun on: it reads that
//   one itself, and, where helpers only read, the one after a block still
//   being read.
// - Given work on groups of lines, the helpers pass the line count on from
//   block to block by the full line rule and work each block's whole groups.
// - A block shorter than a whole one, or a failed read, ends the file.
class ReadAhead {
 public:
  static constexpr std::size_t blockSize = ReadAheadHelpers::blockSize;

  struct Block {
    char* bytes = nullptr;
    std::size_t size = 0;  // 0 past the end of the file
    // Its stops as markLineStops sets them, and the offset of the first
    // trap (size where there is none).
    LineStops stops;
    std::size_t trap = 0;
    int error = 0;  // the errno of a failed read; nothing else is set then
    // The groups worked for the block, if any: the offsets where the first
    // starts and where the line after the last starts, and the slot whose
    // result they are.
    std::size_t groups = 0;
    std::size_t groupsStart = 0;
    std::size_t groupsEnd = 0;
    std::size_t slot = 0;
  };

  // Sets `helpers` (at least one) reading the file open at `fd`, from its
  // first byte; `fd` stays the caller's and must stay open, and `helpers`
  // must outlive this. With `work`, which must outlive this too, the helpers
  // work the groups whose lines are all at most `longestLine` characters.
  ReadAhead(ReadAheadHelpers& helpers, int fd, LineGroupWork* work = nullptr, std::size_t longestLine = 0);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Gives back the block taken before and takes the next one, waiting until
  // it has been read. After the last block, and after a failed read, the
  // block taken last is kept and an empty one is given.
  Block nextBlock() EXCLUDES(mutex_);
  // Tells the helpers to read no further block, without waiting for those
  // on one to end it, as on busy cores that may take a while; no block may
  // be taken after. They are waited for as this ends.
  void stop() EXCLUDES(mutex_);

 private:
  // A place in the ring: a block's bytes and stops, written by its helper
  // before `block` says it holds that block, and read by the reader after.
  struct RingSlot {
    char* bytes = nullptr;
    LineStops stops;
    std::atomic<std::int64_t> block = -1;    // the block it holds, once read
    std::atomic<std::int64_t> claimed = -1;  // the block whose reading has begun
    std::size_t size = 0;
    int error = 0;
    std::size_t trap = 0;
    // Where the plain lines end, before the first trap and before a CR at
    // the very end, whose LF may be in the next block; the stops before.
    std::size_t plainEnd = 0;
    std::size_t plainStops = 0;
    // Its stops, and its line ends and edge where no edge comes before it.
    std::size_t stopCount = 0;
    std::int64_t lineEnds = -1;
    LineEdge edge;
    std::size_t groups = 0;
    std::size_t groupsStart = 0;
    std::size_t groupsEnd = 0;
  };

  void readBlocks(int helper) EXCLUDES(mutex_);
  // Whether this thread may read `block` into `slot`: no other has begun
  // to. The reader and the block's helper may both ask; one is told yes.
  static bool claim(RingSlot& slot, std::int64_t block);
  // Reads and sweeps `block` into `slot`; works no groups.
  void readBlock(RingSlot& slot, std::int64_t block);
  // On the reader, which has claimed `block`: reads it into `slot`, passes
  // the line count on where helpers work groups, but works none of it, and
  // gives the block as read.
  void readOnReader(RingSlot& slot, std::int64_t block) EXCLUDES(mutex_);
  // Waits until the lines that end before `block` are known, passes on those
  // before the next block, and returns them: -1 where they are not known, or
  // where the block's first lines do not start where its stops say.
  std::int64_t passLineCount(std::int64_t block, const RingSlot& slot) EXCLUDES(mutex_);
  // Works the whole groups of the block in `slot`, which starts after
  // `linesBefore` lines.
  void workGroups(std::size_t slot, std::int64_t linesBefore);

  ReadAheadHelpers& helpers_;
  const int fd_;
  const int helperCount_;
  LineGroupWork* const work_;
  const std::size_t longestLine_;
  std::vector<RingSlot> slots_;
  Mutex mutex_;
  Condition blockRead_;
  // One for each helper: a block given back frees the slot of one helper's
  // next block, and only that helper is woken.
  std::unique_ptr<Condition[]> slotFreed_;
  std::int64_t next_ GUARDED_BY(mutex_) = 0;  // the block the reader takes next
  // Blocks 0 to released_ - 1 are given back: set under mutex_, and spun on
  // without it by a helper before it waits for a slot.
  std::atomic<std::int64_t> released_ = 0;
  bool holding_ GUARDED_BY(mutex_) = false;
  bool ended_ GUARDED_BY(mutex_) = false;
  bool stopping_ GUARDED_BY(mutex_) = false;
  // The line count passed from block to block, with the edge the blocks
  // before leave: countedBlock_ is the next block whose helper may take it;
  // -1 lines once it is not known. One for each helper, as the count goes
  // to one helper at a time.
  std::unique_ptr<Condition[]> lineCountPassed_;
  std::atomic<std::int64_t> countedBlock_ = 0;
  std::int64_t linesBefore_ GUARDED_BY(mutex_) = 0;
  LineEdge edge_ GUARDED_BY(mutex_);
  // How long the reader spins for its next block, and a helper for the
  // line count and for a slot, before they sleep.
  SpinBudget readerSpins_;
  SpinBudget helperSpins_;
  SpinBudget slotSpins_;
};

}  // namespace talvenmark
