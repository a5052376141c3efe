#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "base/system/directory.h"
#include "base/system/signals.h"
#include "bulletin/output_file.h"

namespace talvenmark {

// A file written under a temporary name beside its target and put in the
// target's place only by replace(). Until then the old target stays exactly
// as it was, and a replacement that never replaces leaves no trace: a run
// that fails halfway does not take the last good bulletin away from the
// callers.
//
// Every step is taken in the directory opened once, on names in it. A
// target that is a symbolic link is replaced as a name: the link goes, and
// what it pointed to is never opened, written or looked at. The new file
// has the old one's permission bits and, where the process may give it
// away (root), its owner, and else its group where the process is in it,
// so the host reads and writes it as before.
class ReplacementFile {
 public:
  // The target `name` in `directory`, which outlives this object; `target`
  // is the path as the configuration spells it, for failures. Throws where
  // the temporary cannot be made.
  ReplacementFile(const Directory& directory, std::string name, std::string target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  OutputFile& file() { return *file_; }
  const std::string& target() const { return target_; }

  // Closes the temporary file with its data on the disk. Separate from
  // replace() so that a pair can finish writing both before either replaces
  // its target.
  void close();
  // Puts the closed temporary file in the place of the target.
  void replace();
  // The same, keeping the file it replaces under a hidden name for undo():
  // the two trade names in one step where the file system can, else the
  // old one is kept as a hard link, or as a copy where no link can be made.
  // A Failure, with nothing replaced, where it cannot be kept, and where a
  // signal that ends the run came while it was kept.
  void replaceKeepingTheOld();
  // Takes replaceKeepingTheOld() back: the target is again the file it
  // kept, or no file if there was none. For a pair whose second file cannot
  // replace its target, so that the callers never see one new bulletin
  // beside an old one. False where the system refuses: the kept file then
  // stays, by keptPath(), the only copy of the old target.
  bool undo();
  // The kept file as the operator finds it.
  std::string keptPath() const;
  // Lets the kept file go, once the replacement stands for good. False
  // where it cannot be removed: it stays, by keptPath().
  bool dropKept();
  // Removes the temporary file now, where it has not taken the target's
  // place. Gives the path it stays at, as the operator finds it, where it
  // cannot be removed; empty where it is gone.
  std::string discard();

  // What a replacement of `name` in `directory` finds there: nothing, a
  // regular file or a link. Anything else, a directory, a pipe, a device,
  // a socket, cannot be replaced: a Failure naming `target`, and it is
  // never opened. So is a name that may not give way to another file (in a
  // sticky directory, another account's; one marked immutable or
  // append-only, or in a directory so marked). Writes nothing.
  static EntryKind checkTarget(const Directory& directory, const std::string& name, const std::string& target);
  // The files in `directory` that replacements of `name` make and a
  // process that was killed leaves behind (temporaries and kept files, and
  // links under their names), last modified before `before`, of one of
  // `owners`.
  static std::vector<std::string> leftovers(const Directory& directory, const std::string& name, std::time_t before,
                                            const std::vector<unsigned>& owners);

 private:
  // Keeps the target under kept_ by a link or a copy, for the file
  // systems that cannot exchange two names.
  void keepTarget();
  void copyTarget();

  const Directory& directory_;
  std::string name_;
  std::string target_;  // as the configuration spells it, for failures
  std::string temporary_;
  std::string kept_;
  std::optional<OutputFile> file_;
  bool replaced_ = false;
  bool discarded_ = false;
  bool holdsKept_ = false;
  bool targetWasAbsent_ = false;
  // For a signal that ends the process before the destructor can run.
  ListedTemporaryFile listedTemporary_;
  ListedTemporaryFile listedKept_;
};

}  // namespace talvenmark
