#pragma once

#include "base/directory.h"

namespace talvenmark {

// Held while a run puts its pair of bulletins in the place of the old one,
// so that two runs ending together on one board replace the pair one after
// the other, never one's ANSI bulletin beside the other's plain one: a lock
// on the bulletins' directory itself, which leaves no file behind (on
// Windows a named mutex). A directory that cannot be locked (one the runner
// may not read, a file system without locks) is replaced without, as before
// there was a lock.
class ReplacementLock {
 public:
  // Waits for the lock of `directory`. A signal that ends the run ends the
  // wait with its Failure.
  explicit ReplacementLock(const Directory& directory) : directory_(directory.lock()) {}

 private:
  DirectoryLock directory_;
};

}  // namespace talvenmark
