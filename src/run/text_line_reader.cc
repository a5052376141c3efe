#include "run/text_line_reader.h"

#include <cerrno>
#include <cstring>

#include "run/failure.h"
#include "run/interruption.h"
#include "run/system_file.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace talvenmark {

namespace {

constexpr std::size_t blockSize = 256 * 1024;
constexpr char nul = 0;
constexpr char lf = 10;
constexpr char cr = 13;
constexpr char ctrlZ = 26;

// Appends to `marks` the offsets of the set bits of `bits`, a word of 64
// bytes at `base`, and returns the new end of the list. Four entries are
// written whatever the count, so that the common word of a few line ends
// takes no branch; the ones past the count are overwritten by the next word.
inline std::uint32_t* listMarks(std::uint64_t bits, std::uint32_t base, std::uint32_t* marks) {
  const int count = __builtin_popcountll(bits);
  std::uint32_t* next = marks;
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    next[i] = base + static_cast<std::uint32_t>(__builtin_ctzll(bits | (std::uint64_t{1} << 63)));
    bits &= bits - 1;
  }
  for (next += 4; bits != 0; bits &= bits - 1) *next++ = base + static_cast<std::uint32_t>(__builtin_ctzll(bits));
  return marks + count;
}

// The byte classes as 64-bit masks: bit i set where byte i of the word is a
// CR, NUL or Ctrl-Z.
#ifdef __x86_64__
__attribute__((target("avx2"))) std::uint32_t* markWordsWide(const char* bytes, std::size_t words,
                                                             std::uint32_t* marks) {
  const __m256i crs = _mm256_set1_epi8(cr);
  const __m256i nuls = _mm256_setzero_si256();
  const __m256i ctrlZs = _mm256_set1_epi8(ctrlZ);
  for (std::size_t word = 0; word < words; ++word) {
    std::uint64_t bits = 0;
    for (int half = 0; half < 2; ++half) {
      __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + word * 64 + half * 32));
      __m256i hits = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunk, crs), _mm256_cmpeq_epi8(chunk, nuls)),
                                     _mm256_cmpeq_epi8(chunk, ctrlZs));
      bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits))) << (half * 32);
    }
    marks = listMarks(bits, static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}

std::uint32_t* markWordsNarrow(const char* bytes, std::size_t words, std::uint32_t* marks) {
  const __m128i crs = _mm_set1_epi8(cr);
  const __m128i nuls = _mm_setzero_si128();
  const __m128i ctrlZs = _mm_set1_epi8(ctrlZ);
  for (std::size_t word = 0; word < words; ++word) {
    std::uint64_t bits = 0;
    for (int part = 0; part < 4; ++part) {
      __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + word * 64 + part * 16));
      __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, crs), _mm_cmpeq_epi8(chunk, nuls)),
                                  _mm_cmpeq_epi8(chunk, ctrlZs));
      bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (part * 16);
    }
    marks = listMarks(bits, static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}

std::uint32_t* markWords(const char* bytes, std::size_t words, std::uint32_t* marks) {
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return wide ? markWordsWide(bytes, words, marks) : markWordsNarrow(bytes, words, marks);
}
#else
std::uint32_t* markWords(const char* bytes, std::size_t words, std::uint32_t* marks) {
  for (std::size_t word = 0; word < words; ++word) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) {
      char c = bytes[word * 64 + i];
      if (c == cr || c == nul || c == ctrlZ) bits |= std::uint64_t{1} << i;
    }
    marks = listMarks(bits, static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}
#endif

void checkLineLength(const std::string& line, const std::string& path) {
  if (line.size() > TextLineReader::maxLineLength) {
    throw Failure("cannot read", path, "line longer than 32767 characters");
  }
}

}  // namespace

TextLineReader::TextLineReader(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDONLY | systemFileFlags);
  if (fd_ < 0) failFromErrno("cannot open", path_);
  // Room to mark the last block in whole words of 64 bytes, and for the mark
  // at its end.
  buffer_ = std::make_unique<char[]>(blockSize + 64);
  // Room for a mark on every byte, the end, and the spare entries that
  // listMarks writes past its last one. Only what a block needs is touched.
  marks_ = std::make_unique_for_overwrite<std::uint32_t[]>(blockSize + 8);
  next_ = end_ = buffer_.get();
  mark_ = marks_.get();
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
      markSpecials(static_cast<std::size_t>(got));
      next_ = buffer_.get();
      end_ = next_ + got;
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) failFromErrno("cannot read", path_);
  }
}

void TextLineReader::markSpecials(std::size_t size) {
  char* bytes = buffer_.get();
  const std::size_t words = (size + 63) / 64;
  std::memset(bytes + size, 0, words * 64 - size);
  std::uint32_t* marks = marks_.get();
  std::uint32_t* listed = markWords(bytes, words, marks);
  // The NULs set past the end above were listed as well: drop them, and
  // list the end.
  while (listed > marks && listed[-1] >= size) --listed;
  *listed = static_cast<std::uint32_t>(size);
  mark_ = marks;
}

const char* TextLineReader::nextSpecial() {
  while (buffer_.get() + *mark_ < next_) ++mark_;
  return buffer_.get() + *mark_;
}

bool TextLineReader::atEndOfData() {
  if (!endOfData_ && (!fill() || *next_ == ctrlZ)) endOfData_ = true;
  return endOfData_;
}

// A line that reaches past the block, holds a NUL, ends at Ctrl-Z or at the
// end of the file, or has an LF CR in it: gathered into line_.
std::string_view TextLineReader::readTextLineSlowly() {
  if (atEndOfData()) throw Failure("cannot read", path_, "input past end of file");

  line_.clear();
  for (;;) {
    if (!fill()) break;
    const char* special = nextSpecial();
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
  nextSpecial();                   // the fast path takes the next line's end from mark_
  return line_;
}

}  // namespace talvenmark
