#pragma once

#include <optional>
#include <string>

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
  // Puts the closed temporary file in the place of the target.
  void rename();

 private:
  std::string target_;
  std::string temporary_;
  std::optional<OutputFile> file_;
  bool renamed_ = false;
};

}  // namespace talvenmark
