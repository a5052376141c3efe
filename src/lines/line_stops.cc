#include "lines/line_stops.h"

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
constexpr std::uint64_t allBits = ~std::uint64_t{0};
constexpr std::size_t npos = std::string_view::npos;

// The CR, LF and other stop (NUL, Ctrl-Z) bytes of a word of 64 bytes, bit
// i for byte i.
struct WordBytes {
  std::uint64_t crs = 0;
  std::uint64_t lfs = 0;
  std::uint64_t odd = 0;
};

#ifdef __x86_64__
inline std::uint64_t bitsOf(__m128i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}

// SSE2, which every x86-64 has.
WordBytes wordBytes(const char* word) {
  const __m128i crs = _mm_set1_epi8(cr);
  const __m128i lfs = _mm_set1_epi8(lf);
  const __m128i nuls = _mm_set1_epi8(nul);
  const __m128i ctrlZs = _mm_set1_epi8(ctrlZ);
  WordBytes bits;
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + part * 16));
    bits.crs |= bitsOf(_mm_cmpeq_epi8(chunk, crs)) << (part * 16);
    bits.lfs |= bitsOf(_mm_cmpeq_epi8(chunk, lfs)) << (part * 16);
    bits.odd |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(chunk, nuls), _mm_cmpeq_epi8(chunk, ctrlZs))) << (part * 16);
  }
  return bits;
}
#else
WordBytes wordBytes(const char* word) {
  WordBytes bits;
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (word[i] == cr) bits.crs |= bit;
    if (word[i] == lf) bits.lfs |= bit;
    if (word[i] == nul || word[i] == ctrlZ) bits.odd |= bit;
  }
  return bits;
}
#endif

// Words `first` to `end` - 1 of `bytes`: their stops, and whether a stop
// may be a trap, which is where it is no CR or stands right after an LF.
// `lfBefore`: the byte before word `first` is an LF.
// Only the bytes of `told` in each word may tell of a trap.
bool markWordsPlainly(const char* bytes, std::size_t first, std::size_t end, bool lfBefore, LineStops stops,
                      std::uint64_t told = allBits) {
  std::uint64_t may = 0;
  std::uint64_t lfCarry = lfBefore ? 1 : 0;
  for (std::size_t word = first; word < end; ++word) {
    const WordBytes bits = wordBytes(bytes + word * 64);
    stops.bits[word] = bits.crs | bits.odd;
    may |= (bits.odd | (bits.crs & ((bits.lfs << 1) | lfCarry))) & told;
    lfCarry = bits.lfs >> 63;
  }
  return may != 0;
}

#ifdef __x86_64__
// Words 1 to `words` - 1, after the first, whose stops are set: the byte
// before each byte is read from memory, and the test for a trap is made on
// 32 or 64 bytes at once, of which only whether any byte passed it is taken
// out.
__attribute__((target("avx2"))) bool markWordsAvx2(const char* bytes, std::size_t words, LineStops stops) {
  // A byte stops a line where it equals its entry by its low four bits:
  // NUL at 0, Ctrl-Z at 10, CR at 13. A byte from 128 up looks up 0.
  const __m256i stopTable = _mm256_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, ctrlZ, -1, -1, cr, -1, -1,  //
                                             0, -1, -1, -1, -1, -1, -1, -1, -1, -1, ctrlZ, -1, -1, cr, -1, -1);
  const __m256i crs = _mm256_set1_epi8(cr);
  const __m256i lfs = _mm256_set1_epi8(lf);
  __m256i traps = _mm256_setzero_si256();
  for (std::size_t word = 1; word < words; ++word) {
    std::uint64_t bits = 0;
    for (int half = 0; half < 2; ++half) {
      const char* at = bytes + word * 64 + half * 32;
      const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
      const __m256i hits = _mm256_cmpeq_epi8(chunk, _mm256_shuffle_epi8(stopTable, chunk));
      // Nonzero on a stop that is no CR or follows an LF.
      traps = _mm256_or_si256(
          traps, _mm256_and_si256(hits, _mm256_or_si256(_mm256_xor_si256(chunk, crs), _mm256_cmpeq_epi8(before, lfs))));
      bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits))) << (half * 32);
    }
    stops.bits[word] = bits;
  }
  return !_mm256_testz_si256(traps, traps);
}

