#include "lines/line_marks.h"

#include <algorithm>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace talvenmark {

namespace {

constexpr char nul = 0;
constexpr char lf = 10;
constexpr char cr = 13;
constexpr char ctrlZ = 26;

constexpr std::uint32_t trapMark = lineTrapMark;
constexpr int lfMarkBit = 30;
static_assert(lineLfMark == std::uint32_t{1} << lfMarkBit);

// Appends to `marks` the stops of a word of 64 bytes at `base`, bit i for
// byte i, each with its trap mark and, where the byte after it is an LF
// (bit i of `lfAfter`), its LF mark, and returns the new end of the list.
// Four entries are written whatever the count, so that the common word of a
// few line ends takes no branch; the ones past the count are overwritten by
// the next word. A trap is rare, so its marks are set afterwards.
inline std::uint32_t* listMarks(std::uint64_t stops, std::uint64_t traps, std::uint64_t lfAfter, std::uint32_t base,
                                std::uint32_t* marks) {
  const int count = __builtin_popcountll(stops);
  std::uint32_t* next = marks;
  if (traps == 0 && (stops & ~lfAfter) == 0) {
    // The common word: plain CR LF line ends alone, each mark the same but
    // for its offset.
    const std::uint32_t lfBase = base | lineLfMark;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      next[i] = lfBase + static_cast<std::uint32_t>(__builtin_ctzll(stops | (std::uint64_t{1} << 63)));
      stops &= stops - 1;
    }
    for (next += 4; stops != 0; stops &= stops - 1)
      *next++ = lfBase + static_cast<std::uint32_t>(__builtin_ctzll(stops));
    return marks + count;
  }
  auto mark = [&](std::uint64_t at) {
    return base + static_cast<std::uint32_t>(at) + (static_cast<std::uint32_t>(lfAfter >> at & 1) << lfMarkBit);
  };
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    next[i] = mark(static_cast<std::uint64_t>(__builtin_ctzll(stops | (std::uint64_t{1} << 63))));
    stops &= stops - 1;
  }
  for (next += 4; stops != 0; stops &= stops - 1) *next++ = mark(static_cast<std::uint64_t>(__builtin_ctzll(stops)));
  if (traps != 0) {
    for (std::uint32_t* at = marks; at != marks + count; ++at) {
      if ((traps >> ((*at & lineOffsetMask) - base) & 1) != 0) *at |= trapMark;
    }
  }
  return marks + count;
}

// Whether the byte that follows a word, at `after`, is an LF, as bit 63.
inline std::uint64_t lfAt(const char* after) { return static_cast<std::uint64_t>(*after == lf) << 63; }

// A word's CR, LF and NUL-or-Ctrl-Z bits as its stops and traps.
// `lfBefore` tells whether the byte before the word is an LF, and becomes
// whether its last byte is one; `lfNext` whether the byte after it is one.
struct WordBits {
  std::uint64_t crs = 0;
  std::uint64_t lfs = 0;
  std::uint64_t odd = 0;

  std::uint32_t* list(std::uint64_t& lfBefore, std::uint64_t lfNext, std::uint32_t base, std::uint32_t* marks) const {
    const std::uint64_t traps = odd | (crs & ((lfs << 1) | lfBefore));
    lfBefore = lfs >> 63;
    return listMarks(crs | odd, traps, (lfs >> 1) | lfNext, base, marks);
  }
};

#ifdef __x86_64__
__attribute__((target("avx2"))) inline std::uint64_t bitsOf(__m256i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits)));
}

inline std::uint64_t bitsOf(__m128i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}

// Whether the byte before word `first` of `bytes` is an LF, as bit 0.
inline std::uint64_t lfBeforeWord(const char* bytes, std::size_t first) {
  return first > 0 && bytes[first * 64 - 1] == lf ? 1 : 0;
}

// Words `first` to `end` - 1 of `bytes`: their marks, appended to `marks`.
std::uint32_t* markWordsNarrow(const char* bytes, std::size_t first, std::size_t end, std::uint32_t* marks) {
  const __m128i crs = _mm_set1_epi8(cr);
  const __m128i lfs = _mm_set1_epi8(lf);
  const __m128i nuls = _mm_set1_epi8(nul);
  const __m128i ctrlZs = _mm_set1_epi8(ctrlZ);
  std::uint64_t lfBefore = lfBeforeWord(bytes, first);
  for (std::size_t word = first; word < end; ++word) {
    WordBits bits;
    for (int part = 0; part < 4; ++part) {
      __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + word * 64 + part * 16));
      bits.crs |= bitsOf(_mm_cmpeq_epi8(chunk, crs)) << (part * 16);
      bits.lfs |= bitsOf(_mm_cmpeq_epi8(chunk, lfs)) << (part * 16);
      bits.odd |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(chunk, nuls), _mm_cmpeq_epi8(chunk, ctrlZs))) << (part * 16);
    }
    marks = bits.list(lfBefore, lfAt(bytes + word * 64 + 64), static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}

