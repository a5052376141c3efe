/*
 * Names the lock file after the bulletin base, takes its owner and mode from the ".ANS" bulletin
 * where one stands, and leaves the locking to Directory. The constructor throws when the lock
 * stays busy; a refused lock is no failure, and the caller asks held() and refusedWarning().
 * check() looks up the same name through tryLockFile().
 */
#include "bulletin/replacement_lock.h"

#include "base/failure.h"
#include "base/shown_path.h"

namespace talvenmark {

namespace {

std::string lockName(const std::string& baseName) { return "." + baseName + ".lock"; }

}  // namespace

ReplacementLock::ReplacementLock(const Directory& directory, const std::string& baseName,
                                 std::chrono::milliseconds patience)
    : path_(path(directory, baseName)) {
  // The owner, group and mode the new bulletins get, which are the old
  // ones' where there are any.
  Entry owners;
  const bool bulletinThere = directory.entry(baseName + ".ANS", owners) && owners.kind == EntryKind::file;
  const unsigned bulletinMode = bulletinThere ? owners.mode : Directory::newFileMode();
  // entry() may have filled this in from a link or a directory, whose owner must not pass to the
  // lock file.
  if (!bulletinThere) owners = Entry();
  // 020 is the group's write bit: a bulletin of mode 0664 gives a lock file of 0660, one of 0644
  // gives 0600.
  lock_ = directory.lockFile(lockName(baseName), owners, (bulletinMode & 020) != 0 ? 0660 : 0600, patience);
  if (lock_.state() == DirectoryLock::State::busy) throw Failure("cannot lock", path_, "another process holds it");
}

DirectoryLock::State ReplacementLock::check(const Directory& directory, const std::string& baseName,
                                            std::string& warning) {
  const DirectoryLock lock = directory.tryLockFile(lockName(baseName));
  if (lock.state() == DirectoryLock::State::refused) {
    warning = refusedWarning(path(directory, baseName), lock.refusal());
  }
  return lock.state();
}

std::string ReplacementLock::path(const Directory& directory, const std::string& baseName) {
  return directory.path() + lockName(baseName);
}

std::string ReplacementLock::refusal(const std::string& path, const std::string& reason) {
  return "cannot lock " + shownPathOnStandardError(path) + ": " + reason;
}

std::string ReplacementLock::refusedWarning(const std::string& path, const std::string& reason) {
  return refusal(path, reason) + "; runs at the same time may mix their bulletins";
}

}  // namespace talvenmark
