/*
 * Hands one job at a time to parked threads by raising a round number under the mutex. Each thread
 * runs its own copy of the job unlocked, and the last to finish wakes wait().
 */
#include "base/thread_pool.h"

#include <system_error>
#include <utility>

#include "base/system/signals.h"

namespace talvenmark {

ThreadPool::ThreadPool(int threads) : size_(threads > 0 ? threads : 0) {}

ThreadPool::~ThreadPool() {
  // Must come before stop(): serve() looks at stopping_ first, so a thread not yet awake would
  // skip the job.
  wait();
  stop();
}

void ThreadPool::serve(int thread, std::uint64_t done) {
  MutexLock lock(mutex_);
  for (;;) {
    while (!stopping_ && round_ == done) changed_.wait(mutex_);
    if (stopping_) return;
    done = round_;
    const std::function<void(int)> job = job_;
    lock.unlock();
    job(thread);
    lock.lock();
    if (--running_ == 0) changed_.notifyAll();
  }
}

void ThreadPool::stop() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.notifyAll();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  MutexLock lock(mutex_);
  stopping_ = false;
}

void ThreadPool::start(std::function<void(int)> job) {
  if (static_cast<int>(threads_.size()) < size_) {
    try {
      threads_.reserve(static_cast<std::size_t>(size_));
      std::uint64_t round;
      {
        MutexLock lock(mutex_);
        // Read before the round is raised: a thread started with round 0 that first gets the lock
        // when round_ is 1 still runs that job.
        round = round_;
      }
      // A new thread starts with the signal mask of the thread that starts it.
      const SignalsHeld held(/*faults=*/false);
      for (int thread = static_cast<int>(threads_.size()); thread < size_; ++thread) {
        threads_.emplace_back([this, thread, round] { serve(thread, round); });
      }
    } catch (const std::system_error&) {
      // Threads already started are parked, as no round was raised; they are joined, and a later
      // start() can try again.
      stop();
      throw;
    }
  }
  {
    MutexLock lock(mutex_);
    job_ = std::move(job);
    running_ = size_;
    ++round_;
  }
  changed_.notifyAll();
}

void ThreadPool::wait() {
  MutexLock lock(mutex_);
  while (running_ != 0) changed_.wait(mutex_);
  job_ = nullptr;
}

}  // namespace talvenmark
