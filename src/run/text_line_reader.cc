#include "run/text_line_reader.h"

#include <cerrno>
#include <cstring>

#include "run/failure.h"
#include "run/interruption.h"
#include "run/system_file.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace talvenmark {

namespace {

constexpr std::size_t blockSize = 256 * 1024;
constexpr char nul = 0;
constexpr char lf = 10;
constexpr char cr = 13;
constexpr char ctrlZ = 26;

bool isSpecial(char c) { return c == cr || c == nul || c == ctrlZ; }

void checkLineLength(const std::string& line, const std::string& path) {
  if (line.size() > TextLineReader::maxLineLength) {
    throw Failure("cannot read", path, "line longer than 32767 characters");
  }
}

// The first CR, NUL or Ctrl-Z in [from, to), or `to`. Every byte of the user
// base passes through here once per section, so it looks at 16 bytes a step.
const char* findSpecial(const char* from, const char* to) {
#ifdef __SSE2__
  const __m128i crs = _mm_set1_epi8(cr);
  const __m128i nuls = _mm_setzero_si128();
  const __m128i ctrlZs = _mm_set1_epi8(ctrlZ);
  while (to - from >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, crs), _mm_cmpeq_epi8(bytes, nuls)),
                                _mm_cmpeq_epi8(bytes, ctrlZs));
    int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
    from += 16;
  }
#endif
  while (from < to && !isSpecial(*from)) ++from;
  return from;
}

}  // namespace

TextLineReader::TextLineReader(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDONLY | systemFileFlags);
  if (fd_ < 0) failFromErrno("cannot open", path_);
  buffer_ = std::make_unique<char[]>(blockSize);
  next_ = end_ = buffer_.get();
}

TextLineReader::~TextLineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextLineReader::fill() {
  if (next_ < end_) return true;
  for (;;) {
    failIfInterrupted();
    ssize_t got = ::read(fd_, buffer_.get(), blockSize);
    if (got > 0) {
      next_ = buffer_.get();
      end_ = next_ + got;
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) failFromErrno("cannot read", path_);
  }
}

bool TextLineReader::atEndOfData() {
  if (!endOfData_ && (!fill() || *next_ == ctrlZ)) endOfData_ = true;
  return endOfData_;
}

bool TextLineReader::textAtEnd() { return atEndOfData(); }

std::string_view TextLineReader::readTextLine() {
  if (atEndOfData()) throw Failure("cannot read", path_, "input past end of file");

  // Most lines lie whole in the block, ended by a plain CR LF: hand them out
  // where they stand, without a copy.
  const char* special = findSpecial(next_, end_);
  if (end_ - special >= 2 && *special == cr && (special == next_ || special[-1] != lf) &&
      static_cast<std::size_t>(special - next_) <= maxLineLength) {
    std::string_view line(next_, static_cast<std::size_t>(special - next_));
    next_ = special + 1;
    if (*next_ == lf) ++next_;
    return line;
  }

  line_.clear();
  for (;;) {
    if (!fill()) break;
    const char* special = findSpecial(next_, end_);
    line_.append(next_, special);
    next_ = special;
    checkLineLength(line_, path_);
    if (next_ == end_) continue;
    char c = *next_;
    if (c == nul) {
      ++next_;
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
  checkLineLength(line_, path_);  // the CR kept after an LF may be one too many
  return line_;
}

}  // namespace talvenmark
