#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace talvenmark {

// The helper threads that read files ahead, and the memory they read into,
// for one file at a time. A run reads the user base once for every section:
// the threads are started when the first file needs them and kept, parked,
// from one file to the next, and so are the pages they read into, which
// need not be found again by every file after the first. Leaving the scope
// stops the threads.
class ReadAheadHelpers {
 public:
  // The helpers a file is best read with on this machine; 0 where no core is
  // to spare.
  static int forThisMachine();
  // The cores this process may run on.
  static int coresForThisProcess();
  // Starting helpers pays only on a file of a few blocks.
  static constexpr std::size_t defaultSmallestFile = 4 * 256 * 1024;
  // Fewer helpers than this do better by only reading and marking, the
  // reader's thread working the records beside them (bench/full_run.sh).
  static constexpr int defaultFewestToWork = 3;

  // `count` helpers, none for 0; a file is read ahead only from
  // `smallestFile` bytes on, and the helpers work its lines as well as read
  // them where they are at least `fewestToWork`.
  explicit ReadAheadHelpers(int count = forThisMachine(), std::size_t smallestFile = defaultSmallestFile,
                            int fewestToWork = defaultFewestToWork);
  ~ReadAheadHelpers();
  ReadAheadHelpers(const ReadAheadHelpers&) = delete;
  ReadAheadHelpers& operator=(const ReadAheadHelpers&) = delete;

  int count() const { return count_; }
  std::size_t smallestFile() const { return smallestFile_; }
  bool work() const { return count_ >= fewestToWork_; }

  // Runs `job` once on every helper, each given its number from 0, side by
  // side; a std::system_error where the threads cannot be started. The
  // threads take no signal: an operator's Ctrl-C and a scheduler's kill are
  // seen by the thread that runs the program.
  void start(std::function<void(int)> job);
  // Waits until every helper has ended the job started last.
  void wait();

  // `size` bytes kept for the files read ahead, set to zero when first
  // given; the same memory for every file while the size stays the same.
  // A std::system_error where there is none to be had.
  char* memory(std::size_t size);

 private:
  struct Threads;
  class Memory;

  int count_;
  std::size_t smallestFile_;
  int fewestToWork_;
  std::unique_ptr<Threads> threads_;
  std::unique_ptr<Memory> memory_;
};

}  // namespace talvenmark
