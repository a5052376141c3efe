#pragma once

#include <cstddef>
#include <memory>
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
// The value of the count field of 10 characters at `field`, controls
// blanked, read in full by the number rule and stored in single precision.
float countFieldValueInFull(const char* field);
// The value of that field where `digits` are its digits: a whole field at
// once, any other in full.
inline float countFieldValue(const CountDigits& digits, const char* field) {
  return digits.whole() ? static_cast<float>(digits.number()) : countFieldValueInFull(field);
}

// The value of a ranking line as the file gives it back: its count field,
// columns 26 to 35 (countFieldOf), as countFieldValue reads it.
inline float rankingLineValue(std::string_view line) { return countFieldValue(countFieldOf(line)); }

// Ranking lines made for the work file, in file order, each with its CR LF.
class RankingLines {
 public:
  // Makes room for `lines` more lines of the host's layouts at once.
  void reserve(std::size_t lines) { reserveBytes(size_ + lines * rankingLineBytes); }
  void clear() { size_ = 0; }
  std::string_view text() const { return std::string_view(bytes_.get(), size_); }
  // The line made last, without its CR LF.
  std::string_view last() const { return std::string_view(bytes_.get() + lastStart_, size_ - lastStart_ - 2); }

 private:
  friend class RankingFile;

  // Room for a line of `bytes` at the end, which is the last line from now.
  char* append(std::size_t bytes) {
    if (room_ - size_ < bytes) reserveBytes(size_ + bytes);
    lastStart_ = size_;
    size_ += bytes;
    return bytes_.get() + lastStart_;
  }
  void reserveBytes(std::size_t bytes);

  // Not a std::string, whose resize would fill each line's room before the
  // line is made in it: a line per user is a cost of the largest bases.
  std::unique_ptr<char[]> bytes_;
  std::size_t room_ = 0;
  std::size_t size_ = 0;
  std::size_t lastStart_ = 0;
};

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
  // texts as this file prints it: each text with its control characters
  // blanked, cut or padded with blanks to its field. Gives the line's value,
  // rankingLineValue of the line; a Failure where the layout cannot print
  // it, or the value is too large, the line made. Where its count is a whole
  // number below `least`, it may give -1 instead, which takes no slot.
  // Writes nothing to the file and changes nothing here, so that a record
  // walk may make a record's line wherever it takes the record.
  float appendLine(RankingLines& lines, std::string_view name, std::string_view count,
                   const WholeBound& least = WholeBound()) const {
    if (!sideBySide_) return appendPrintedLine(lines, name, count);
    char* const line = lines.append(rankingLineBytes);
    const CountDigits digits = makeRankingLine(name, count, line);
    if (digits.wholeBelow(least)) return -1.0f;
    return countFieldValue(digits, line + nameFieldWidth);
  }
  // Writes lines so made, in file order.
  void write(const RankingLines& lines) { file_.write(lines.text()); }
  // Writes out and closes the file; a Failure if that cannot be done.
  void close() { file_.close(); }

 private:
  // A line printed by a layout that is not the fields side by side.
  float appendPrintedLine(RankingLines& lines, std::string_view name, std::string_view count) const;

  std::string_view layout_;
  // The layout prints the two fields side by side, as both of the host's
  // do: the fields are then made where the line stands.
  bool sideBySide_;
  OutputFile file_;
};

}  // namespace talvenmark