__attribute__((target("avx512f,avx512bw"))) bool markWordsAvx512(const char* bytes, std::size_t words,
                                                                 LineStops stops) {
  const __m512i stopTable = _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, ctrlZ, -1, -1, cr, -1, -1));
  const __m512i crs = _mm512_set1_epi8(cr);
  const __m512i lfs = _mm512_set1_epi8(lf);
  const __m512i ones = _mm512_set1_epi8(1);
  __m512i traps = _mm512_setzero_si512();
  for (std::size_t word = 1; word < words; ++word) {
    const char* at = bytes + word * 64;
    const __m512i chunk = _mm512_loadu_si512(at);
    const __m512i before = _mm512_loadu_si512(at - 1);
    const __mmask64 hits = _mm512_cmpeq_epi8_mask(chunk, _mm512_shuffle_epi8(stopTable, chunk));
    // Nonzero where the byte is no CR, or where the byte before is an LF.
    const __m512i odd =
        _mm512_or_si512(_mm512_xor_si512(chunk, crs), _mm512_subs_epu8(ones, _mm512_xor_si512(before, lfs)));
    traps = _mm512_or_si512(traps, _mm512_maskz_mov_epi8(hits, odd));
    stops.bits[word] = hits;
  }
  return _mm512_test_epi8_mask(traps, traps) != 0;
}

LineSweep sweepForThisMachine() {
  if (canSweepLines(LineSweep::avx512)) return LineSweep::avx512;
  if (canSweepLines(LineSweep::avx2)) return LineSweep::avx2;
  return LineSweep::plain;
}
#else
LineSweep sweepForThisMachine() { return LineSweep::plain; }
#endif

bool markWords(LineSweep sweep, const char* bytes, std::size_t words, bool lfBefore, LineStops stops) {
  // The first word plainly, whichever the sweep: the byte before it is not
  // in memory.
  const bool may = markWordsPlainly(bytes, 0, 1, lfBefore, stops);
  switch (sweep) {
#ifdef __x86_64__
    case LineSweep::avx512:
      return markWordsAvx512(bytes, words, stops) || may;
    case LineSweep::avx2:
      return markWordsAvx2(bytes, words, stops) || may;
#endif
    default:
      return markWordsPlainly(bytes, 1, words, bytes[63] == lf, stops) || may;
  }
}

// Counting and finding the bits of a word of stops, on any machine.
struct PortableBits {
  static int count(std::uint64_t bits) { return __builtin_popcountll(bits); }
  // Bit n (from 0) of those set in `bits`, alone.
  static std::uint64_t nth(std::uint64_t bits, int n) {
    for (; n > 0; --n) bits &= bits - 1;
    return bits & (~bits + 1);
  }
};

#ifdef __x86_64__
// The same by the instructions of a machine that has them, where a deposit
// of bits takes a cycle or so.
struct NativeBits {
  static int count(std::uint64_t bits) {
    std::uint64_t count;
    asm("popcnt %1, %0" : "=r"(count) : "r"(bits));
    return static_cast<int>(count);
  }
  static std::uint64_t nth(std::uint64_t bits, int n) {
    std::uint64_t bit;
    asm("pdep %2, %1, %0" : "=r"(bit) : "r"(std::uint64_t{1} << n), "r"(bits));
    return bit;
  }
};

bool nativeBits() {
  __builtin_cpu_init();
  // The first two generations of one maker's cores deposit bits slowly.
  return __builtin_cpu_supports("popcnt") != 0 && __builtin_cpu_supports("bmi2") != 0 &&
         __builtin_cpu_is("amdfam17h") == 0;
}
#endif

// Whether each of the `count` lines from `from` is at most `longest`
// characters.
bool linesWithin(const char* bytes, const std::uint64_t* stops, std::size_t from, int count, std::size_t longest) {
  for (int line = 0; line < count; ++line) {
    const std::size_t stop = nextLineStop(stops, from);
    if (stop - from > longest) return false;
    from = stop + 1 + (bytes[stop + 1] == lf ? 1 : 0);
  }
  return true;
}

// The stops of the 64 bytes from bit `shift` (below 64) of the word `low`
// on into the word after it, `high`, bit i for the byte at offset i.
std::uint64_t stopsFrom(std::uint64_t low, std::uint64_t high, unsigned shift) {
  return (low >> shift) | (high << 1 << (63 - shift));
}