// The first word as above; from the second on, the byte before each byte is
// read from memory, so the test for a CR after an LF is made on 32 bytes at
// once, and its bits are taken out only where it finds one.
__attribute__((target("avx2,popcnt"))) std::uint32_t* markWordsWide(const char* bytes, std::size_t first,
                                                                    std::size_t end, std::uint32_t* marks) {
  if (first == end) return marks;
  marks = markWordsNarrow(bytes, first, first + 1, marks);
  // A byte stops a line where it equals its entry by its low four bits:
  // NUL at 0, Ctrl-Z at 10, CR at 13. A byte from 128 up looks up 0.
  const __m256i stopTable = _mm256_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, ctrlZ, -1, -1, cr, -1, -1,  //
                                             0, -1, -1, -1, -1, -1, -1, -1, -1, -1, ctrlZ, -1, -1, cr, -1, -1);
  const __m256i crs = _mm256_set1_epi8(cr);
  const __m256i lfs32 = _mm256_set1_epi8(lf);
  for (std::size_t word = first + 1; word < end; ++word) {
    std::uint64_t stops = 0;
    std::uint64_t lfs = 0;
    __m256i trapHits[2];
    for (int half = 0; half < 2; ++half) {
      const char* at = bytes + word * 64 + half * 32;
      const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
      const __m256i stopHits = _mm256_cmpeq_epi8(chunk, _mm256_shuffle_epi8(stopTable, chunk));
      const __m256i crHits = _mm256_cmpeq_epi8(chunk, crs);
      trapHits[half] = _mm256_or_si256(_mm256_andnot_si256(crHits, stopHits),
                                       _mm256_and_si256(crHits, _mm256_cmpeq_epi8(before, lfs32)));
      stops |= bitsOf(stopHits) << (half * 32);
      lfs |= bitsOf(_mm256_cmpeq_epi8(chunk, lfs32)) << (half * 32);
    }
    const __m256i anyTrap = _mm256_or_si256(trapHits[0], trapHits[1]);
    const std::uint64_t traps =
        _mm256_testz_si256(anyTrap, anyTrap) ? 0 : bitsOf(trapHits[0]) | bitsOf(trapHits[1]) << 32;
    const std::uint64_t lfAfter = (lfs >> 1) | lfAt(bytes + word * 64 + 64);
    marks = listMarks(stops, traps, lfAfter, static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}

std::uint32_t* markWords(const char* bytes, std::size_t first, std::size_t end, std::uint32_t* marks) {
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
  }();
  return wide ? markWordsWide(bytes, first, end, marks) : markWordsNarrow(bytes, first, end, marks);
}
#else
std::uint32_t* markWords(const char* bytes, std::size_t first, std::size_t end, std::uint32_t* marks) {
  std::uint64_t lfBefore = first > 0 && bytes[first * 64 - 1] == lf ? 1 : 0;
  for (std::size_t word = first; word < end; ++word) {
    WordBits bits;
    for (int i = 0; i < 64; ++i) {
      const char c = bytes[word * 64 + i];
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (c == cr) bits.crs |= bit;
      if (c == lf) bits.lfs |= bit;
      if (c == nul || c == ctrlZ) bits.odd |= bit;
    }
    marks = bits.list(lfBefore, lfAt(bytes + word * 64 + 64), static_cast<std::uint32_t>(word * 64), marks);
  }
  return marks;
}
#endif

}  // namespace

std::size_t markLineStops(char* bytes, std::size_t size, std::uint32_t* marks, std::size_t room) {
  // A word adds at most 64 marks and writes 4 entries past its last one,
  // and the end marks follow: the words that surely fit are marked, as long
  // as any do.
  const std::size_t words = (size + 63) / 64;
  std::size_t word = 0;
  std::uint32_t* listed = marks;
  while (word < words) {
    const std::size_t used = static_cast<std::size_t>(listed - marks) + 4 + lineSkipRun;
    const std::size_t fit = used < room ? (room - used) / 64 : 0;
    if (fit == 0) break;
    const std::size_t end = std::min(words, word + fit);
    // Only the end of the text can lie inside a word, and nothing of the
    // text lies past it.
    if (end == words) std::memset(bytes + size, 0, words * 64 - size);
    listed = markWords(bytes, word, end, listed);
    word = end;
  }
  const std::size_t marked = std::min(size, word * 64);
  // The NULs set past the end above were listed as well: drop them.
  while (listed > marks && (listed[-1] & lineOffsetMask) >= marked) --listed;
  // The LF that may follow a CR at the very end is in the next piece.
  if (bytes[marked - 1] == cr) listed[-1] |= trapMark;
  // The end, once for every line a skip may step over.
  std::fill(listed, listed + lineSkipRun, static_cast<std::uint32_t>(marked) | trapMark);
  return marked;
}

}  // namespace talvenmark
