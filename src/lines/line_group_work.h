#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lines/line_marks.h"

namespace talvenmark {

// Whole groups of lines of one block, each group so many lines in a row,
// every line ending in a plain CR and no longer than a reader allows.
class LineGroups {
 public:
  // The groups start with the line after the one that ends at marks[0].
  LineGroups(const char* bytes, const std::uint32_t* marks, std::size_t groupLines, std::size_t count)
      : bytes_(bytes), marks_(marks), groupLines_(groupLines), count_(count) {}

  std::size_t count() const { return count_; }
  // Line `index` (from 0) of group `group`, without its line end.
  std::string_view line(std::size_t group, std::size_t index) const {
    const std::uint32_t* end = marks_ + group * groupLines_ + index + 1;
    const char* start = bytes_ + lineStartAfter(end[-1]);
    return std::string_view(start, static_cast<std::size_t>(bytes_ + (*end & lineOffsetMask) - start));
  }

 private:
  const char* bytes_;
  const std::uint32_t* marks_;
  std::size_t groupLines_;
  std::size_t count_;
};

// Work on groups of lines, the records of a file, done by the helpers that
// read it ahead, on the whole groups of a block whose place in the line
// count they know.
// - A result is kept per slot of the helpers' ring and taken on the reading
//   thread, in file order, in place of reading those lines.
// - A group nobody works is read as before; so is the first group of the
//   file, always.
// - Work on a helper touches nothing the reading thread uses.
class LineGroupWork {
 public:
  virtual ~LineGroupWork() = default;

  // Lines in a group; a group starts at a line number that is a multiple of
  // it, counted from 0.
  virtual std::size_t groupLines() const = 0;
  // Before the helpers start: room for the results of `slots` slots.
  virtual void prepareSlots(std::size_t slots) = 0;
  // On a helper: works `groups` into the result of `slot`, replacing what it
  // held. False drops the result, and the reading thread reads the groups
  // itself.
  virtual bool workGroups(const LineGroups& groups, std::size_t slot) = 0;
  // On the reading thread, in file order: takes the result of `slot`.
  virtual void takeGroups(std::size_t slot) = 0;
};

}  // namespace talvenmark
