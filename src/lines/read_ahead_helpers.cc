#include "lines/read_ahead_helpers.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "lines/quiet_thread.h"

#ifndef _WIN32
#include <sched.h>
#include <sys/mman.h>
#endif

namespace talvenmark {

int ReadAheadHelpers::coresForThisProcess() {
#ifdef __linux__
  // The cores it may run on, as taskset or a container's cpuset leave them.
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

int ReadAheadHelpers::forThisMachine() {
#ifdef _WIN32
  return 0;  // not measured there
#else
  // The reader keeps a core of its own, and every other core has a helper,
  // also the one core spare of two; past nine cores more helpers only wait
  // their turn for the reader (bench/full_run.sh).
  const int cores = coresForThisProcess();
  if (cores >= 9) return 8;
  return cores >= 2 ? cores - 1 : 0;
#endif
}

struct ReadAheadHelpers::Threads {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void(int)> job;
  std::uint64_t round = 0;  // raised for every job
  int running = 0;          // helpers still on the job of this round
  bool stopping = false;
  std::vector<std::thread> threads;

  void serve(int helper) {
    std::uint64_t done = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || round != done; });
      if (stopping) return;
      done = round;
      lock.unlock();
      job(helper);
      lock.lock();
      if (--running == 0) changed.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  }
};

class ReadAheadHelpers::Memory {
 public:
  explicit Memory(std::size_t size) : size_(size) {
#ifdef _WIN32
    bytes_ = new char[size]();
#else
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
    bytes_ = static_cast<char*>(pages);
#endif
  }
  ~Memory() {
#ifdef _WIN32
    delete[] bytes_;
#else
    ::munmap(bytes_, size_);
#endif
  }
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  char* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  char* bytes_;
  std::size_t size_;
};

ReadAheadHelpers::ReadAheadHelpers(int count, std::size_t smallestFile, int fewestToWork)
    : count_(count > 0 ? count : 0),
      smallestFile_(smallestFile),
      fewestToWork_(fewestToWork),
      threads_(std::make_unique<Threads>()) {}

ReadAheadHelpers::~ReadAheadHelpers() { threads_->stop(); }

void ReadAheadHelpers::start(std::function<void(int)> job) {
  Threads& threads = *threads_;
  if (static_cast<int>(threads.threads.size()) < count_) {
    threads.stop();
    threads.stopping = false;
    try {
      threads.threads.reserve(static_cast<std::size_t>(count_));
      for (int helper = 0; helper < count_; ++helper) {
        threads.threads.push_back(startQuietThread([&threads, helper] { threads.serve(helper); }));
      }
    } catch (const std::system_error&) {
      threads.stop();
      throw;
    }
  }
  {
    std::lock_guard<std::mutex> lock(threads.mutex);
    threads.job = std::move(job);
    threads.running = count_;
    ++threads.round;
  }
  threads.changed.notify_all();
}

void ReadAheadHelpers::wait() {
  Threads& threads = *threads_;
  std::unique_lock<std::mutex> lock(threads.mutex);
  threads.changed.wait(lock, [&] { return threads.running == 0; });
  threads.job = nullptr;
}

char* ReadAheadHelpers::memory(std::size_t size) {
  if (memory_ == nullptr || memory_->size() != size) {
    memory_.reset();
    memory_ = std::make_unique<Memory>(size);
  }
  return memory_->bytes();
}

}  // namespace talvenmark
