#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "bulletin/fixed_field.h"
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
  // The two fields of the next line, 25 and 10 characters, to be filled in
  // place while the record is read.
  char* nameField() { return fields_.data(); }
  char* countField() { return fields_.data() + nameFieldWidth; }
  // Called once for every record, the first included, with the fields
  // filled. True when a line was written, false for the first record.
  bool addRankingLine();
  // The same with the fields given, fitted to 25 and 10 characters.
  bool addRankingLine(std::string_view nameField, std::string_view countField);
  // Whether a line is just the two fields and CR LF, as both of the host's
  // layouts print it.
  bool linesAreFields() const { return sideBySide_; }
  // Lines of records after the first, so printed, in file order.
  void addRankingLines(std::string_view lines) { file_->write(lines); }
  // The line last written, without its line end: the line the file gives
  // when read back.
  std::string_view lastRankingLine() const { return last_; }
  // Writes out and closes the file; a Failure if that cannot be done.
  void closeRankingFile();

 private:
  std::string_view layout_;
  // The layout prints the two fields side by side, as both of the host's do.
  bool sideBySide_;
  std::optional<OutputFile> file_;
  // The fields and CR LF: the whole line where the layout puts the fields
  // side by side.
  std::array<char, nameFieldWidth + countFieldWidth + 2> fields_;
  std::string line_;  // a line printed by any other layout, with its CR LF
  std::string_view last_;
  bool nextIsFirst_ = true;
};

}  // namespace talvenmark
