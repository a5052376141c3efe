#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run/text_line_reader.h"
#include "userbase/user_record.h"

namespace talvenmark {

// USER.DAT opened for one walk, read by the program's line rule.
class UserBaseReader {
 public:
  // Opens the user base at its first byte; a Failure if it cannot be opened.
  void openUserBase(const std::string& path) { reader_.emplace(path); }
  // True when no further character can be read; consumes nothing.
  bool userBaseAtEnd() { return reader_->textAtEnd(); }
  // The next line; reading when nothing is left is a Failure.
  std::string_view readUserLine() { return reader_->readTextLine(); }
  void closeUserBase() { reader_.reset(); }

 private:
  std::optional<TextLineReader> reader_;
};

// The record walk every section makes: open the user base, and while another
// record follows read its fourteen lines, handing each to `onLine` (its line
// number 1 to 14 and its text) as soon as it is read, so that a section acts
// on line 6 before line 7 is read. The end is tested only before a record: a
// record cut short is a Failure at its first missing line.
template <typename OnLine>
void walkUserBase(const std::string& path, OnLine&& onLine) {
  UserBaseReader reader;
  reader.openUserBase(path);
  while (!reader.userBaseAtEnd()) {
    for (int line = 1; line <= userRecordLines; ++line) onLine(line, reader.readUserLine());
  }
  reader.closeUserBase();
}

}  // namespace talvenmark
