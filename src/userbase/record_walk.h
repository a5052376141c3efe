#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/failure.h"
#include "lines/line_group_work.h"
#include "userbase/user_base.h"
#include "userbase/user_base_reader.h"
#include "userbase/user_record.h"

namespace talvenmark {

// The lines of a record a section looks at: line numbers 1 to 14.
class UserLines {
 public:
  constexpr UserLines(std::initializer_list<int> lines) {
    for (int line : lines) bits_ |= 1u << (line - 1);
  }
  static constexpr UserLines all() { return UserLines((1u << userRecordLines) - 1); }
  constexpr bool has(int line) const { return (bits_ >> (line - 1) & 1) != 0; }
  // Bit n - 1 for line n.
  constexpr std::uint32_t bits() const { return bits_; }

 private:
  explicit constexpr UserLines(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

// One user record as a section sees it: the lines it looks at.
class RecordLines {
 public:
  RecordLines(const std::string_view* lines, bool first) : lines_(lines), first_(first) {}

  // Line `number` (1 to 14), one of the lines looked at.
  std::string_view line(int number) const { return lines_[number - 1]; }
  // The characters of `field` in its line, one of the lines looked at.
  std::string_view field(const UserField& field) const { return fieldText(line(field.line), field); }
  // The first record of the user base.
  bool first() const { return first_; }

 private:
  const std::string_view* lines_;
  bool first_;
};

// walkUserBase's work on whole records where helpers read the user base
// ahead: the same `take` on each record, into a Result for each slot of
// theirs, joined on the walking thread as the walk reaches them.
template <typename Result, typename Take, typename Join>
class RecordWork final : public LineGroupWork {
 public:
  RecordWork(UserLines lines, const Take& take, Join& join) : wanted_(lines.bits()), take_(take), join_(join) {}

  std::size_t groupLines() const override { return userRecordLines; }
  void prepareSlots(std::size_t slots) override { results_.resize(slots); }
  bool workGroups(LineGroups& records, std::size_t slot) override {
    Result& result = results_[slot].result;
    result.clear();
    std::string_view text[userRecordLines];
    const RecordLines record(text, false);  // the first record is never worked here
    // A failure is left to the walking thread, which meets it again as it
    // takes the records itself, in its place in the walk.
    try {
      // A Result that holds something of every record makes room for them
      // at once, and grows no further than they need.
      if constexpr (requires { result.reserveRecords(records.count()); }) result.reserveRecords(records.count());
      while (records.read(wanted_, text)) take_(record, result);
    } catch (const Failure&) {
      return false;
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  void takeGroups(std::size_t slot) override { join_(static_cast<const Result&>(results_[slot].result)); }

 private:
  // Each result on cache lines of its own: the helpers that write results
  // side by side must not take the same lines from each other.
  struct alignas(64) SlotResult {
    Result result;
  };

  std::uint32_t wanted_;
  const Take& take_;
  Join& join_;
  std::vector<SlotResult> results_;
};

// The record walk of a section: the `lines` of a record it looks at,
// `take(record, result)`, what one record (RecordLines) gives into a Result,
// and `join(result)`, how a Result joins the section's own.
// - Records are joined in file order. A record cut short is a Failure at its
//   first missing line and is not taken; a Failure, also one of `take`, ends
//   the walk once everything taken before it is joined.
// - `take` may run on helper threads, several at once, each into a Result of
//   its own: it reads nothing but the record and what stays the same during
//   the walk. `join` runs on the walk's thread.
// - A Result is default-constructed and emptied by clear(); where it has
//   reserveRecords(records), it is told the most records it is about to take.
template <typename Result, typename Take, typename Join>
void walkUserBase(const UserBase& userBase, UserLines lines, const Take& take, Join&& join) {
  RecordWork<Result, Take, std::remove_reference_t<Join>> work(lines, take, join);
  UserBaseReader reader(userBase, &work);
  std::string_view text[userRecordLines];
  // Records taken here are joined a few at a time.
  constexpr int recordsJoinedAtOnce = 1024;
  Result result;
  result.clear();
  int taken = 0;
  auto joinTaken = [&] {
    if (taken == 0) return;
    join(static_cast<const Result&>(result));
    result.clear();
    taken = 0;
  };
  bool first = true;
  try {
    while (!reader.atEnd()) {
      if (reader.workedRecordsAhead()) {
        joinTaken();
        reader.takeWorkedRecords();
        continue;
      }
      reader.readRecord(lines.bits(), text);
      ++taken;
      take(RecordLines(text, first), result);
      first = false;
      if (taken == recordsJoinedAtOnce) joinTaken();
    }
  } catch (const Failure&) {
    // A Failure of joining them comes from a record before, and goes on
    // in place of this one.
    joinTaken();
    throw;
  }
  joinTaken();
}

}  // namespace talvenmark