// Whether the stops from bit `shift` of the words at `here` on are those of
// `shape`, a word at a time, on any machine.
struct PortableCompare {
  static bool like(const std::uint64_t* here, unsigned shift, const LineGroupShape& shape) {
    std::uint64_t unlike = 0;
    for (int word = 0; word < shape.words; ++word)
      unlike |= (stopsFrom(here[word], here[word + 1], shift) ^ shape.stops[word]) & shape.masks[word];
    return unlike == 0;
  }
};

#ifdef __x86_64__
// Two words at a time by SSE2, which every x86-64 has: a shift of two words
// by the same count is one instruction, where one of a word into the next
// is several.
struct Sse2Compare {
  static __m128i load(const std::uint64_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static bool like(const std::uint64_t* here, unsigned shift, const LineGroupShape& shape) {
    // A shift by 64 gives 0, as the word after adds nothing where the
    // stops start with a word.
    const __m128i right = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m128i left = _mm_cvtsi32_si128(static_cast<int>(64 - shift));
    __m128i unlike = _mm_setzero_si128();
    for (int word = 0; word < shape.words; word += 2) {
      const __m128i stops =
          _mm_or_si128(_mm_srl_epi64(load(here + word), right), _mm_sll_epi64(load(here + word + 1), left));
      unlike =
          _mm_or_si128(unlike, _mm_and_si128(_mm_xor_si128(stops, load(shape.stops + word)), load(shape.masks + word)));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(unlike, _mm_setzero_si128())) == 0xFFFF;
  }
};
#endif

// Reads a group as `shape` says it is, where it is: its stops are the
// shape's, and so are the LFs after those that start a line.
template <typename Compare>
bool readLineGroupByShape(const char* bytes, const std::uint64_t* stopBits, std::size_t from, std::size_t limit,
                          std::string_view* lines, LineGroupShape& shape) {
  if (from + shape.span >= limit || !Compare::like(stopBits + from / 64, static_cast<unsigned>(from % 64), shape))
    return false;
  unsigned unlike = 0;
  for (int test = 0; test < shape.lfTests; ++test) {
    unlike |=
        static_cast<unsigned>(bytes[from + shape.lfAt[test] + 1] == lf) ^ static_cast<unsigned>(shape.lfAfter[test]);
  }
  if (unlike != 0) return false;
  for (std::uint32_t wanted = shape.wanted; wanted != 0; wanted &= wanted - 1) {
    const int line = __builtin_ctz(wanted);
    lines[line] = std::string_view(bytes + from + shape.start[line], shape.length[line]);
  }
  ++shape.readByShape;
  return true;
}

// Reads a group by searching for its stops.
template <typename Bits>
__attribute__((noinline)) std::size_t searchLineGroup(const char* bytes, const std::uint64_t* stopBits,
                                                      std::size_t from, std::size_t limit, int count,
                                                      std::uint32_t wanted, std::string_view* lines,
                                                      std::size_t longest, LineGroupShape* shape) {
  std::size_t word = from / 64;
  std::uint64_t bits = stopBits[word] & (allBits << (from % 64));
  // The n-th stop (from 1) after those taken, taken.
  auto take = [&](int n) {
    for (int here = Bits::count(bits); n > here; here = Bits::count(bits)) {
      n -= here;
      bits = stopBits[++word];
    }
    const std::uint64_t stop = Bits::nth(bits, n - 1);
    bits &= ~(stop ^ (stop - 1));
    return word * 64 + static_cast<std::size_t>(__builtin_ctzll(stop));
  };
  // The group read, for the shape, which a group that is not whole leaves
  // as it was.
  LineGroupShape seen;
  // The stop before `start`, whose LF tells where a line wanted or the next
  // group starts.
  auto lfTest = [&](std::size_t stop) {
    seen.lfAt[seen.lfTests] = static_cast<std::uint16_t>(stop - from);
    seen.lfAfter[seen.lfTests] = bytes[stop + 1] == lf;
    ++seen.lfTests;
  };
  auto after = [&](std::size_t stop) { return stop + (bytes[stop + 1] == lf ? 2 : 1); };
  // Where the first line not yet ended starts, and how many have ended.
  std::size_t start = from;
  int ended = 0;
  std::size_t stop = from;
  for (std::uint32_t left = wanted; left != 0; left &= left - 1) {
    const int line = __builtin_ctz(left);
    if (line > ended) {
      stop = take(line - ended);
      if (stop >= limit) return npos;
      start = after(stop);
    }
    if (line > 0) lfTest(stop);
    stop = take(1);
    if (stop >= limit) return npos;
    lines[line] = std::string_view(bytes + start, stop - start);
    seen.start[line] = static_cast<std::uint16_t>(start - from);
    seen.length[line] = static_cast<std::uint16_t>(stop - start);
    start = after(stop);
    ended = line + 1;
  }
  if (count > ended) {
    stop = take(count - ended);
    if (stop >= limit) return npos;
    start = after(stop);
  }
  // No line is longer than all of them together.
  if (stop - from > longest && !linesWithin(bytes, stopBits, from, count, longest)) return npos;
  const std::size_t span = stop - from;
  if (shape != nullptr && count <= LineGroupShape::mostLines && span <= longest &&
      span < 64 * LineGroupShape::mostWords) {
    lfTest(stop);
    seen.wanted = wanted;
    seen.span = static_cast<std::uint16_t>(span);
    seen.next = static_cast<std::uint16_t>(start - from);
    // The words of the stops, and an even number of masks for them.
    seen.words = static_cast<int>(span / 64) + 1;
    const std::uint64_t* here = stopBits + from / 64;
    for (int word = 0; word < (seen.words + 1) / 2 * 2; ++word) {
      seen.masks[word] = word < seen.words - 1 ? allBits : word == seen.words - 1 ? allBits >> (63 - span % 64) : 0;
      seen.stops[word] = stopsFrom(here[word], here[word + 1], static_cast<unsigned>(from % 64)) & seen.masks[word];
    }
    seen.count = count;
    seen.readByShape = shape->readByShape;
    *shape = seen;
  }
  return start;
}

template <typename Bits>
std::size_t stopsBeforeWith(const std::uint64_t* stops, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t word = 0; word < to / 64; ++word) count += static_cast<std::size_t>(Bits::count(stops[word]));
  if (to % 64 != 0) count += static_cast<std::size_t>(Bits::count(stops[to / 64] & ~(allBits << (to % 64))));
  return count;
}

}  // namespace

