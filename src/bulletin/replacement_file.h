#pragma once

#include <optional>
#include <string>

#include "base/temporary_file_list.h"
#include "bulletin/output_file.h"

namespace talvenmark {

// A file written under a temporary name beside `target` and renamed over it
// only by commit(). Until then the old target stays exactly as it was, and a
// replacement that is never committed leaves no trace: a run that fails
// halfway does not take the last good bulletin away from the callers.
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
  // Puts the closed temporary file in the place of the target. Until the
  // object goes, the file it replaced is kept under a hidden name for undo().
  void rename();
  // Takes rename() back: the target is again the file it was before, or no
  // file if there was none (a target that could not be kept stays new).
  // For a pair whose second file cannot replace its
  // target, so that the callers never see one new bulletin beside an old one.
  void undo();

 private:
  std::string target_;
  std::string temporary_;
  std::string previous_;  // a hard link to the replaced target
  std::optional<OutputFile> file_;
  bool renamed_ = false;
  bool keptPrevious_ = false;
  bool targetWasAbsent_ = false;
  // For a signal that ends the process before the destructor can run.
  ListedTemporaryFile listedTemporary_;
  ListedTemporaryFile listedPrevious_;
};

}  // namespace talvenmark
