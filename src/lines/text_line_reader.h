#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/descriptor.h"
#include "lines/line_marks.h"

namespace talvenmark {

class LineGroupWork;
class ReadAhead;
class ReadAheadHelpers;

// Reads a text file by the program's line rule, the user base's and, with
// an LF alone ending a line as well, the configuration file's:
// - a line ends at CR; an LF right after that CR is dropped, any other
//   character there starts the next line;
// - any other LF belongs to the line, and so does a CR right after such an LF;
// - NUL bytes are dropped;
// - Ctrl-Z ends the data for good, whatever follows it in the file;
// - the end of the file ends a last line that has no CR;
// - a line holds at most 32,767 characters.
// Reading when no character is left is a Failure.
//
// The file is read in large blocks and only the line being read is kept, so
// memory does not grow with the file. Every byte of the user base passes
// through here once per section, eleven times in a full run: each part of a
// block is marked once, listing where a CR, NUL or Ctrl-Z stands and whether
// that stop is anything but a plain line end. A line that ends in a plain CR is
// handed out where it stands, and lines nobody looks at are stepped over by
// moving along the list, without looking at their characters again. A regular
// file of several blocks is read and marked ahead on helper threads where the
// machine has cores to spare.
class TextLineReader {
 public:
  static constexpr std::size_t maxLineLength = 32767;

  // The most lines readLines takes at once.
  static constexpr int maxGroupLines = 16;

  // Opens `path` for reading; a Failure if it cannot be opened. With
  // `helpers`, a regular file of at least helpers->smallestFile() bytes is
  // read ahead by them, and where they are enough to work as well they do
  // `work`, if given, on the groups of lines they can. Both must outlive
  // the reader.
  explicit TextLineReader(std::string path, ReadAheadHelpers* helpers = nullptr, LineGroupWork* work = nullptr);

  // Where a line ends: by the rule above, at a CR, or by that rule and at
  // an LF alone as well, for a file that people write with any editor.
  enum class LineEnds { atCr, atCrOrLf };
  // Opens `path` for reading, its lines ending as `lineEnds` says.
  TextLineReader(std::string path, LineEnds lineEnds);
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // The next line, without its line end. The view stays valid until the next
  // call on this reader.
  std::string_view readLine() {
    if (!endOfData_ && mark_ < nextTrap_) {
      // next_ starts a line here, so no mark lies between it and *mark_,
      // which is a plain line end in the part.
      const std::uint32_t stop = *mark_;
      const char* start = next_;
      const char* end = part_ + (stop & lineOffsetMask);
      if (static_cast<std::size_t>(end - start) <= maxLineLength) {
        ++mark_;
        next_ = pastLineEnd(stop);
        return std::string_view(start, static_cast<std::size_t>(end - start));
      }
    }
    return readLineSlowly();
  }

  // Reads `count` lines and drops them: the same lines, and the same
  // Failure where there are too few, as `count` calls of readLine.
  void skipLines(int count) {
    while (count > 0) {
      const int run = count < maxSkipRun ? count : maxSkipRun;
      if (!endOfData_ && mark_ + run <= nextTrap_) {
        // No line of the run is longer than the whole run.
        const std::uint32_t stop = mark_[run - 1];
        if (static_cast<std::size_t>(part_ + (stop & lineOffsetMask) - next_) <= maxLineLength) {
          mark_ += run;
          next_ = pastLineEnd(stop);
          count -= run;
          continue;
        }
      }
      readLine();
      --count;
    }
  }

  // True when no further character can be read. Looks one character ahead
  // but consumes nothing.
  bool atEnd() {
    // Before a plain line end in the part the next character cannot be a
    // Ctrl-Z, which would be a trapped mark before it: the bytes need not
    // be looked at.
    if (!endOfData_ && mark_ < nextTrap_) return false;
    if (!endOfData_ && next_ < end_ && *next_ != ctrlZ) return false;
    return atEndOfData();
  }

