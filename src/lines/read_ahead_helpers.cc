/*
 * Runs a job on the threads of a pool and weighs, file by file, how long the reader and its
 * helpers waited for a core. The reader calls startFile(), then start() and wait() where count()
 * gives it helpers, then endFile(). The helpers add their times as their job returns, so endFile()
 * must come after wait() to see whole sums. Its verdict lasts until another file is long enough to
 * judge.
 */
#include "lines/read_ahead_helpers.h"

#include <utility>

#include "base/page_memory.h"
#include "base/processor_cores.h"
#include "base/read_at.h"
#include "base/thread_pool.h"

namespace talvenmark {

int ReadAheadHelpers::helpersFor(int cores) {
  if (cores >= 10) return 9;
  return cores >= 2 ? cores - 1 : 0;
}

int ReadAheadHelpers::forThisMachine() { return readsAtRunSideBySide() ? helpersFor(processorCores()) : 0; }

ReadAheadHelpers::ReadAheadHelpers(ThreadPool& threads, std::size_t smallestFile, int fewestToWork,
                                   ThreadCoreTime (*coreTime)())
    : threads_(threads),
      count_(readsAtRunSideBySide() ? threads.size() : 0),
      smallestFile_(smallestFile),
      fewestToWork_(fewestToWork),
      coreTime_(coreTime) {}

ReadAheadHelpers::~ReadAheadHelpers() = default;

void ReadAheadHelpers::startFile() {
  if (count_ == 0) return;
  watching_ = true;
  readerAtStart_ = coreTime_();
  helpersRan_.store(0, std::memory_order_relaxed);
  helpersWaited_.store(0, std::memory_order_relaxed);
}

void ReadAheadHelpers::endFile() {
  if (!watching_) return;
  watching_ = false;
  const ThreadCoreTime reader = coreTime_();
  const std::int64_t ran = reader.ran - readerAtStart_.ran + helpersRan_.load(std::memory_order_relaxed);
  const std::int64_t waited = reader.waited - readerAtStart_.waited + helpersWaited_.load(std::memory_order_relaxed);
  // Leaves resting_ as the last file that could be judged set it.
  if (ran + waited < shortestTelling) return;
  // More than a quarter of the time ready to run spent waiting.
  resting_ = 3 * waited > ran;
}

void ReadAheadHelpers::start(std::function<void(int)> job) {
  job_ = std::move(job);
  // The job is held here once, and the pool's is no more than a pointer to
  // this: nothing is copied into each helper (docs/PERFORMANCE.md, memory).
  threads_.start([this](int helper) {
    const ThreadCoreTime before = coreTime_();
    job_(helper);
    const ThreadCoreTime after = coreTime_();
    helpersRan_.fetch_add(after.ran - before.ran, std::memory_order_relaxed);
    helpersWaited_.fetch_add(after.waited - before.waited, std::memory_order_relaxed);
  });
}

void ReadAheadHelpers::wait() {
  threads_.wait();
  // Only now has every helper left the job, so what it captured can go.
  job_ = nullptr;
}

char* ReadAheadHelpers::memory(std::size_t size) {
  if (memory_ == nullptr || memory_->size() != size) {
    // The old pages go before the new ones are taken, so both are never held at once; pointers
    // given out before are then dead.
    memory_.reset();
    memory_ = std::make_unique<PageMemory>(size);
  }
  return memory_->bytes();
}

}  // namespace talvenmark
