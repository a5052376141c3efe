#include "bulletin/replacement_lock.h"

#include <cerrno>

#include "base/interruption.h"
#include "base/path_name.h"
#include "base/system_file.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cctype>
#else
#include <sys/file.h>
#endif

namespace talvenmark {

#ifdef _WIN32

ReplacementLock::ReplacementLock(const std::string& bulletinBase) {
  // One name for every spelling of the base: its full path, in one case,
  // as Windows compares names, and without the backslashes that a
  // mutex's name may not hold.
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(bulletinBase.c_str(), sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return;
  std::string name(full, length);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return c == '\\' ? '/' : static_cast<char>(std::toupper(c));
  });
  HANDLE mutex = CreateMutexA(nullptr, FALSE, ("Local\\talvenmark-stats " + name).c_str());
  if (mutex == nullptr) return;
  // An abandoned mutex is one whose run ended without letting it go: it is
  // this run's now.
  DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return;
  }
  mutex_ = mutex;
}

ReplacementLock::~ReplacementLock() {
  if (mutex_ == nullptr) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

#else

namespace {

int openDirectoryOf(const std::string& bulletinBase) {
  const std::size_t start = nameStart(bulletinBase);
  const std::string directory = start == 0 ? "." : bulletinBase.substr(0, start);
  return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | systemFileFlags);
}

}  // namespace

ReplacementLock::ReplacementLock(const std::string& bulletinBase) : directory_(openDirectoryOf(bulletinBase)) {
  if (directory_.get() < 0) return;
  while (::flock(directory_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(directory_.release());
      return;
    }
    // A signal that ends the run ends the wait too.
    failIfInterrupted();
  }
}

ReplacementLock::~ReplacementLock() = default;

#endif

}  // namespace talvenmark
