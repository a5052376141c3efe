#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "base/system/process.h"
#include "base/system/thread.h"
#include "lines/read_ahead_helpers.h"

namespace talvenmark::support {

// Core time that grows by set steps at every look, one pair of steps for
// the thread that set them, the reader, and one for every other thread, its
// helpers; four cores, the reader's never idle and the others idle as much
// of the time as a test says; a core held and let go in name only: a machine
// whose cores are as busy as a test wants them.
class FakeCoreTime {
 public:
  struct Steps {
    std::int64_t ran = 0;
    std::int64_t waited = 0;
  };

  // From now on, each look of the calling thread adds `reader`, and each of
  // any other thread `others`; the cores other than the reader's stand idle
  // `othersIdle` of the time, and none is held.
  static void set(Steps reader, Steps others, double othersIdle = 1) {
    readerRan_ = reader.ran;
    readerWaited_ = reader.waited;
    othersRan_ = others.ran;
    othersWaited_ = others.waited;
    othersIdle_ = othersIdle;
    reader_ = std::this_thread::get_id();
    heldOn_ = -1;
  }

  // What ReadAheadHelpers asks.
  static ReadAheadHelpers::Cores cores() { return {now, idle, coreNow, hold, letGo}; }
  static ThreadCoreTime now() {
    thread_local ThreadCoreTime total;
    const bool reader = std::this_thread::get_id() == reader_.load();
    total.ran += reader ? readerRan_.load() : othersRan_.load();
    total.waited += reader ? readerWaited_.load() : othersWaited_.load();
    return total;
  }
  // Each look 10 ms on.
  static CoresIdle idle() {
    static CoresIdle total{0, {0, 1, 2, 3}, {0, 0, 0, 0}};
    total.at += 10'000'000;
    for (int core = 0; core < 4; ++core) {
      if (core != coreNow()) total.idle[core] += static_cast<std::int64_t>(othersIdle_.load() * 10'000'000);
    }
    return total;
  }
  // The reader runs on core 0 but where it holds another.
  static int coreNow() { return heldOn_ >= 0 ? heldOn_.load() : 0; }
  static bool hold(int core) {
    heldOn_ = core;
    return true;
  }
  static void letGo() { heldOn_ = -1; }
  // The core the reader keeps to, or -1.
  static int heldOn() { return heldOn_; }

 private:
  static inline std::atomic<std::int64_t> readerRan_ = 0;
  static inline std::atomic<std::int64_t> readerWaited_ = 0;
  static inline std::atomic<std::int64_t> othersRan_ = 0;
  static inline std::atomic<std::int64_t> othersWaited_ = 0;
  static inline std::atomic<double> othersIdle_ = 1;
  static inline std::atomic<std::thread::id> reader_;
  static inline std::atomic<int> heldOn_ = -1;
};

}  // namespace talvenmark::support
