// talvenmark-busy: other work on a core, as a board's host has it: keeps the
// core it runs on busy for <work> milliseconds, then sleeps <rest>, over and
// over, until it is ended. With <rest> 0 the core is busy all the time.
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long nowNanoseconds() {
  timespec clock{};
  clock_gettime(CLOCK_MONOTONIC, &clock);
  return static_cast<long long>(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: talvenmark-busy <work ms> <rest ms>\n");
    return 2;
  }
  const long long work = std::atoll(argv[1]) * 1'000'000;
  const long long rest = std::atoll(argv[2]) * 1'000'000;
  volatile unsigned long spins = 0;
  for (;;) {
    const long long until = nowNanoseconds() + work;
    while (nowNanoseconds() < until) spins = spins + 1;
    if (rest > 0) {
      const timespec pause{static_cast<time_t>(rest / 1'000'000'000), static_cast<long>(rest % 1'000'000'000)};
      nanosleep(&pause, nullptr);
    }
  }
}
