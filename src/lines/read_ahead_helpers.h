#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/system/process.h"
#include "base/system/thread.h"

namespace talvenmark {

class PageMemory;
class ThreadPool;

// What read-ahead helpers ask the system of its cores: how long the calling
// thread has run and waited for a core, how long the cores stood idle, the
// core the reading thread runs on, keeping it on one and letting it go.
struct ReadAheadCores {
  ThreadCoreTime (*coreTime)() = coreTimeOfThisThread;
  CoresIdle (*idle)() = idleOfTheseCores;
  int (*coreNow)() = coreOfThisThread;
  bool (*hold)(int core) = holdThisThreadOn;
  void (*letGo)() = letThisThreadGo;
};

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

  // Where the reader and its helpers wait for a core more than a quarter of
  // the time they are ready to run, the cores are busy with other work: each
  // hand-over between two threads then waits until that work lets go of a
  // core, and reading ahead takes longer than reading alone, at twice the CPU
  // (docs/PERFORMANCE.md). Less than this of the threads' time tells nothing
  // either way.
  static constexpr std::int64_t shortestTelling = 1'000'000;  // ns
  // The reader looks at the threads' time before the first block of a file
  // after the one it starts with, then before each block twice as far on,
  // up to every lookEveryMost blocks.
  static constexpr std::size_t firstLook = 1;
  static constexpr std::size_t lookEveryMost = 128;
  // A helper adds its time to the file's after its first block and then
  // after every so many: a look costs some microseconds, a block some 20.
  static constexpr int helperLookEvery = 64;
  // Once helpers lost, the files read alone while the other cores stood
  // idle before they are tried again: twice as many after every try that
  // lost too, up to the most.
  static constexpr int firstRest = 2;
  static constexpr int longestRest = 64;
  // A file read alone shows the other cores free where they stood idle this
  // share of the time; less says nothing of whether helpers would win.
  static constexpr double freeCores = 0.9;

  using Cores = ReadAheadCores;
  // Every thread of `threads` a helper, none where it has none or where
  // reads of one file do not run side by side; `threads` must outlive this.
  // A file is read ahead only from `smallestFile` bytes on, and the helpers
  // work its lines as well as read them where they are at least
  // `fewestToWork`. `cores` is what they ask the system of its cores.
  explicit ReadAheadHelpers(ThreadPool& threads, std::size_t smallestFile = defaultSmallestFile,
                            int fewestToWork = defaultFewestToWork, Cores cores = {});
  ~ReadAheadHelpers();
  ReadAheadHelpers(const ReadAheadHelpers&) = delete;
  ReadAheadHelpers& operator=(const ReadAheadHelpers&) = delete;

  // The helpers the next file is read ahead with: none while they rest.
  int count() const { return resting_ && restLeft_ > 0 ? 0 : count_; }
  std::size_t smallestFile() const { return smallestFile_; }
  bool work() const { return count() >= fewestToWork_; }

  // On the reading thread, as a file of smallestFile() bytes or more starts
  // and after it has ended, its helpers done. A file is read ahead unless
  // helpers lost on one before and have rested for fewer files than they
  // are to: only a file read alone while the other cores stood idle, and
  // whose reader did not wait for a core, counts. A reader alone keeps to a
  // core it has to itself, moves to one that stood idle, and where none
  // did, keeps to one it has half of.
  void startFile();
  void endFile();
  // On the reading thread, before block `blocksTaken` (from 0) of a file
  // read ahead: whether to go on with the helpers. False once the threads
  // have waited for cores as the cores of a busy machine make them: the
  // reader then reads the rest of the file alone, and the helpers rest.
  bool keepOn(std::size_t blocksTaken) {
    if (blocksTaken < nextLook_) return true;
    return lookAtFile();
  }
  // On helper `helper`, now and then while it reads: adds the time it ran
  // and waited for a core since it looked last to the file's.
  void lookAtHelper(int helper);

  // Runs `job` once on every helper, each given its number from 0, side by
  // side; a std::system_error where the threads cannot be started.
  void start(std::function<void(int)> job);
  // Waits until every helper has ended the job started last.
  void wait();

  // `size` bytes kept for the files read ahead, set to zero when first
  // given; the same memory for every file while the size stays the same.
  // A std::system_error where there is none to be had.
  char* memory(std::size_t size);

  // Test probe: the blocks the reader has read itself, since this was made,
  // rather than wait for a helper that had not begun on them, or beside a
  // helper still on the block before.
  std::size_t blocksReadByReader() const { return blocksReadByReader_; }
  // On the reading thread: one more of them.
  void countBlockReadByReader() { ++blocksReadByReader_; }
  // Test hook: the reader waits for every block its helpers are to read, as
  // on a machine with cores to spare, so that what helpers do is sure to be
  // done by them.
  void makeReaderWait() { readerWaits_ = true; }
  bool readerWaits() const { return readerWaits_; }

 private:
  ThreadPool& threads_;
  int count_;
  std::size_t smallestFile_;
  int fewestToWork_;
  Cores cores_;
  std::function<void(int)> job_;
  std::unique_ptr<PageMemory> memory_;
  std::size_t blocksReadByReader_ = 0;
  bool readerWaits_ = false;

  // The time the reader has run and waited for a core since the file
  // started, and that time with its helpers' added.
  ThreadCoreTime readerTime() const;
  ThreadCoreTime withHelpers(ThreadCoreTime reader) const;
  // Whether the file's threads have waited for cores so long that helpers
  // lose; the helpers rest from then on.
  bool lookAtFile();
  // Whether `ran` and `waited` tell of busy cores; false where they tell
  // nothing.
  static bool busy(std::int64_t ran, std::int64_t waited);
  void rest();
  // After a file read alone: which core the reader keeps to, as it ran and
  // waited for a core and as the cores stood idle since `before`.
  void chooseCore(std::int64_t ran, std::int64_t waited, const CoresIdle& before, const CoresIdle& now);

  // The file being read: whether it is read ahead, and whether its reader
  // has stopped the helpers; the reader's time as it started and the
  // helpers' for it, and where the reader looks next.
  bool watching_ = false;
  bool helped_ = false;
  bool stopped_ = false;
  ThreadCoreTime readerAtStart_;
  CoresIdle idleAtStart_;
  std::size_t nextLook_ = 0;
  std::atomic<std::int64_t> helpersRan_ = 0;
  std::atomic<std::int64_t> helpersWaited_ = 0;
  // Each helper's time as it looked last, written by that helper alone.
  std::unique_ptr<ThreadCoreTime[]> helperLooked_;
  // Between files: whether helpers rest, the files they rest for at a time,
  // and those still to be read alone before they are tried again.
  bool resting_ = false;
  int restFiles_ = 0;
  int restLeft_ = 0;
  // The core the reading thread keeps to while it reads alone, or -1.
  int heldCore_ = -1;
};

}  // namespace talvenmark