  // Reads the next `count` lines (at most maxGroupLines), the same lines and
  // the same Failure as `count` calls of readLine, and puts line i (from 0)
  // into lines[i], which has room for `count`, where bit i of `wanted` is
  // set. The views stay valid until the next call on this reader.
  void readLines(int count, std::uint32_t wanted, std::string_view* lines) {
    if (!endOfData_ && mark_ + count <= nextTrap_ &&
        static_cast<std::size_t>(part_ + (mark_[count - 1] & lineOffsetMask) - next_) <= maxLineLength) {
      // Every line ends in a plain line end in the part, and none is longer
      // than all of them together: the wanted ones are taken from the marks
      // as readLine would take them, and stay in the part.
      for (std::uint32_t left = wanted & ((std::uint32_t{1} << count) - 1); left != 0; left &= left - 1) {
        const int line = __builtin_ctz(left);
        const char* start = line == 0 ? next_ : pastLineEnd(mark_[line - 1]);
        lines[line] = std::string_view(start, static_cast<std::size_t>(part_ + (mark_[line] & lineOffsetMask) - start));
      }
      next_ = pastLineEnd(mark_[count - 1]);
      mark_ += count;
      return;
    }
    readLinesSlowly(count, wanted, lines);
  }

  // Whether the next line starts a run of groups the helpers have worked.
  // The caller asks only where a group would start.
  bool workedGroupsAhead() const { return groupsStart_ != nullptr && next_ == groupsStart_; }
  // There: takes their result and steps over their lines, which is then all
  // the reading of them.
  void takeWorkedGroups() { takeGroups(); }

 private:
  static constexpr char ctrlZ = 26;

  // Lines stepped over at a time; the list has as many end marks.
  static constexpr int maxSkipRun = lineSkipRun;

  // The first mark at or after `from` that the fast paths stop at: every
  // one where an LF ends a line too, which the marks do not list.
  const std::uint32_t* trapFrom(const std::uint32_t* from) const {
    return lineEnds_ == LineEnds::atCrOrLf ? from : firstTrapMark(from);
  }

  // Where the next line starts after the plain CR of mark `stop`.
  const char* pastLineEnd(std::uint32_t stop) const { return part_ + lineStartAfter(stop); }

  std::string_view readLineSlowly();
  void readLinesSlowly(int count, std::uint32_t wanted, std::string_view* lines);
  // A Failure to read for `reason`, saying so where the lines of the file
  // end in LF alone.
  [[noreturn]] void failReading(std::string reason);
  // A Failure where line_ is too long.
  void checkLineLength();
  void takeGroups();
  // Makes sure a byte is available at next_; false at the end of the file.
  bool fill();
  // Lists where the CR, NUL and Ctrl-Z bytes stand in the `size` bytes at
  // part_, and makes them the part lines are read from.
  void markPart(std::size_t size);
  // The first CR, NUL or Ctrl-Z at or after next_, or end_.
  const char* nextSpecial();
  // The byte at next_ is Ctrl-Z or the file is exhausted: the data are over.
  bool atEndOfData();

  std::string path_;
  LineEnds lineEnds_ = LineEnds::atCr;
  Descriptor file_;
  // Reads the blocks from file_ when helpers do, and goes before it;
  // otherwise the reader reads them into buffer_ and marks them itself.
  std::unique_ptr<ReadAhead> readAhead_;
  std::unique_ptr<char[]> buffer_;
  // The offsets of the special bytes of the block in order, each with its
  // trap mark, then the offset of its end, as often as a skip may look.
  // Taking a line's end from here rather than searching from the line's
  // start means that no line waits for the one before.
  std::unique_ptr<std::uint32_t[]> marks_;
  // The first mark at or after next_ while lines are handed out from the
  // block; the slow path moves it on from where it stands.
  const std::uint32_t* mark_ = nullptr;
  // The first trapped mark at or after mark_: the marks before it are plain
  // line ends, and lines are handed out and stepped over up to it without
  // looking at any mark twice.
  const std::uint32_t* nextTrap_ = nullptr;
  // The block being read, where the reader marks the parts of it that it
  // marks itself.
  char* block_ = nullptr;
  // A block is marked and read a part at a time, so that a part's bytes and
  // marks are still at hand in the cache when its lines are read: the marks
  // are offsets from part_, and end_ is the end of the part.
  const char* part_ = nullptr;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  const char* blockEnd_ = nullptr;
  bool endOfData_ = false;
  std::string line_;
  // The lines readLines keeps while it reads the ones after them.
  std::array<std::string, maxGroupLines> kept_;
  // The groups worked for the block: where their first line starts, the mark
  // that ends the line before it, how many, and the slot of their result.
  LineGroupWork* work_ = nullptr;
  const char* groupsStart_ = nullptr;
  const std::uint32_t* groupMarks_ = nullptr;
  std::size_t groups_ = 0;
  std::size_t groupSlot_ = 0;
};

}  // namespace talvenmark
