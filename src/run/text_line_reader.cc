#include "run/text_line_reader.h"

#include <algorithm>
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
constexpr std::size_t partSize = 16 * 1024;  // a whole number of words of 64 bytes
constexpr char nul = 0;
constexpr char lf = 10;
constexpr char cr = 13;
constexpr char ctrlZ = 26;

constexpr std::uint32_t trapMark = std::uint32_t{1} << 31;

// Appends to `marks` the stops of a word of 64 bytes at `base`, bit i for
// byte i, each with its trap mark, and returns the new end of the list. Four
// entries are written whatever the count, so that the common word of a few
// line ends takes no branch; the ones past the count are overwritten by the
// next word. A trap is rare, so its marks are set afterwards.
inline std::uint32_t* listMarks(std::uint64_t stops, std::uint64_t traps, std::uint32_t base,
                                std::uint32_t* marks) {
  const int count = __builtin_popcountll(stops);
  std::uint32_t* next = marks;
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    next[i] = base + static_cast<std::uint32_t>(__builtin_ctzll(stops | (std::uint64_t{1} << 63)));
    stops &= stops - 1;
  }
  for (next += 4; stops != 0; stops &= stops - 1) *next++ = base + static_cast<std::uint32_t>(__builtin_ctzll(stops));
  if (traps != 0) {
    for (std::uint32_t* mark = marks; mark != marks + count; ++mark) {
      if ((traps >> (*mark - base) & 1) != 0) *mark |= trapMark;
    }
  }
  return marks + count;
}

// A word's CR, LF and NUL-or-Ctrl-Z bits as its stops and traps.
// `lfBefore` tells whether the byte before the word is an LF, and becomes
// whether its last byte is one.
struct WordBits {
  std::uint64_t crs = 0;
  std::uint64_t lfs = 0;
  std::uint64_t odd = 0;

  std::uint32_t* list(std::uint64_t& lfBefore, std::uint32_t base, std::uint32_t* marks) const {
    const std::uint64_t traps = odd | (crs & ((lfs << 1) | lfBefore));
    lfBefore = lfs >> 63;
    return listMarks(crs | odd, traps, base, marks);
  }
};

#ifdef __x86_64__
__attribute__((target("avx2"))) inline std::uint64_t bitsOf(__m256i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits)));
}

inline std::uint64_t bitsOf(__m128i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}

std::uint32_t* markWordsNarrow(const char* bytes, std::size_t words, std::uint32_t* marks) {
  const __m128i crs = _mm_set1_epi8(cr);
  const __m128i lfs = _mm_set1_epi8(lf);
  const __m128i nuls = _mm_setzero_si128();
  const __m128i ctrlZs = _mm_set1_epi8(ctrlZ);
  std::uint64_t lfBefore = 0;
  for (std::size_t word = 0; word < words; ++word) {
    WordBits bits;
    for (int part = 0; part < 4; ++part) {
      __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + word * 64 + part * 16));
      bits.crs |= bitsOf(_mm_cmpeq_epi8(chunk, crs)) << (part * 16);
      bits.lfs |= bitsOf(_mm_cmpeq_epi8(chunk, lfs)) << (part * 16);
      bits.odd |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(chunk, nuls), _mm_cmpeq_epi8(chunk, ctrlZs))) << (part * 16);
    }
    marks = bits.list(lfBefore, static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}

