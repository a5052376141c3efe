#pragma once

#include <string>
#include <string_view>

#include "bulletin/output_file.h"
#include "bulletin/template_print.h"
#include "fields/ranking_line.h"

namespace talvenmark {

// The work file of the top-ten lists, in the current directory. Each list
// writes it afresh; it is left behind with the lines of the last list that
// ran. A list picks its ten lines from the lines as they are written: read
// back, the file would give the same lines, since neither field holds a
// control character.
inline constexpr std::string_view rankingFilePath = "scores.fmt";

// The value of a count field made of `text`, its first 10 characters with
// their control characters blanked: that field read as a number
// (numberValue) and stored in single precision; a Failure where it is too
// large for that. A field that is digits and then blanks, as nearly every
// one is, is its whole number, read at once; blanking a field again does not
// change it, so the text a field is made of and the field give one value.
float countFieldValue(std::string_view text);

// The value of a ranking line as the file gives it back: its count field,
// columns 26 to 35 (countFieldOf), as countFieldValue reads it.
inline float rankingLineValue(std::string_view line) { return countFieldValue(countFieldOf(line)); }

// The work file, created or emptied when this is made: one ranking line per
// user, the name field and the count field printed by a layout and CR LF, in
// the order of the user base. Leaving the scope closes it; close() where its
// failure must be known.
class RankingFile {
 public:
  // `layout` is the template the lines are printed with. A Failure if the
  // file cannot be created.
  explicit RankingFile(std::string_view layout = rankingLineTemplate);

  // Appends to `lines` the ranking line of a record's `name` and `count`
  // texts as this file prints it, with its CR LF: each text with its
  // control characters blanked, cut or padded with blanks to its field.
  // Gives the line's value, rankingLineValue of the line; a Failure where
  // the layout cannot print it, or the value is too large, the line made.
  // Writes nothing to the file and changes nothing here, so that a record
  // walk may make a record's line wherever it takes the record.
  float appendLine(std::string& lines, std::string_view name, std::string_view count) const;
  // Writes lines so made, in file order.
  void write(std::string_view lines) { file_.write(lines); }
  // Writes out and closes the file; a Failure if that cannot be done.
  void close() { file_.close(); }

 private:
  std::string_view layout_;
  // The layout prints the two fields side by side, as both of the host's
  // do: the fields are then made where the line stands.
  bool sideBySide_;
  OutputFile file_;
};

}  // namespace talvenmark
