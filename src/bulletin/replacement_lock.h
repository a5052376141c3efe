#pragma once

#include <chrono>
#include <string>

#include "base/system/directory.h"

namespace talvenmark {

// Held while a run works on the names of its pair of bulletins, so that two
// runs ending together on one board replace the pair one after the other,
// never one's ANSI bulletin beside the other's plain one.
// - A lock on the file ".<base>.lock" beside the bulletins, made by the
//   first run that needs it and left for every later one, with the
//   bulletins' owner and group, and open to nobody else (0600, or 0660
//   where their group may write them): only those who write the bulletins
//   can hold it, so a root run and the board account's run share it, and
//   no other account can keep either waiting.
// - Waited for at most `patience`: a process that holds it longer is a
//   Failure naming the lock, before anything is replaced.
// - Where it cannot be had at all (the lock file is not a regular file, the
//   process may not open it, the file system has no locks) it is not held,
//   and says why.
class ReplacementLock {
 public:
  // A run holds the lock only for its renames and its sweep.
  static constexpr std::chrono::seconds patience{30};

  // Takes the lock of the pair `baseName` (the bulletin base's last name)
  // in `directory`. A signal that ends the run ends the wait with its
  // Failure.
  ReplacementLock(const Directory& directory, const std::string& baseName,
                  std::chrono::milliseconds patience = ReplacementLock::patience);

  bool held() const { return lock_.held(); }
  // Where it cannot be had: "cannot lock <path>: <the reason>".
  std::string refusal() const { return refusal(path_, lock_.refusal()); }
  // The warning a run gives then, that runs at the same time may mix their
  // bulletins.
  std::string refusedWarning() const { return refusedWarning(path_, lock_.refusal()); }

  // What a run would find of the lock of `baseName` right now, taking it
  // for a moment where it is free and changing nothing: held (free), busy,
  // missing (the run makes it) or refused, whose warning `warning` gets.
  static DirectoryLock::State check(const Directory& directory, const std::string& baseName, std::string& warning);
  // The path of the lock file of `baseName` in `directory`.
  static std::string path(const Directory& directory, const std::string& baseName);

 private:
  static std::string refusal(const std::string& path, const std::string& reason);
  static std::string refusedWarning(const std::string& path, const std::string& reason);

  std::string path_;
  DirectoryLock lock_;
};

}  // namespace talvenmark
