#pragma once

#include <functional>

namespace talvenmark {

// A job on a thread of its own that takes no signal (see startQuietThread).
// The threads are kept, parked, from one job to the next: a full run reads
// the user base once for every section, and starting and ending a reader's
// helpers each time cost more than a tenth of a walk of 100,000 users.
class HelperThread {
 public:
  // Gives `job` to a parked thread, or to a new one; a std::system_error
  // where no thread can be started.
  explicit HelperThread(std::function<void()> job);
  // Waits until the job has ended; its thread is parked again.
  ~HelperThread();
  HelperThread(HelperThread&& other) noexcept;
  HelperThread& operator=(HelperThread&&) = delete;
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  struct Kept;

 private:
  Kept* kept_;
};

}  // namespace talvenmark
