#pragma once

#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "lines/text_line_reader.h"
#include "userbase/user_base.h"
#include "userbase/user_base_diagnosis.h"
#include "userbase/user_record.h"

namespace talvenmark {

class LineGroupWork;

// USER.DAT opened for one walk, at its first byte, and read by the
// program's line rule; closed when the walk lets go of it. A Failure if it
// cannot be opened, and if it holds no record: a board has at least the
// sysop's, and bulletins of no user would replace good ones.
class UserBaseReader {
 public:
  // Where the user base is read ahead, `work`, if given, is done on the
  // whole records it can; it must outlive the reader.
  explicit UserBaseReader(const UserBase& userBase, LineGroupWork* work = nullptr)
      : reader_(userBase.path(), userBase.helpers(), work) {
    if (reader_.atEnd()) throw Failure("cannot read", userBase.path(), noUserRecordReason(userBase.path()));
  }

  // True when no further character can be read; consumes nothing.
  bool atEnd() { return reader_.atEnd(); }
  // The fourteen lines of the next record, line n (1 to 14) into lines[n - 1]
  // where bit n - 1 of `wanted` is set, each valid until the next call; the
  // others are read all the same. A Failure at the first line missing,
  // saying what the file holds where a look at it tells.
  void readRecord(std::uint32_t wanted, std::string_view* lines) {
    try {
      reader_.readLines(userRecordLines, wanted, lines);
    } catch (const Failure& failure) {
      throw explainedReadFailure(failure);
    }
  }
  // Before a record: whether `work` has been done on the records from here
  // on.
  bool workedRecordsAhead() const { return reader_.workedGroupsAhead(); }
  // There: takes its result and steps over those records.
  void takeWorkedRecords() { reader_.takeWorkedGroups(); }

 private:
  TextLineReader reader_;
};

}  // namespace talvenmark
