/*
 * Takes the directory's lock, then the lock file's unless the directory's is held and no such file
 * exists.
 */
#include "bulletin/replacement_lock.h"

#include "base/shown_path.h"

namespace talvenmark {

ReplacementLock::ReplacementLock(const Directory& directory, const std::string& baseName)
    : directory_(directory.lock()) {
  const std::string name = "." + baseName + ".lock";
  Entry file;
  const bool fileIsThere = directory.entry(name, file) && file.kind != EntryKind::none;
  if (directory_.held() && !fileIsThere) return;
  file_ = directory.lockFile(name, /*create=*/!directory_.held());
  // A refused file lock makes held() false even when the directory's own lock was obtained.
  if (!file_.held()) refusal_ = shownPathOnStandardError(directory.path() + name) + ": " + file_.refusal();
}

}  // namespace talvenmark