bool canSweepLines(LineSweep sweep) {
#ifdef __x86_64__
  __builtin_cpu_init();
  if (sweep == LineSweep::avx512) return __builtin_cpu_supports("avx512bw") != 0;
  if (sweep == LineSweep::avx2) return __builtin_cpu_supports("avx2") != 0;
#endif
  return sweep == LineSweep::plain;
}

bool markLineStops(LineSweep sweep, char* bytes, std::size_t size, bool afterBytes, LineStops stops) {
  const std::size_t whole = size / 64;
  const std::size_t words = (size + 63) / 64;
  const bool lfBefore = afterBytes && bytes[-1] == lf;
  bool may = whole > 0 && markWords(sweep, bytes, whole, lfBefore, stops);
  if (whole < words) {
    // Only the end of the text lies inside a word: filled up with line
    // ends, which tell of no trap, also where they follow an LF.
    std::memset(bytes + size, cr, 64 - size % 64);
    may = markWordsPlainly(bytes, whole, words, whole > 0 ? bytes[whole * 64 - 1] == lf : lfBefore, stops,
                           allBits >> (64 - size % 64)) ||
          may;
  }
  stops.bits[words] = allBits;
  stops.bits[words + 1] = allBits;
  return may;
}

bool markLineStops(char* bytes, std::size_t size, bool afterBytes, LineStops stops) {
  static const LineSweep sweep = sweepForThisMachine();
  return markLineStops(sweep, bytes, size, afterBytes, stops);
}

std::size_t firstLineTrap(const char* bytes, std::size_t size, bool afterBytes, std::size_t from) {
  std::size_t word = from / 64;
  // The two bytes before the word, where there are any.
  char before = word > 0 || afterBytes ? bytes[word * 64 - 1] : nul;
  char twoBefore = word > 0 || afterBytes ? bytes[word * 64 - 2] : nul;
  for (std::uint64_t fromHere = allBits << (from % 64); word * 64 < size; ++word, fromHere = allBits) {
    const WordBytes bits = wordBytes(bytes + word * 64);
    const std::uint64_t lfBefore = (bits.lfs << 1) | (before == lf ? 1 : 0);
    const std::uint64_t crTwoBefore = (bits.crs << 2) | (before == cr ? 2 : 0) | (twoBefore == cr ? 1 : 0);
    const std::uint64_t traps = (bits.odd | (bits.crs & lfBefore & ~crTwoBefore)) & fromHere;
    if (traps != 0) {
      const std::size_t at = word * 64 + static_cast<std::size_t>(__builtin_ctzll(traps));
      return at < size ? at : size;
    }
    before = bytes[word * 64 + 63];
    twoBefore = bytes[word * 64 + 62];
  }
  return size;
}

