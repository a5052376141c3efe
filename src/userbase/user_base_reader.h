#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lines/text_line_reader.h"
#include "userbase/user_record.h"

namespace talvenmark {

// USER.DAT opened for one walk, read by the program's line rule.
class UserBaseReader {
 public:
  // Opens the user base at its first byte; a Failure if it cannot be opened.
  // Where the user base is read ahead, helper threads do `work`, if given,
  // on the whole records they can.
  void openUserBase(const std::string& path, LineGroupWork* work = nullptr) {
    reader_.emplace(path, TextLineReader::helpersByMachine, work);
  }
  // True when no further character can be read; consumes nothing.
  bool userBaseAtEnd() { return reader_->textAtEnd(); }
  // The next line; reading when nothing is left is a Failure.
  std::string_view readUserLine() { return reader_->readTextLine(); }
  // Reads `count` lines that nobody looks at.
  void skipUserLines(int count) { reader_->skipTextLines(count); }
  // Before a record: where the helpers have worked the records from here
  // on, takes their result and steps over them.
  bool takeWorkedRecords() { return reader_->takeWorkedGroups(); }
  void closeUserBase() { reader_.reset(); }

 private:
  std::optional<TextLineReader> reader_;
};

// The lines of a record a section looks at: line numbers 1 to 14.
class UserLines {
 public:
  constexpr UserLines(std::initializer_list<int> lines) {
    for (int line : lines) bits_ |= 1u << line;
  }
  static constexpr UserLines all() { return UserLines(~0u); }
  constexpr bool has(int line) const { return (bits_ >> line & 1) != 0; }

 private:
  explicit constexpr UserLines(unsigned bits) : bits_(bits) {}
  unsigned bits_ = 0;
};

// The record walk every section makes: open the user base, and while another
// record follows read its fourteen lines, handing each of the `wanted` ones
// to `onLine` (its line number 1 to 14 and its text) as soon as it is read,
// so that a section acts on line 6 before line 7 is read. The others are
// read all the same, by the same rule and with the same failures, but in
// one step per run of them. The end is tested only before a record: a
// record cut short is a Failure at its first missing line.
//
// With `work` for records (groups of fourteen lines), the records it takes
// are worked by it in runs instead, on the helpers that read ahead, as far
// as they can be; the rest go to `onLine`, which must do the same to them.
template <typename OnLine>
void walkUserBase(const std::string& path, UserLines wanted, OnLine&& onLine, LineGroupWork* work = nullptr) {
  // The record as steps: so many lines to step over, then a line to hand
  // out; a last step of line 0 only steps over the rest.
  struct Step {
    int unwanted;
    int line;
  };
  Step steps[userRecordLines + 1];
  int stepCount = 0;
  int unwanted = 0;
  for (int line = 1; line <= userRecordLines; ++line) {
    if (!wanted.has(line)) {
      ++unwanted;
      continue;
    }
    steps[stepCount++] = {unwanted, line};
    unwanted = 0;
  }
  if (unwanted > 0) steps[stepCount++] = {unwanted, 0};

  UserBaseReader reader;
  reader.openUserBase(path, work);
  while (!reader.userBaseAtEnd()) {
    if (work != nullptr && reader.takeWorkedRecords()) continue;
    for (const Step* step = steps; step != steps + stepCount; ++step) {
      if (step->unwanted > 0) reader.skipUserLines(step->unwanted);
      if (step->line > 0) onLine(step->line, reader.readUserLine());
    }
  }
  reader.closeUserBase();
}

// The same, handing every line to `onLine`.
template <typename OnLine>
void walkUserBase(const std::string& path, OnLine&& onLine) {
  walkUserBase(path, UserLines::all(), std::forward<OnLine>(onLine));
}

}  // namespace talvenmark
