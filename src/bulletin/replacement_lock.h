#pragma once

#include <string>

#include "base/directory.h"

namespace talvenmark {

// Held while a run works on the names of its pair of bulletins, so that two
// runs ending together on one board replace the pair one after the other,
// never one's ANSI bulletin beside the other's plain one.
// - A lock on the bulletins' directory itself, which leaves no file behind
//   (on Windows a named mutex).
// - Where the directory cannot be locked (the runner may write it but not
//   read it, the file system refuses), a lock on the file ".<base>.lock"
//   in it, made then and left for every later run; a run that locks the
//   directory takes that file's lock too once it is there, so that runs of
//   either kind keep each other out.
// - Where neither can be had it is not held, and says why.
class ReplacementLock {
 public:
  // Waits for the lock of the pair `baseName` (the bulletin base's last
  // name) in `directory`. A signal that ends the run ends the wait with
  // its Failure.
  ReplacementLock(const Directory& directory, const std::string& baseName);

  bool held() const { return refusal_.empty(); }
  // Where not held: what could not be locked and the system's reason.
  const std::string& refusal() const { return refusal_; }

 private:
  DirectoryLock directory_;
  DirectoryLock file_;
  std::string refusal_;
};

}  // namespace talvenmark
