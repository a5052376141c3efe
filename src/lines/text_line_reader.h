#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/system/file.h"
#include "lines/line_stops.h"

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
// Reading when no character is left is a Failure. Only the line being read
// is kept, so memory stays the same whatever the file. A regular file of
// several blocks may be read ahead on helper threads; the lines that come
// out, and the Failure, never depend on who read them.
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
    if (!endOfData_ && next_ < trapAt_) {
      // next_ starts a line here, and no trap lies before trapAt_.
      const char* start = next_;
      const char* end = block_ + nextLineStop(stops_.bits, static_cast<std::size_t>(next_ - block_));
      if (end < trapAt_ && static_cast<std::size_t>(end - start) <= maxLineLength) {
        next_ = end + (end[1] == lf ? 2 : 1);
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
      // Without the shape: the records read around a run keep theirs.
      if (readLinesHere(run, 0, nullptr, nullptr)) {
        count -= run;
      } else {
        readLine();
        --count;
      }
    }
  }

  // True when no further character can be read. Looks one character ahead
  // but consumes nothing.
  bool atEnd() {
    // Before a trap the next character cannot be a Ctrl-Z, which is one:
    // the bytes need not be looked at.
    if (!endOfData_ && next_ < trapAt_) return false;
    if (!endOfData_ && next_ < end_ && *next_ != ctrlZ) return false;
    return atEndOfData();
  }

  // Reads the next `count` lines (at most maxGroupLines), the same lines and
  // the same Failure as `count` calls of readLine, and puts line i (from 0)
  // into lines[i], which has room for `count`, where bit i of `wanted` is
  // set. The views stay valid until the next call on this reader.
  void readLines(int count, std::uint32_t wanted, std::string_view* lines) {
    if (!readLinesHere(count, wanted, lines, &shape_)) readLinesSlowly(count, wanted, lines);
  }

  // Whether the next line starts a run of groups the helpers have worked.
  // The caller asks only where a group would start.
  bool workedGroupsAhead() const { return groupsStart_ != nullptr && next_ == groupsStart_; }
  // There: takes their result and steps over their lines, which is then all
  // the reading of them.
  void takeWorkedGroups() { takeGroups(); }

  // Test probe: the lines read so far the slow way, gathered by the full
  // rule, as those past a trap or across two blocks are.
  std::size_t linesReadSlowly() const { return linesReadSlowly_; }
  // Test probe: the groups of lines read by the shape of the group before.
  std::size_t groupsReadByShape() const { return shape_.readByShape; }
  // Test probe: the lines of 64 bytes of blocks read ahead that the reader
  // asked for before it came to them.
  std::size_t linesFetchedAhead() const { return linesFetchedAhead_; }

 private:
  static constexpr char lf = 10;
  static constexpr char ctrlZ = 26;

  // Lines stepped over at a time, at most as many as a search of the stops
  // may look for.
  static constexpr int maxSkipRun = 64;

  // How far ahead of the records it reads the reader asks for the bytes of
  // a block a helper read (fetchAhead).
  static constexpr std::size_t fetchDistance = 4096;

  // Reads `count` lines as readLines does where they all end in plain line
  // ends before trapAt_, none too long, by `shape` where they are like it;
  // false, and nothing read, otherwise.
  bool readLinesHere(int count, std::uint32_t wanted, std::string_view* lines, LineGroupShape* shape) {
    if (endOfData_ || next_ >= trapAt_) return false;
    const std::size_t next =
        readLineGroup(block_, stops_, static_cast<std::size_t>(next_ - block_),
                      static_cast<std::size_t>(trapAt_ - block_), count, wanted, lines, maxLineLength, shape);
    if (next == std::string_view::npos) return false;
    next_ = block_ + next;
    if (next_ >= fetchFrom_) fetchAhead();
    return true;
  }

  // A block a helper read and swept on another core is in that core's cache
  // or further off, and every line of 64 bytes the reader first touches
  // waits for it. A record read by the shape of the one before touches but
  // two or three of its lines, too few for the core to see a stream it would
  // fetch ahead by itself: the records then wait line by line, and the
  // reader, slower than its helper, finds the blocks it takes ever older.
  // So it asks for every line up to fetchDistance bytes ahead, half of them
  // at a time.
  void fetchAhead();

  // Where the fast paths stop from `at` on in the block: at its first trap
  // there, where an LF ends a line too at `at` itself, and at a CR that
  // ends the block, as the LF that may follow it is not in the block.
  const char* trapFrom(const char* at) const;

  std::string_view readLineSlowly();
  void readLinesSlowly(int count, std::uint32_t wanted, std::string_view* lines);
  // A Failure to read for `reason`.
  [[noreturn]] void failReading(std::string reason);
  // A Failure where line_ is too long.
  void checkLineLength();
  void takeGroups();
  // Makes sure a byte is available at next_; false at the end of the file.
  bool fill();
  // Makes the buffers the reader reads blocks into by itself.
  void readAlone();
  // Stops the helpers and reads on alone, from `offset` of the file.
  void readAloneFrom(std::size_t offset);
  // Sweeps the `size` bytes read into buffer_ for their stops, and makes
  // them the block lines are read from.
  void markBlock(std::size_t size);
  // Makes the block lines are read from the `size` bytes at `bytes`, whose
  // stops are known, the first trap at `trap` (an offset).
  void startBlock(const char* bytes, std::size_t size, LineStops stops, std::size_t trap);
  // The first CR, NUL or Ctrl-Z at or after next_, or end_.
  const char* nextSpecial() const;
  // The byte at next_ is Ctrl-Z or the file is exhausted: the data are over.
  bool atEndOfData();

  std::string path_;
  LineEnds lineEnds_ = LineEnds::atCr;
  Descriptor file_;
  // The helpers whose next file waits on how this one went.
  ReadAheadHelpers* watched_ = nullptr;
  // Reads the blocks from file_ when helpers do, and goes before it;
  // otherwise the reader reads them into buffer_ and sweeps them itself.
  std::unique_ptr<ReadAhead> readAhead_;
  std::size_t blocksTaken_ = 0;  // from readAhead_
  // The read-ahead whose helpers were told to stop, until they have.
  std::unique_ptr<ReadAhead> stoppedReadAhead_;
  std::unique_ptr<char[]> buffer_;
  // The stops of a block the reader sweeps itself.
  std::unique_ptr<std::uint64_t[]> stopBits_;
  // The block lines are read from, swept whole by the reader or by a
  // helper: a line that reaches past it is gathered the slow way, and
  // smaller blocks would make more of them than their bytes at hand in the
  // cache save. stops_ counts from block_; end_ is the end of the block.
  const char* block_ = nullptr;
  LineStops stops_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  // Where the fast paths stop from next_ on (trapFrom); next_ reaches it
  // only by the slow path.
  const char* trapAt_ = nullptr;
  bool endOfData_ = false;
  // Where fetchAhead asks for the block's bytes next, and next_ from which
  // on it is to: past any next_ for a block the reader read and swept
  // itself, which is in its own cache, and once the block's last line has
  // been asked for.
  const char* fetched_ = nullptr;
  const char* fetchFrom_ = nullptr;
  std::size_t linesFetchedAhead_ = 0;
  // The group of lines read last, which the records read after it are like.
  LineGroupShape shape_;
  std::string line_;
  std::size_t linesReadSlowly_ = 0;
  // The lines readLines keeps while it reads the ones after them.
  std::array<std::string, maxGroupLines> kept_;
  // The groups worked for the block: where their first line starts and where
  // the line after them starts, and the slot of their result.
  LineGroupWork* work_ = nullptr;
  const char* groupsStart_ = nullptr;
  const char* groupsEnd_ = nullptr;
  std::size_t groupSlot_ = 0;
};

}  // namespace talvenmark
