#include "base/system/signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>

#include "base/failure.h"

namespace talvenmark {

namespace {

volatile std::sig_atomic_t arrived = 0;

// The signals of a fault or an abort of the process's own, which end it
// whatever it does and are never held back: their handler, which removes
// the temporary bulletins, must run.
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

volatile std::sig_atomic_t noted[NSIG] = {};
// What each signal did before the program took it: the default action, or
// the handler of a sanitizer or crash reporter, which still gets its turn.
struct sigaction before[NSIG];

// What the handlers write on the way out, handed over by whoever drew on the
// terminal. Its length says how much of it is whole: set to nought before
// the bytes change, and to their count after.
char wayOut[wayOutLimit];
std::atomic<std::size_t> wayOutLength = 0;
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// Only calls that a signal handler may make: unlink, write, sigaction,
// raise. The signal is held back while its handler runs, so one raised here
// arrives as the handler returns, to the action it had before.
void endProcessBy(int signal, bool raise) {
  removeListedTemporaryFiles();
  if (const std::size_t length = wayOutLength.load(std::memory_order_acquire); length > 0) {
    (void)!::write(STDOUT_FILENO, wayOut, length);
  }
  sigaction(signal, &before[signal], nullptr);
  if (raise) ::raise(signal);
}

extern "C" void noteSignal(int signal) {
  if (noted[signal] != 0) {
    endProcessBy(signal, true);
    return;
  }
  noted[signal] = 1;
  if (arrived == 0) arrived = signal;
}

// A fault of an instruction (si_code above 0, from the kernel) comes back
// from the same instruction once the handler returns, with all it tells a
// debugger or sanitizer; a signal sent, a breakpoint passed or a system call
// refused has to be raised again.
extern "C" void endProcess(int signal, siginfo_t* info, void*) {
  endProcessBy(signal, info->si_code <= 0 || signal == SIGTRAP || signal == SIGSYS);
}

const char* signalText(int signal) { return strsignal(signal); }

// Room for the handler of a SIGSEGV from a stack that has run out, unless a
// sanitizer has given the thread one already.
alignas(16) char handlerStack[64 * 1024];

bool haveHandlerStack() {
  stack_t stack;
  if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) == 0) return true;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  return sigaltstack(&stack, nullptr) == 0;
}

void handle(int signal, void (*noting)(int), void (*ending)(int, siginfo_t*, void*), int flags) {
  if (sigaction(signal, nullptr, &before[signal]) != 0 || before[signal].sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  if (noting != nullptr) {
    action.sa_handler = noting;
  } else {
    action.sa_sigaction = ending;
    flags |= SA_SIGINFO;
  }
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void catchInterruptions() {
  // No SA_RESTART: a call that waits (a read of a user base on a slow
  // share, the open of a pipe) must come back and let the run end.
  const int endingTheRun[] = {
      SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
      SIGPOLL,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGLOST
      SIGLOST,
#endif
#ifdef SIGEMT
      SIGEMT,
#endif
  };
  for (int signal : endingTheRun) handle(signal, noteSignal, nullptr, 0);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handle(signal, noteSignal, nullptr, 0);
#endif

  const int onStack = haveHandlerStack() ? SA_ONSTACK : 0;
  for (int signal : faultSignals) handle(signal, nullptr, endProcess, SA_RESETHAND | onStack);

  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void failIfInterrupted() {
  if (arrived != 0) throw Failure("interrupted", "", signalText(arrived));
}

const char* interruptionNoted() { return arrived != 0 ? signalText(arrived) : nullptr; }

void writeOnTheWayOut(std::string_view bytes) {
  wayOutLength.store(0, std::memory_order_release);
  const std::size_t length = std::min(bytes.size(), wayOutLimit);
  std::memcpy(wayOut, bytes.data(), length);
  wayOutLength.store(length, std::memory_order_release);
}

struct SignalsHeld::Before {
  sigset_t mask;
};

SignalsHeld::SignalsHeld(bool faults) : before_(std::make_unique<Before>()) {
  sigset_t held;
  sigfillset(&held);
  if (!faults) {
    for (int fault : faultSignals) sigdelset(&held, fault);
  }
  pthread_sigmask(SIG_SETMASK, &held, &before_->mask);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_->mask, nullptr); }

}  // namespace talvenmark