std::int64_t countLineEnds(const char* bytes, std::size_t size, const std::uint64_t* stops, std::size_t trap,
                           std::size_t stopCount, LineEdge before, LineEdge& after) {
  // Every stop is a line end but the NULs and the CRs that belong to their
  // lines, which are found by the rule from each trap on, the stops in
  // between being plain line ends. The edge before matters only where the
  // bytes begin with an LF after a line end, or follow an LF of the line.
  std::int64_t notEnds = 0;
  std::size_t at = 0;  // where the rule takes over, or the plain lines go on from
  bool byRule = before.afterLf || (before.afterLineEnd && bytes[0] == lf);
  bool lfLast = before.afterLf;  // by the rule: the line's last character, but NULs, is an LF
  std::size_t run = before.afterLineEnd && bytes[0] == lf ? 1 : 0;  // where characters not yet looked at start
  for (;;) {
    if (!byRule) {
      at = at == 0 ? trap : firstLineTrap(bytes, size, false, at);
      if (at == size) break;
      // All before is plain: an LF right before belongs to the line unless a
      // line end stands right before it.
      lfLast = at >= 1 && bytes[at - 1] == lf && !(at >= 2 && bytes[at - 2] == cr);
      run = at;
      byRule = true;
    }
    const std::size_t stop = nextLineStop(stops, at);
    if (stop >= size) {
      if (run < size) lfLast = bytes[size - 1] == lf;
      after = {false, lfLast};
      return static_cast<std::int64_t>(stopCount) - notEnds;
    }
    if (run < stop) lfLast = bytes[stop - 1] == lf;
    at = stop + 1;
    run = at;
    if (bytes[stop] == ctrlZ) return -1;
    if (bytes[stop] == nul) {
      ++notEnds;
    } else if (lfLast) {
      ++notEnds;
      lfLast = false;
    } else {
      // A line end, after which the plain lines go on, past its LF.
      if (at < size && bytes[at] == lf) ++at;
      byRule = false;
      if (stop + 1 == size) {
        after = {true, false};
        return static_cast<std::int64_t>(stopCount) - notEnds;
      }
      if (at == size) break;
    }
  }
  // Plain to the end.
  const char last = bytes[size - 1];
  after = {last == cr, last == lf && !(size >= 2 && bytes[size - 2] == cr)};
  return static_cast<std::int64_t>(stopCount) - notEnds;
}

std::size_t lineStopsBefore(const std::uint64_t* stops, std::size_t to) {
#ifdef __x86_64__
  static const bool native = nativeBits();
  if (native) return stopsBeforeWith<NativeBits>(stops, to);
#endif
  return stopsBeforeWith<PortableBits>(stops, to);
}

std::size_t readLineGroup(const char* bytes, LineStops stops, std::size_t from, std::size_t limit, int count,
                          std::uint32_t wanted, std::string_view* lines, std::size_t longest, LineGroupShape* shape) {
  if (count < 32) wanted &= (std::uint32_t{1} << count) - 1;
#ifdef __x86_64__
  if (shape != nullptr && shape->count == count && shape->wanted == wanted &&
      readLineGroupByShape<Sse2Compare>(bytes, stops.bits, from, limit, lines, *shape)) {
    return from + shape->next;
  }
  static const bool native = nativeBits();
  if (native) return searchLineGroup<NativeBits>(bytes, stops.bits, from, limit, count, wanted, lines, longest, shape);
  return searchLineGroup<PortableBits>(bytes, stops.bits, from, limit, count, wanted, lines, longest, shape);
#else
  return readLineGroupPortably(bytes, stops, from, limit, count, wanted, lines, longest, shape);
#endif
}

std::size_t readLineGroupPortably(const char* bytes, LineStops stops, std::size_t from, std::size_t limit, int count,
                                  std::uint32_t wanted, std::string_view* lines, std::size_t longest,
                                  LineGroupShape* shape) {
  if (count < 32) wanted &= (std::uint32_t{1} << count) - 1;
  if (shape != nullptr && shape->count == count && shape->wanted == wanted &&
      readLineGroupByShape<PortableCompare>(bytes, stops.bits, from, limit, lines, *shape)) {
    return from + shape->next;
  }
  return searchLineGroup<PortableBits>(bytes, stops.bits, from, limit, count, wanted, lines, longest, shape);
}

}  // namespace talvenmark
