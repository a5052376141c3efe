#pragma once

#include <atomic>
#include <cstdint>

#include "base/system/thread.h"

namespace talvenmark {

// How long a thread that waits for another spins before it sleeps, learnt
// from how its spins end. The helpers and the reader hand each other every
// block, and on a quiet machine the one that waits mostly waits for a
// moment: a thread put to sleep and woken for each block costs more than the
// reading. Where the thread waited for cannot run (every core busy with
// other work), a spin only takes the core from it, and from the host the
// board runs on. So a thread that the system has lately taken off its core
// for another does not spin at all; otherwise a spin that sees what it
// waits for raises the budget, and one that runs out cuts it, soon to none.
// With none, a short spin now and then tells when spinning pays again. One
// budget may serve several threads.
class SpinBudget {
 public:
  static constexpr int mostSpins = 8000;
  static constexpr int probeSpins = 256;
  static constexpr int probeEvery = 64;
  // A thread looks at its preemptions once in so many waits.
  static constexpr int preemptionLookEvery = 16;

  // Spins while `ready()` is false, as long as the budget allows; gives
  // what `ready()` gave last. The caller then sleeps where it is false.
  template <typename Ready>
  bool spin(Ready ready) {
    return preemptedLately() ? ready() : spinWithinBudget(ready);
  }

  // The same, however the calling thread has been preempted.
  template <typename Ready>
  bool spinWithinBudget(Ready ready) {
    int limit = limit_.load(std::memory_order_relaxed);
    if (limit == 0) {
      if (ready()) return true;
      if (waitsWithout_.fetch_add(1, std::memory_order_relaxed) % probeEvery != probeEvery - 1) return false;
      limit = probeSpins;
    }
    for (int spin = 0; spin < limit; ++spin) {
      if (ready()) {
        limit_.store(limit * 2 < mostSpins ? limit * 2 : mostSpins, std::memory_order_relaxed);
        return true;
      }
      pause();
    }
    if (ready()) return true;
    limit_.store(limit / 4 < probeSpins ? 0 : limit / 4, std::memory_order_relaxed);
    return false;
  }

  // The spins allowed now.
  int limit() const { return limit_.load(std::memory_order_relaxed); }

 private:
  // Whether the calling thread was preempted between its last two looks.
  static bool preemptedLately() {
    thread_local long seen = -1;
    thread_local int waits = 0;
    thread_local bool preempted = false;
    if (waits++ % preemptionLookEvery == 0) {
      const long now = preemptionsOfThisThread();
      preempted = seen >= 0 && now > seen;
      seen = now;
    }
    return preempted;
  }

  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  std::atomic<int> limit_ = mostSpins;
  std::atomic<std::uint32_t> waitsWithout_ = 0;
};

}  // namespace talvenmark
