#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "lines/line_group_work.h"
#include "userbase/user_record.h"

namespace talvenmark {

// The most records of a block worked: more than a block of real records
// holds; a block of tiny ones is read for the rest.
inline constexpr std::size_t recordWorkLimit = 4096;

// A section's work on whole records for walkUserBase, done on the helpers
// that read the user base ahead: `workRecords(records, result)` works the
// records of a block into a Result of their own, on a helper, touching
// nothing else; `takeResult(result)` then takes each block's Result on the
// walking thread, in file order. A Result is made when the walk starts and
// reused for many blocks: workRecords starts by emptying it.
template <typename Result, typename WorkRecords, typename TakeResult>
class RecordWork final : public LineGroupWork {
 public:
  RecordWork(WorkRecords workRecords, TakeResult takeResult)
      : workRecords_(std::move(workRecords)), takeResult_(std::move(takeResult)) {}

  std::size_t groupLines() const override { return userRecordLines; }
  std::size_t groupLimit() const override { return recordWorkLimit; }
  void prepareSlots(std::size_t slots) override { results_.resize(slots); }
  void workGroups(const LineGroups& records, std::size_t slot) override { workRecords_(records, results_[slot]); }
  void takeGroups(std::size_t slot) override { takeResult_(results_[slot]); }

 private:
  WorkRecords workRecords_;
  TakeResult takeResult_;
  std::vector<Result> results_;
};

template <typename Result, typename WorkRecords, typename TakeResult>
RecordWork<Result, WorkRecords, TakeResult> recordWork(WorkRecords workRecords, TakeResult takeResult) {
  return {std::move(workRecords), std::move(takeResult)};
}

// Line `line` (1 to 14) of record `record` of a block's records.
inline std::string_view recordLine(const LineGroups& records, std::size_t record, int line) {
  return records.line(record, static_cast<std::size_t>(line - 1));
}

}  // namespace talvenmark
