#pragma once

#include <cstddef>
#include <functional>
#include <memory>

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
  // Starting helpers pays only on a file of a few blocks.
  static constexpr std::size_t defaultSmallestFile = 4 * 256 * 1024;
  // Fewer helpers than this do better by only reading and marking, the
  // reader's thread working the records beside them (bench/full_run.sh).
  static constexpr int defaultFewestToWork = 3;

  // Every thread of `threads` a helper, none where it has none or where
  // reads of one file do not run side by side; `threads` must outlive this. A file is read ahead only from
  // `smallestFile` bytes on, and the helpers work its lines as well as read them where they are at least
  // `fewestToWork`.
  explicit ReadAheadHelpers(ThreadPool& threads, std::size_t smallestFile = defaultSmallestFile,
                            int fewestToWork = defaultFewestToWork);
  ~ReadAheadHelpers();
  ReadAheadHelpers(const ReadAheadHelpers&) = delete;
  ReadAheadHelpers& operator=(const ReadAheadHelpers&) = delete;

  int count() const { return count_; }
  std::size_t smallestFile() const { return smallestFile_; }
  bool work() const { return count() >= fewestToWork_; }

  // Runs `job` once on every helper, each given its number from 0, side by
  // side; a std::system_error where the threads cannot be started.
  void start(std::function<void(int)> job);
  // Waits until every helper has ended the job started last.
  void wait();

  // `size` bytes kept for the files read ahead, set to zero when first
  // given; the same memory for every file while the size stays the same.
  // A std::system_error where there is none to be had.
  char* memory(std::size_t size);

  // The blocks the reader has read itself rather than wait for a helper
  // that had not begun on them, since this was made.
  std::size_t blocksReadByReader() const { return blocksReadByReader_; }
  // On the reading thread: one more of them.
  void countBlockReadByReader() { ++blocksReadByReader_; }

 private:
  ThreadPool& threads_;
  int count_;
  std::size_t smallestFile_;
  int fewestToWork_;
  std::unique_ptr<PageMemory> memory_;
  std::size_t blocksReadByReader_ = 0;
};

}  // namespace talvenmark
