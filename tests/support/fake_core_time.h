#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "base/thread_core_time.h"

namespace talvenmark::support {

// Core time that grows by set steps at every look, one pair of steps for
// the thread that set them, the reader, and one for every other thread, its
// helpers: a machine whose cores are as busy as a test wants them.
class FakeCoreTime {
 public:
  struct Steps {
    std::int64_t ran = 0;
    std::int64_t waited = 0;
  };

  // From now on, each look of the calling thread adds `reader`, and each of
  // any other thread `others`.
  static void set(Steps reader, Steps others) {
    readerRan_ = reader.ran;
    readerWaited_ = reader.waited;
    othersRan_ = others.ran;
    othersWaited_ = others.waited;
    reader_ = std::this_thread::get_id();
  }

  // What ReadAheadHelpers asks.
  static ThreadCoreTime now() {
    thread_local ThreadCoreTime total;
    const bool reader = std::this_thread::get_id() == reader_.load();
    total.ran += reader ? readerRan_.load() : othersRan_.load();
    total.waited += reader ? readerWaited_.load() : othersWaited_.load();
    return total;
  }

 private:
  static inline std::atomic<std::int64_t> readerRan_ = 0;
  static inline std::atomic<std::int64_t> readerWaited_ = 0;
  static inline std::atomic<std::int64_t> othersRan_ = 0;
  static inline std::atomic<std::int64_t> othersWaited_ = 0;
  static inline std::atomic<std::thread::id> reader_;
};

}  // namespace talvenmark::support