// The first word as above; from the second on, the byte before each byte is
// read from memory, so the test for a CR after an LF is made on 32 bytes at
// once, and its bits are taken out only where it finds one.
__attribute__((target("avx2,popcnt"))) std::uint32_t* markWordsWide(const char* bytes, std::size_t words,
                                                                    std::uint32_t* marks) {
  if (words == 0) return marks;
  marks = markWordsNarrow(bytes, 1, marks);
  // A byte stops a line where it equals its entry by its low four bits:
  // NUL at 0, Ctrl-Z at 10, CR at 13. A byte from 128 up looks up 0.
  const __m256i stopTable = _mm256_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, ctrlZ, -1, -1, cr, -1, -1,  //
                                             0, -1, -1, -1, -1, -1, -1, -1, -1, -1, ctrlZ, -1, -1, cr, -1, -1);
  const __m256i crs = _mm256_set1_epi8(cr);
  const __m256i lfs = _mm256_set1_epi8(lf);
  for (std::size_t word = 1; word < words; ++word) {
    std::uint64_t stops = 0;
    __m256i trapHits[2];
    for (int half = 0; half < 2; ++half) {
      const char* at = bytes + word * 64 + half * 32;
      const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
      const __m256i stopHits = _mm256_cmpeq_epi8(chunk, _mm256_shuffle_epi8(stopTable, chunk));
      const __m256i crHits = _mm256_cmpeq_epi8(chunk, crs);
      trapHits[half] = _mm256_or_si256(_mm256_andnot_si256(crHits, stopHits),
                                       _mm256_and_si256(crHits, _mm256_cmpeq_epi8(before, lfs)));
      stops |= bitsOf(stopHits) << (half * 32);
    }
    const __m256i anyTrap = _mm256_or_si256(trapHits[0], trapHits[1]);
    const std::uint64_t traps =
        _mm256_testz_si256(anyTrap, anyTrap) ? 0 : bitsOf(trapHits[0]) | bitsOf(trapHits[1]) << 32;
    marks = listMarks(stops, traps, static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}

std::uint32_t* markWords(const char* bytes, std::size_t words, std::uint32_t* marks) {
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
  }();
  return wide ? markWordsWide(bytes, words, marks) : markWordsNarrow(bytes, words, marks);
}
#else
std::uint32_t* markWords(const char* bytes, std::size_t words, std::uint32_t* marks) {
  std::uint64_t lfBefore = 0;
  for (std::size_t word = 0; word < words; ++word) {
    WordBits bits;
    for (int i = 0; i < 64; ++i) {
      const char c = bytes[word * 64 + i];
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (c == cr) bits.crs |= bit;
      if (c == lf) bits.lfs |= bit;
      if (c == nul || c == ctrlZ) bits.odd |= bit;
    }
    marks = bits.list(lfBefore, static_cast<std::uint32_t>(word * 64), marks);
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
  // Room to mark the last part of a block in whole words of 64 bytes.
  buffer_ = std::make_unique<char[]>(blockSize + 64);
  // Room for a mark on every byte of a part, the spare entries that
  // listMarks writes past its last one, and the end marks. Only what a part
  // needs is touched.
  marks_ = std::make_unique_for_overwrite<std::uint32_t[]>(partSize + 16 + maxSkipRun);
  part_ = next_ = end_ = blockEnd_ = buffer_.get();
  mark_ = marks_.get();
}

TextLineReader::~TextLineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextLineReader::fill() {
  if (next_ < end_) return true;
  if (end_ < blockEnd_) {
    part_ = end_;
    markPart(std::min(partSize, static_cast<std::size_t>(blockEnd_ - part_)));
    return true;
  }
  for (;;) {
    failIfInterrupted();
    ssize_t got = ::read(fd_, buffer_.get(), blockSize);
    if (got > 0) {
      part_ = next_ = buffer_.get();
      blockEnd_ = part_ + got;
      markPart(std::min(partSize, static_cast<std::size_t>(got)));
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) failFromErrno("cannot read", path_);
  }
}

void TextLineReader::markPart(std::size_t size) {
  // Only the last part of a block can end inside a word, and nothing of the
  // block lies past it.
  char* bytes = buffer_.get() + (part_ - buffer_.get());
  const std::size_t words = (size + 63) / 64;
  std::memset(bytes + size, 0, words * 64 - size);
  std::uint32_t* marks = marks_.get();
  std::uint32_t* listed = markWords(bytes, words, marks);
  // The NULs set past the end above were listed as well: drop them.
  while (listed > marks && (listed[-1] & ~trapMark) >= size) --listed;
  // The LF that may follow a CR at the very end is in the next part.
  if (bytes[size - 1] == cr) listed[-1] |= trapMark;
  // The end, once for every line a skip may step over.
  std::fill(listed, listed + maxSkipRun, static_cast<std::uint32_t>(size) | trapMark);
  mark_ = marks;
  end_ = part_ + size;
}

const char* TextLineReader::nextSpecial() {
  while (part_ + (*mark_ & ~trapMark) < next_) ++mark_;
  return part_ + (*mark_ & ~trapMark);
}

bool TextLineReader::atEndOfData() {
  if (!endOfData_ && (!fill() || *next_ == ctrlZ)) endOfData_ = true;
  return endOfData_;
}

// A line that reaches past the part, holds a NUL, ends at Ctrl-Z or at the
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
