#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bulletin/output_file.h"
#include "bulletin/template_print.h"

namespace talvenmark {

// The work file of the top-ten lists, in the current directory. Each list
// writes it afresh; it is left behind with the lines of the last list that
// ran. A list picks its ten lines from the lines as they are written: read
// back, the file would give the same lines, since neither field holds a
// control character.
inline constexpr std::string_view rankingFilePath = "scores.fmt";

// Writes the work file: one ranking line per user record, the 25-character
// name field followed by the 10-character count field, 35 characters and
// CR LF, in the order of the user base. The first record is never written,
// so its user is never listed.
class RankingFile {
 public:
  // `layout` is the template the lines are printed with.
  explicit RankingFile(std::string_view layout = rankingLineTemplate);

  // Creates the work file, or empties it; the next record is the first.
  void openRankingFile();
  // Called once for every record, the first included. True when a line was
  // written, false for the first record.
  bool addRankingLine(std::string_view nameField, std::string_view countField);
  // The line last written, without its line end: the line the file gives
  // when read back.
  std::string_view lastRankingLine() const { return std::string_view(line_).substr(0, line_.size() - 2); }
  // Writes out and closes the file; a Failure if that cannot be done.
  void closeRankingFile();

 private:
  std::string_view layout_;
  // The layout prints the two fields side by side, as both of the host's do.
  bool sideBySide_;
  std::optional<OutputFile> file_;
  std::string line_;  // with its CR LF; kept from line to line, so that writing allocates nothing
  bool nextIsFirst_ = true;
};

}  // namespace talvenmark
