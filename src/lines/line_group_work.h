#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lines/line_stops.h"

namespace talvenmark {

// Whole groups of lines of one block, each group so many lines in a row,
// read one group after the other: every line ends in a plain CR, and none
// is longer than a reader allows but where a group says so.
class LineGroups {
 public:
  // At most `count` groups of `groupLines` lines (at most 32) from offset
  // `start` of `bytes`, whose stops are `stops`, with no trap before offset
  // `limit`; lines at most `longest` characters.
  LineGroups(const char* bytes, LineStops stops, std::size_t start, std::size_t limit, std::size_t groupLines,
             std::size_t count, std::size_t longest)
      : bytes_(bytes),
        stops_(stops),
        next_(start),
        limit_(limit),
        groupLines_(static_cast<int>(groupLines)),
        count_(count),
        longest_(longest) {}

  // The groups there are at most.
  std::size_t count() const { return count_; }
  // Reads the next group: line i (from 0) into lines[i] where bit i of
  // `wanted` is set. False where none is left, also where the next holds a
  // line too long: that one and those after it are not read.
  bool read(std::uint32_t wanted, std::string_view* lines) {
    if (taken_ == count_) return false;
    const std::size_t next =
        readLineGroup(bytes_, stops_, next_, limit_, groupLines_, wanted, lines, longest_, &shape_);
    if (next == std::string_view::npos) {
      count_ = taken_;
      return false;
    }
    next_ = next;
    ++taken_;
    return true;
  }
  // The groups read, and the offset where the line after them starts.
  std::size_t taken() const { return taken_; }
  std::size_t end() const { return next_; }

 private:
  const char* bytes_;
  LineStops stops_;
  std::size_t next_;
  std::size_t limit_;
  int groupLines_;
  std::size_t count_;
  std::size_t longest_;
  std::size_t taken_ = 0;
  LineGroupShape shape_;
};

// Work on groups of lines, the records of a file, done by the helpers that
// read it ahead, on the whole groups of a block whose place in the line
// count they know.
// - A result is kept per slot of the helpers' ring and taken on the reading
//   thread, in file order, in place of reading those lines.
// - A group nobody works is read by the reader; so is the first group of the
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
  // On a helper: works the groups `groups` reads into the result of `slot`,
  // replacing what it held; the groups read are those worked. False drops
  // the result, and the reading thread reads the groups itself.
  virtual bool workGroups(LineGroups& groups, std::size_t slot) = 0;
  // On the reading thread, in file order: takes the result of `slot`.
  virtual void takeGroups(std::size_t slot) = 0;
};

}  // namespace talvenmark
