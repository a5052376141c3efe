#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "base/mutex.h"
#include "base/thread_annotations.h"

namespace talvenmark {

// A fixed number of threads that run one job at a time, each thread its own
// share of it. The threads are started by the first job and kept, parked,
// for the next; they take no signal, so that an operator's Ctrl-C and a
// scheduler's kill reach the thread that runs the program. Leaving the scope
// waits for the job and stops them.
class ThreadPool {
 public:
  // `threads` threads; none for 0 or fewer.
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int size() const { return size_; }

  // Needs no job running: runs `job(i)` once on every thread i (0 to
  // size() - 1), side by side, and returns at once. A std::system_error
  // where the threads cannot be started; none is running then.
  void start(std::function<void(int)> job) EXCLUDES(mutex_);
  // Waits until every thread has ended the job started last.
  void wait() EXCLUDES(mutex_);

 private:
  // Runs each job after round `done` on `thread`, until the pool stops.
  void serve(int thread, std::uint64_t done) EXCLUDES(mutex_);
  void stop() EXCLUDES(mutex_);

  const int size_;
  std::vector<std::thread> threads_;
  Mutex mutex_;
  Condition changed_;
  std::function<void(int)> job_ GUARDED_BY(mutex_);
  std::uint64_t round_ GUARDED_BY(mutex_) = 0;  // raised for every job
  int running_ GUARDED_BY(mutex_) = 0;          // threads still on the job of this round
  bool stopping_ GUARDED_BY(mutex_) = false;
};

}  // namespace talvenmark
