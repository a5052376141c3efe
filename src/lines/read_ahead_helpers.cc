#include "lines/read_ahead_helpers.h"

#include <algorithm>
#include <utility>

#include "base/system/file.h"
#include "base/system/process.h"
#include "base/thread_pool.h"

namespace talvenmark {

int ReadAheadHelpers::helpersFor(int cores) {
  if (cores >= 10) return 9;
  return cores >= 2 ? cores - 1 : 0;
}

int ReadAheadHelpers::forThisMachine() { return readsAtRunSideBySide() ? helpersFor(processorCores()) : 0; }

ReadAheadHelpers::ReadAheadHelpers(ThreadPool& threads, std::size_t smallestFile, int fewestToWork, Cores cores)
    : threads_(threads),
      count_(readsAtRunSideBySide() ? threads.size() : 0),
      smallestFile_(smallestFile),
      fewestToWork_(fewestToWork),
      cores_(cores),
      helperLooked_(std::make_unique<ThreadCoreTime[]>(static_cast<std::size_t>(count_))) {}

ReadAheadHelpers::~ReadAheadHelpers() {
  if (heldCore_ >= 0) cores_.letGo();
}

bool ReadAheadHelpers::busy(std::int64_t ran, std::int64_t waited) {
  // More than a quarter of the time ready to run spent waiting.
  return ran + waited >= shortestTelling && 3 * waited > ran;
}

void ReadAheadHelpers::startFile() {
  if (count_ == 0) return;
  watching_ = true;
  stopped_ = false;
  helped_ = count() > 0;
  nextLook_ = firstLook;
  helpersRan_.store(0, std::memory_order_relaxed);
  helpersWaited_.store(0, std::memory_order_relaxed);
  readerAtStart_ = cores_.coreTime();
  if (!helped_) idleAtStart_ = cores_.idle();
}

ThreadCoreTime ReadAheadHelpers::readerTime() const {
  const ThreadCoreTime now = cores_.coreTime();
  return {now.ran - readerAtStart_.ran, now.waited - readerAtStart_.waited};
}

ThreadCoreTime ReadAheadHelpers::withHelpers(ThreadCoreTime reader) const {
  return {reader.ran + helpersRan_.load(std::memory_order_relaxed),
          reader.waited + helpersWaited_.load(std::memory_order_relaxed)};
}

bool ReadAheadHelpers::lookAtFile() {
  const ThreadCoreTime threads = withHelpers(readerTime());
  nextLook_ = std::min(2 * nextLook_, nextLook_ + lookEveryMost);
  if (!busy(threads.ran, threads.waited)) return true;
  stopped_ = true;
  rest();
  return false;
}

void ReadAheadHelpers::rest() {
  resting_ = true;
  restFiles_ = std::clamp(2 * restFiles_, firstRest, longestRest);
  restLeft_ = restFiles_;
}

void ReadAheadHelpers::endFile() {
  if (!watching_) return;
  watching_ = false;
  // A file whose helpers were stopped has told all it had to.
  if (stopped_) return;
  const ThreadCoreTime reader = readerTime();
  if (helped_) {
    const ThreadCoreTime threads = withHelpers(reader);
    if (busy(threads.ran, threads.waited)) {
      rest();
    } else if (threads.ran + threads.waited >= shortestTelling) {
      resting_ = false;
    }
    return;
  }
  // Read alone: a reader that waited for a core itself says that the cores
  // are busy all round, and the helpers rest on. Where the other cores stood
  // idle, helpers may find them, and after a few such files they try; where
  // they did not, nothing says that helpers would now win. Where the system
  // does not tell, they try after a few files all the same.
  if (reader.ran + reader.waited < shortestTelling) return;
  const CoresIdle idle = cores_.idle();
  std::int64_t idleTime = 0;
  const bool told = idle.cores == idleAtStart_.cores && !idle.cores.empty();
  for (std::size_t core = 0; told && core < idle.cores.size(); ++core) {
    idleTime += idle.idle[core] - idleAtStart_.idle[core];
  }
  const auto others = static_cast<std::int64_t>(idle.cores.size()) - 1;
  const std::int64_t otherCoresTime = (idle.at - idleAtStart_.at) * others;
  const bool othersFree = !told || others < 1 || otherCoresTime <= 0 ||
                          static_cast<double>(idleTime) >= freeCores * static_cast<double>(otherCoresTime);
  if (busy(reader.ran, reader.waited)) {
    restLeft_ = restFiles_;
  } else if (othersFree && restLeft_ > 0) {
    --restLeft_;
  }
  chooseCore(reader.ran, reader.waited, told ? idleAtStart_ : idle, idle);
}

void ReadAheadHelpers::chooseCore(std::int64_t ran, std::int64_t waited, const CoresIdle& before,
                                  const CoresIdle& now) {
  // The system moves a thread that only computes now and then, onto a core
  // that other work comes back to as soon as onto one that stands idle, and
  // seldom off it again. So a reader alone keeps to a core it has to itself,
  // moves to a core that stood idle half the file or more, and where none
  // did, as every core is busy, keeps to one it has about half of, as where
  // one other task shares it, or lets the system find it another.
  int idlest = -1;
  std::int64_t mostIdle = 0;
  for (std::size_t core = 0; core < now.cores.size() && now.cores == before.cores; ++core) {
    const std::int64_t idleTime = now.idle[core] - before.idle[core];
    if (idleTime > mostIdle) {
      mostIdle = idleTime;
      idlest = now.cores[core];
    }
  }
  const bool coreOfItsOwn = 16 * waited <= ran;
  const bool idleElsewhere = idlest >= 0 && 2 * mostIdle >= now.at - before.at;
  int keep = -1;
  if (!coreOfItsOwn && idleElsewhere) {
    keep = idlest;
  } else if (coreOfItsOwn || 4 * waited <= 5 * ran) {
    keep = heldCore_ >= 0 ? heldCore_ : cores_.coreNow();
  }
  if (keep == heldCore_) return;
  if (keep >= 0 && cores_.hold(keep)) {
    heldCore_ = keep;
  } else if (heldCore_ >= 0) {
    cores_.letGo();
    heldCore_ = -1;
  }
}

void ReadAheadHelpers::lookAtHelper(int helper) {
  const ThreadCoreTime now = cores_.coreTime();
  ThreadCoreTime& looked = helperLooked_[static_cast<std::size_t>(helper)];
  helpersRan_.fetch_add(now.ran - looked.ran, std::memory_order_relaxed);
  helpersWaited_.fetch_add(now.waited - looked.waited, std::memory_order_relaxed);
  looked = now;
}

void ReadAheadHelpers::start(std::function<void(int)> job) {
  job_ = std::move(job);
  // The job is held here once, and the pool's is no more than a pointer to
  // this: nothing is copied into each helper (docs/PERFORMANCE.md, memory).
  threads_.start([this](int helper) {
    helperLooked_[static_cast<std::size_t>(helper)] = cores_.coreTime();
    job_(helper);
    lookAtHelper(helper);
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
