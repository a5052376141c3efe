#pragma once

#include <string>

#include "base/descriptor.h"

namespace talvenmark {

// Held while a run puts its pair of bulletins in the place of the old one,
// so that two runs ending together on one board replace the pair one after
// the other, never one's ANSI bulletin beside the other's plain one. On
// POSIX an advisory lock on the bulletins' directory, on Windows a named
// mutex: neither leaves a file behind. A directory that cannot be locked
// (one the runner may not read, a file system without locks) is replaced
// without, as before there was a lock.
class ReplacementLock {
 public:
  // Waits for the lock of the directory that holds `bulletinBase`'s files.
  explicit ReplacementLock(const std::string& bulletinBase);
  ~ReplacementLock();
  ReplacementLock(const ReplacementLock&) = delete;
  ReplacementLock& operator=(const ReplacementLock&) = delete;

 private:
#ifdef _WIN32
  void* mutex_ = nullptr;
#else
  Descriptor directory_;  // locked, where it could be
#endif
};

}  // namespace talvenmark
