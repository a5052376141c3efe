#include "base/interruption.h"

#include <csignal>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "base/temporary_file_list.h"

namespace talvenmark {

namespace {

volatile std::sig_atomic_t arrived = 0;

#ifdef _WIN32

extern "C" void noteSignal(int signal) { arrived = signal; }

// Windows has no strsignal; these are the texts the POSIX build gives.
const char* signalText(int signal) { return signal == SIGTERM ? "Terminated" : "Interrupt"; }

#else

volatile std::sig_atomic_t noted[NSIG] = {};

// Only calls that a signal handler may make: unlink, sigaction, raise. The
// signal is held back while its handler runs, so the one raised here arrives
// as the handler returns and, its action now the default, ends the process.
// A fault raised by an instruction comes back from it anyway.
void endProcessBy(int signal) {
  removeListedTemporaryFiles();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

extern "C" void noteSignal(int signal) {
  if (noted[signal] != 0) {
    endProcessBy(signal);
    return;
  }
  noted[signal] = 1;
  if (arrived == 0) arrived = signal;
}

extern "C" void endProcess(int signal) { endProcessBy(signal); }

const char* signalText(int signal) { return strsignal(signal); }

// Room for the handler of a SIGSEGV from a stack that has run out.
alignas(16) char handlerStack[64 * 1024];

bool ignoredAtStart(int signal) {
  struct sigaction current;
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void handle(int signal, void (*handler)(int), int flags) {
  if (ignoredAtStart(signal)) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

#endif

}  // namespace

#ifdef _WIN32
// Windows knows neither sigaction, SIGHUP nor SIGPIPE. Its C runtime turns
// Ctrl-C and Ctrl-Break into SIGINT and SIGBREAK, and resets a handler to
// the default before calling it, so a second one ends the program at once,
// as SA_RESETHAND does. An open file cannot be removed there, so a handler
// could not take the temporaries away.
void catchInterruptions() {
  for (int signal : {SIGINT, SIGBREAK, SIGTERM}) std::signal(signal, noteSignal);
}
#else
void catchInterruptions() {
  // No SA_RESTART: a call that waits (a read of a user base on a slow
  // share, the open of a pipe) must come back and let the run end.
  const int endingTheRun[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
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
  for (int signal : endingTheRun) handle(signal, noteSignal, 0);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handle(signal, noteSignal, 0);
#endif

  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  const int onStack = sigaltstack(&stack, nullptr) == 0 ? SA_ONSTACK : 0;
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) {
    handle(signal, endProcess, SA_RESETHAND | onStack);
  }

  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}
#endif

void failIfInterrupted() {
  if (arrived != 0) throw Failure("interrupted", "", signalText(arrived));
}

}  // namespace talvenmark
