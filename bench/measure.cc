// talvenmark-measure: runs a command and writes what it cost to a report
// file: its wall seconds, its CPU seconds (user and system, its children's
// too) and its peak resident memory in KiB, on one line. The benchmark's
// own stopwatch, finer than time(1)'s hundredths.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double now() {
  timespec clock{};
  clock_gettime(CLOCK_MONOTONIC, &clock);
  return static_cast<double>(clock.tv_sec) + static_cast<double>(clock.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: talvenmark-measure <report-file> <command> [<argument>...]\n"
                 "  writes \"<wall s> <cpu s> <peak KiB>\" of the command to <report-file>\n");
    return 2;
  }
  const double start = now();
  pid_t child = fork();
  if (child < 0) {
    std::perror("talvenmark-measure: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "talvenmark-measure: cannot run %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("talvenmark-measure: wait4");
      return 2;
    }
  }
  const double wall = now() - start;
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr ||
      std::fprintf(report, "%.6f %.6f %ld\n", wall, seconds(usage.ru_utime) + seconds(usage.ru_stime),
                   usage.ru_maxrss) < 0 ||
      std::fclose(report) != 0) {
    std::fprintf(stderr, "talvenmark-measure: cannot write %s\n", argv[1]);
    return 2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
