#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/thread_core_time.h"

namespace talvenmark {

class PageMemory;
class ThreadPool;

// How a file is read ahead, on the threads of a pool, and the memory it is
// read into, for one file at a time. A run reads the user base once for
// every section: the pool keeps its threads from one file to the next, and
// this keeps the pages they read into, which need not be found again by
// every file after the first.
class ReadAheadHelpers {
 public:
  // The helpers a file is best read with on `cores` cores: the reader keeps
  // a core of its own and every other core has a helper, also the one core
  // spare of two, up to nine: each helper holds a block of its own in
  // memory, and more than nine would take the run past 7 MiB for little time
  // (bench/full_run.sh). 0 where no core is to spare.
  static int helpersFor(int cores);
  // The helpers for the cores this process may run on.
  static int forThisMachine();
  // The blocks a file is read in, ahead or by its reader alone. Smaller
  // blocks would let more helpers stay within 7 MiB, but hand over so
  // often that the run takes longer (docs/PERFORMANCE.md).
  static constexpr std::size_t blockSize = 256 * 1024;
  // Starting helpers pays only on a file of a few blocks.
  static constexpr std::size_t defaultSmallestFile = 4 * blockSize;
  // Fewer helpers than this do better by only reading and marking, the
  // reader's thread working the records beside them (bench/full_run.sh).
  static constexpr int defaultFewestToWork = 3;

  // A file whose threads, the reader and its helpers, waited for a core
  // more than a quarter of the time they were ready to run, as where every
  // core is busy with other work, makes the next file be read without
  // helpers: each hand-over between two threads then waits until the other
  // work lets go of a core, and a file takes as long with them as without,
  // at twice the CPU (bench/full_run.sh). A file that took less than this of
  // its threads' time says nothing either way.
  static constexpr std::int64_t shortestTelling = 1'000'000;  // ns

  // Every thread of `threads` a helper, none where it has none or where
  // reads of one file do not run side by side; `threads` must outlive this. A file is read ahead only from
  // `smallestFile` bytes on, and the helpers work its lines as well as read them where they are at least
  // `fewestToWork`. `coreTime` tells how long the calling thread has run and waited for a core.
  explicit ReadAheadHelpers(ThreadPool& threads, std::size_t smallestFile = defaultSmallestFile,
                            int fewestToWork = defaultFewestToWork,
                            ThreadCoreTime (*coreTime)() = coreTimeOfThisThread);
  ~ReadAheadHelpers();
  ReadAheadHelpers(const ReadAheadHelpers&) = delete;
  ReadAheadHelpers& operator=(const ReadAheadHelpers&) = delete;

  // The helpers the next file is read ahead with: none while the cores are
  // busy with other work.
  int count() const { return resting_ ? 0 : count_; }
  std::size_t smallestFile() const { return smallestFile_; }
  bool work() const { return count() >= fewestToWork_; }

  // On the reading thread, as a file of smallestFile() bytes or more starts
  // and after it has ended, read ahead or not, its helpers done: the time
  // its threads ran and waited for a core decides whether the next file is
  // read ahead. A file read alone tells whether the cores are free again.
  void startFile();
  void endFile();

  // Runs `job` once on every helper, each given its number from 0, side by
  // side; a std::system_error where the threads cannot be started.
  void start(std::function<void(int)> job);
  // Waits until every helper has ended the job started last.
  void wait();

  // `size` bytes kept for the files read ahead, set to zero when first
  // given; the same memory for every file while the size stays the same.
  // A std::system_error where there is none to be had.
  char* memory(std::size_t size);

  // The blocks the reader has read itself, since this was made: rather than
  // wait for a helper that had not begun on them, or beside a helper still
  // on the block before.
  std::size_t blocksReadByReader() const { return blocksReadByReader_; }
  // On the reading thread: one more of them.
  void countBlockReadByReader() { ++blocksReadByReader_; }

 private:
  ThreadPool& threads_;
  int count_;
  std::size_t smallestFile_;
  int fewestToWork_;
  ThreadCoreTime (*coreTime_)();
  std::function<void(int)> job_;
  std::unique_ptr<PageMemory> memory_;
  std::size_t blocksReadByReader_ = 0;
  // The reader's time as the file started, the helpers' for the file.
  bool watching_ = false;
  bool resting_ = false;
  ThreadCoreTime readerAtStart_;
  std::atomic<std::int64_t> helpersRan_ = 0;
  std::atomic<std::int64_t> helpersWaited_ = 0;
};

}  // namespace talvenmark
