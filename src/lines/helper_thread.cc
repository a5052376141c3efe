/*
 * Runs each job on a thread taken from a process-wide store, or on a new one where the store is
 * empty. The constructor sets `job` under the mutex of the thread's Kept and wakes it; the thread
 * runs the job, then clears `job`, which the destructor waits for before it parks the thread
 * again. One condition variable serves both directions, so each waiter tests the state for itself.
 */
#include "lines/helper_thread.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "lines/quiet_thread.h"

namespace talvenmark {

struct HelperThread::Kept {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> job;  // while it runs
  bool stopping = false;
  std::thread thread;

  void runJobs() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || job; });
      // Tested on `job`, not on `stopping`: a job already given still runs before the thread ends.
      if (!job) return;
      lock.unlock();
      job();
      lock.lock();
      // Destroys what the job captured before its owner can go on, so captures never outlive the
      // owner's wait.
      job = nullptr;
      changed.notify_all();
    }
  }

  void askToStop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    changed.notify_all();
  }

  void stop() {
    askToStop();
    thread.join();
  }
};

namespace {

// The parked threads of the process, stopped when it ends. More than a run
// ever has at once are not kept.
class ParkedThreads {
 public:
  static ParkedThreads& forProcess() {
    static ParkedThreads parked;
    return parked;
  }

  // Parking a thread never allocates: it happens as a job's owner ends.
  ParkedThreads() { threads_.reserve(mostKept); }

  // All are asked first, so that they end side by side.
  ~ParkedThreads() {
    for (const std::unique_ptr<HelperThread::Kept>& kept : threads_) kept->askToStop();
    for (const std::unique_ptr<HelperThread::Kept>& kept : threads_) kept->thread.join();
  }

  std::unique_ptr<HelperThread::Kept> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (threads_.empty()) return nullptr;
    std::unique_ptr<HelperThread::Kept> kept = std::move(threads_.back());
    threads_.pop_back();
    return kept;
  }

  void park(std::unique_ptr<HelperThread::Kept> kept) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (threads_.size() < mostKept) {
        threads_.push_back(std::move(kept));
        return;
      }
    }
    // Reached only when the store is full, with `kept` not moved from; joined outside the lock, so
    // that other takes and parks need not wait.
    kept->stop();
  }

 private:
  static constexpr std::size_t mostKept = 16;
  std::mutex mutex_;
  std::vector<std::unique_ptr<HelperThread::Kept>> threads_;
};

}  // namespace

HelperThread::HelperThread(std::function<void()> job) {
  std::unique_ptr<Kept> kept = ParkedThreads::forProcess().take();
  if (kept == nullptr) {
    kept = std::make_unique<Kept>();
    // The plain pointer stays good as `kept` is moved about, since the Kept itself stays in place
    // on the heap.
    kept->thread = startQuietThread([thread = kept.get()] { thread->runJobs(); });
  }
  {
    std::lock_guard<std::mutex> lock(kept->mutex);
    kept->job = std::move(job);
  }
  kept->changed.notify_all();
  kept_ = kept.release();
}

// The source is left null, so its destructor neither waits nor parks.
HelperThread::HelperThread(HelperThread&& other) noexcept : kept_(std::exchange(other.kept_, nullptr)) {}

HelperThread::~HelperThread() {
  if (kept_ == nullptr) return;
  std::unique_ptr<Kept> kept(kept_);
  {
    std::unique_lock<std::mutex> lock(kept->mutex);
    kept->changed.wait(lock, [&] { return !kept->job; });
  }
  ParkedThreads::forProcess().park(std::move(kept));
}

}  // namespace talvenmark
