#pragma once

#include <optional>
#include <string>

#include "base/temporary_file_list.h"
#include "bulletin/output_file.h"

namespace talvenmark {

// A file written under a temporary name beside `target` and renamed over it
// only by rename(). Until then the old target stays exactly as it was, and a
// replacement that is never renamed leaves no trace: a run that fails
// halfway does not take the last good bulletin away from the callers.
//
// A target that is a symbolic link stays one: the file it points to is
// replaced, and the temporary is written beside that file. The new file has
// the old one's permission bits and, where the process may give it away
// (root), its owner and group, so the host reads and writes it as before.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  OutputFile& file() { return *file_; }
  const std::string& target() const { return target_; }

  // Closes the temporary file with its data on the disk. Separate from
  // rename() so that a pair can finish writing both before either replaces
  // its target.
  void close();
  // Keeps the file that rename() will replace under a hidden name beside
  // it, for undo(): a hard link where one can be made, a copy where it
  // cannot. A Failure, with nothing replaced, where it can be neither.
  void keepTarget();
  // Puts the closed temporary file in the place of the target.
  void rename();
  // Takes rename() back: the target is again the file keepTarget() kept, or
  // no file if there was none. For a pair whose second file cannot replace
  // its target, so that the callers never see one new bulletin beside an
  // old one.
  void undo();
  // Lets the kept file go, once the replacement stands for good.
  void dropKept();

 private:
  std::string target_;  // as the configuration names it, for failures
  std::string place_;   // the file that is replaced: the target, or where its links lead
  std::string temporary_;
  std::string kept_;
  std::optional<OutputFile> file_;
  bool renamed_ = false;
  bool holdsKept_ = false;
  bool targetWasAbsent_ = false;
  // For a signal that ends the process before the destructor can run.
  ListedTemporaryFile listedTemporary_;
  ListedTemporaryFile listedKept_;
};

}  // namespace talvenmark
