#include "lines/text_line_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/failure.h"
#include "base/system/file.h"
#include "base/system/signals.h"
#include "lines/line_group_work.h"
#include "lines/line_stops.h"
#include "lines/read_ahead.h"
#include "lines/read_ahead_helpers.h"

namespace talvenmark {

namespace {

constexpr std::size_t blockSize = ReadAheadHelpers::blockSize;
constexpr char nul = 0;
constexpr char cr = 13;

}  // namespace

TextLineReader::TextLineReader(std::string path, LineEnds lineEnds) : TextLineReader(std::move(path)) {
  lineEnds_ = lineEnds;
}

TextLineReader::TextLineReader(std::string path, ReadAheadHelpers* helpers, LineGroupWork* work)
    : path_(std::move(path)) {
  file_ = Descriptor(::open(path_.c_str(), O_RDONLY | systemFileFlags));
  if (!file_.valid()) failFromErrno("cannot open", path_);
  struct stat file;
  if (helpers != nullptr && ::fstat(file_.get(), &file) == 0 && S_ISREG(file.st_mode) &&
      static_cast<std::size_t>(file.st_size) >= helpers->smallestFile()) {
    watched_ = helpers;
    helpers->startFile();
  }
  if (watched_ != nullptr && helpers->count() > 0) {
    if (helpers->work()) work_ = work;
    try {
      readAhead_ = std::make_unique<ReadAhead>(*helpers, file_.get(), work_, maxLineLength);
      return;
    } catch (const std::system_error&) {
      // No threads or memory to be had: the reader reads by itself.
      work_ = nullptr;
    }
  }
  readAlone();
  block_ = next_ = end_ = trapAt_ = buffer_.get();
}

void TextLineReader::readAlone() {
  // Room to fill up the last word of 64 bytes of a block, and to look at
  // the byte after a line end anywhere in it.
  buffer_ = std::make_unique<char[]>(blockSize + 64);
  stopBits_ = std::make_unique_for_overwrite<std::uint64_t[]>(lineStopWords(blockSize));
}

void TextLineReader::readAloneFrom(std::size_t offset) {
  // The helpers stop once they are done with the blocks they are on, beside
  // the reader; the line being read, if any, is in line_ already.
  readAhead_->stop();
  stoppedReadAhead_ = std::move(readAhead_);
  work_ = nullptr;
  if (::lseek(file_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) failFromErrno("cannot read", path_);
  readAlone();
}

// The read-ahead goes first, as its members come after the file: the
// helpers read from it until they are stopped, and the file's time is whole
// only once they have.
TextLineReader::~TextLineReader() {
  readAhead_.reset();
  stoppedReadAhead_.reset();
  if (watched_ != nullptr) watched_->endFile();
}

bool TextLineReader::fill() {
  if (next_ < end_) return true;
  groupsStart_ = nullptr;
  if (readAhead_ && !watched_->keepOn(blocksTaken_)) readAloneFrom(blocksTaken_ * blockSize);
  if (readAhead_) {
    failIfInterrupted();
    const ReadAhead::Block block = readAhead_->nextBlock();
    if (block.error != 0) {
      errno = block.error;
      failFromErrno("cannot read", path_);
    }
    if (block.size == 0) return false;
    ++blocksTaken_;
    startBlock(block.bytes, block.size, block.stops, block.trap);
    fetched_ = fetchFrom_ = block_;
    if (block.groups > 0) {
      groupsStart_ = block_ + block.groupsStart;
      groupsEnd_ = block_ + block.groupsEnd;
      groupSlot_ = block.slot;
    }
    return true;
  }
  for (;;) {
    failIfInterrupted();
    ssize_t got = ::read(file_.get(), buffer_.get(), blockSize);
    if (got > 0) {
      markBlock(static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) failFromErrno("cannot read", path_);
  }
}

void TextLineReader::markBlock(std::size_t size) {
  const LineStops stops{stopBits_.get()};
  const bool mayTrap = markLineStops(buffer_.get(), size, false, stops);
  startBlock(buffer_.get(), size, stops, mayTrap ? firstLineTrap(buffer_.get(), size, false, 0) : size);
}

void TextLineReader::startBlock(const char* bytes, std::size_t size, LineStops stops, std::size_t trap) {
  block_ = next_ = bytes;
  end_ = fetched_ = block_ + size;
  // Past any next_, and still in the buffer, which has room after every
  // block.
  fetchFrom_ = end_ + 1;
  stops_ = stops;
  trapAt_ = lineEnds_ == LineEnds::atCrOrLf ? next_ : block_ + plainLinesEnd(block_, size, trap);
}

void TextLineReader::fetchAhead() {
  if (fetched_ < next_) fetched_ = next_;
  const char* to = end_ - next_ > static_cast<std::ptrdiff_t>(fetchDistance) ? next_ + fetchDistance : end_;
  for (; fetched_ < to; fetched_ += 64) {
    __builtin_prefetch(fetched_);
    ++linesFetchedAhead_;
  }
  fetchFrom_ = to < end_ ? to - fetchDistance / 2 : end_ + 1;
}

const char* TextLineReader::trapFrom(const char* at) const {
  if (lineEnds_ == LineEnds::atCrOrLf || at >= end_) return at;
  // Only past a trap: in a block without one the fast paths stop at its
  // end alone, which is answered above.
  const auto size = static_cast<std::size_t>(end_ - block_);
  return block_ +
         plainLinesEnd(block_, size, firstLineTrap(block_, size, false, static_cast<std::size_t>(at - block_)));
}

const char* TextLineReader::nextSpecial() const {
  return std::min(block_ + nextLineStop(stops_.bits, static_cast<std::size_t>(next_ - block_)), end_);
}

bool TextLineReader::atEndOfData() {
  if (!endOfData_ && (!fill() || *next_ == ctrlZ)) endOfData_ = true;
  return endOfData_;
}

void TextLineReader::takeGroups() {
  next_ = groupsEnd_;
  groupsStart_ = nullptr;
  work_->takeGroups(groupSlot_);
}

void TextLineReader::failReading(std::string reason) { throw Failure("cannot read", path_, std::move(reason)); }

void TextLineReader::checkLineLength() {
  if (line_.size() > maxLineLength) failReading("line longer than 32767 characters");
}

// A line that reaches past the block, holds a NUL, ends at Ctrl-Z or at the
// end of the file, or has an LF CR in it: gathered into line_.
std::string_view TextLineReader::readLineSlowly() {
  if (atEndOfData()) failReading("input past end of file");

  ++linesReadSlowly_;
  line_.clear();
  for (;;) {
    if (!fill()) break;
    const char* special = nextSpecial();
    if (lineEnds_ == LineEnds::atCrOrLf) {
      // An LF ends the line as well, where it stands before the next stop.
      if (const void* lfAt = std::memchr(next_, lf, static_cast<std::size_t>(special - next_))) {
        const char* at = static_cast<const char*>(lfAt);
        line_.append(next_, at);
        next_ = at + 1;
        checkLineLength();
        break;
      }
    }
    line_.append(next_, special);
    next_ = special;
    checkLineLength();
    if (next_ == end_) continue;
    char c = *next_;
    if (c == nul) {
      // NULs come in runs where they come at all (a file cut off and
      // filled up): the run is stepped over at once.
      do {
        ++next_;
      } while (next_ < end_ && *next_ == nul);
    } else if (c == ctrlZ) {
      endOfData_ = true;
      break;
    } else if (!line_.empty() && line_.back() == lf) {
      // A CR right after an LF that belongs to the line belongs to it too.
      line_.push_back(cr);
      ++next_;
    } else {
      ++next_;
      if (fill() && *next_ == lf) ++next_;
      break;
    }
  }
  checkLineLength();  // the CR kept after an LF may be one too many
  if (next_ > trapAt_) trapAt_ = trapFrom(next_);
  return line_;
}

void TextLineReader::readLinesSlowly(int count, std::uint32_t wanted, std::string_view* lines) {
  // One line at a time, each line wanted kept while the ones after it are
  // read.
  int unwanted = 0;
  for (int line = 0; line < count; ++line) {
    if ((wanted >> line & 1) == 0) {
      ++unwanted;
      continue;
    }
    if (unwanted > 0) skipLines(unwanted);
    unwanted = 0;
    kept_[line].assign(readLine());
    lines[line] = kept_[line];
  }
  if (unwanted > 0) skipLines(unwanted);
}

}  // namespace talvenmark
