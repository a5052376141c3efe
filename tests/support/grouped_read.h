#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/thread_pool.h"
#include "lines/line_group_work.h"
#include "lines/read_ahead_helpers.h"
#include "lines/text_line_reader.h"

namespace talvenmark::support {

// Work that keeps the lines of the groups it is given, to be compared with
// the lines read one by one.
class GroupRecorder : public LineGroupWork {
 public:
  explicit GroupRecorder(std::size_t groupLines) : groupLines_(groupLines) {}

  std::size_t groupLines() const override { return groupLines_; }
  void prepareSlots(std::size_t slots) override { slots_.resize(slots); }
  bool workGroups(LineGroups& groups, std::size_t slot) override {
    slots_[slot].clear();
    std::string_view lines[32];
    while (groups.read((std::uint64_t{1} << groupLines_) - 1, lines)) {
      slots_[slot].insert(slots_[slot].end(), lines, lines + groupLines_);
    }
    return true;
  }
  void takeGroups(std::size_t slot) override {
    taken.insert(taken.end(), slots_[slot].begin(), slots_[slot].end());
    takenGroups += slots_[slot].size() / groupLines_;
  }

  std::vector<std::string> taken;  // the lines of the groups taken since this was last emptied
  std::size_t takenGroups = 0;

 private:
  std::size_t groupLines_;
  std::vector<std::vector<std::string>> slots_;
};

struct GroupedRead {
  std::vector<std::string> lines;
  std::size_t workedGroups = 0;
  std::size_t blocksReadByReader = 0;  // whose groups nobody worked
  std::size_t linesReadSlowly = 0;
  bool failed = false;
};

// How the helpers of a grouped read see the machine's cores, and whether
// the reader waits for every block they are to read, so that they surely
// do.
struct HelpersAsIf {
  ReadAheadHelpers::Cores cores = {};
  bool readerWaits = false;
};

// Every line of the file at `path` in groups of `groupLines`, read ahead by
// `helpers`, however few: at the start of each group the reader is asked for
// groups worked ahead, the rest is read.
inline GroupedRead readInGroups(const std::string& path, int helpers, std::size_t groupLines, HelpersAsIf asIf = {}) {
  GroupRecorder recorder(groupLines);
  GroupedRead result;
  ThreadPool threads(helpers);
  ReadAheadHelpers readAhead(threads, 0, 1, asIf.cores);
  if (asIf.readerWaits) readAhead.makeReaderWait();
  try {
    TextLineReader reader(path, &readAhead, &recorder);
    while (!reader.atEnd()) {
      if (reader.workedGroupsAhead()) {
        reader.takeWorkedGroups();
        result.lines.insert(result.lines.end(), recorder.taken.begin(), recorder.taken.end());
        recorder.taken.clear();
        continue;
      }
      for (std::size_t line = 0; line < groupLines && !reader.atEnd(); ++line) {
        result.lines.emplace_back(reader.readLine());
      }
    }
    result.linesReadSlowly = reader.linesReadSlowly();
  } catch (const Failure&) {
    result.failed = true;
  }
  result.workedGroups = recorder.takenGroups;
  result.blocksReadByReader = readAhead.blocksReadByReader();
  return result;
}

}  // namespace talvenmark::support
