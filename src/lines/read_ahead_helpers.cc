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

ReadAheadHelpers::ReadAheadHelpers(ThreadPool& threads, std::size_t smallestFile, int fewestToWork)
    : threads_(threads),
      count_(readsAtRunSideBySide() ? threads.size() : 0),
      smallestFile_(smallestFile),
      fewestToWork_(fewestToWork) {}

ReadAheadHelpers::~ReadAheadHelpers() = default;

void ReadAheadHelpers::start(std::function<void(int)> job) { threads_.start(std::move(job)); }

void ReadAheadHelpers::wait() { threads_.wait(); }

char* ReadAheadHelpers::memory(std::size_t size) {
  if (memory_ == nullptr || memory_->size() != size) {
    memory_.reset();
    memory_ = std::make_unique<PageMemory>(size);
  }
  return memory_->bytes();
}

}  // namespace talvenmark
