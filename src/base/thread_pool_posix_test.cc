/*
 * Lets a pool thread read its own signal mask, to show that SIGINT and SIGTERM are blocked there
 * while SIGSEGV is not, and that starting the pool leaves the caller's mask alone.
 */
#include "base/thread_pool.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

namespace talvenmark {
namespace {

TEST(ThreadPool, ThreadsTakeNoSignal) {
  // Whatever the mask of the thread that starts them.
  sigset_t none;
  sigset_t before;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, &before);
  // Each flag starts at the value the checks reject, so a job that never ran fails the test.
  std::atomic<bool> interruptBlocked = false;
  std::atomic<bool> terminateBlocked = false;
  std::atomic<bool> faultBlocked = true;
  {
    ThreadPool pool(1);
    pool.start([&](int) {
      sigset_t mask;
      pthread_sigmask(SIG_SETMASK, nullptr, &mask);
      interruptBlocked = sigismember(&mask, SIGINT) == 1;
      terminateBlocked = sigismember(&mask, SIGTERM) == 1;
      faultBlocked = sigismember(&mask, SIGSEGV) == 1;
    });
    pool.wait();
  }
  sigset_t after;
  // Fetches the mask the pool left behind while restoring the one from before the test.
  pthread_sigmask(SIG_SETMASK, &before, &after);
  EXPECT_TRUE(interruptBlocked);
  EXPECT_TRUE(terminateBlocked);
  EXPECT_FALSE(faultBlocked) << "a fault reaches the thread that caused it";
  EXPECT_EQ(sigismember(&after, SIGINT), 0) << "the starting thread's mask is as it was";
}

}  // namespace
}  // namespace talvenmark
