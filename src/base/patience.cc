/*
 * Retries a callable with doubling pauses against one deadline on the steady clock.
 */
#include "base/patience.h"

#include <algorithm>
#include <thread>

#include "base/system/signals.h"

namespace talvenmark {

int tryWithPatience(std::chrono::milliseconds patience, const std::function<int()>& attempt) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point giveUp = Clock::now() + patience;
  std::chrono::milliseconds pause{1};
  for (;;) {
    failIfInterrupted();
    if (const int got = attempt(); got != 0) return got;
    const Clock::time_point now = Clock::now();
    if (now >= giveUp) return 0;
    // The pause is cut to the time left, so that a last try still falls at the deadline.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, giveUp - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
}

}  // namespace talvenmark
