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
bool markWordsPlainly(const char* bytes, std::size_t first, std::size_t end, bool lfBefore, std::uint64_t* stops) {
  std::uint64_t may = 0;
  std::uint64_t lfCarry = lfBefore ? 1 : 0;
  for (std::size_t word = first; word < end; ++word) {
    const WordBytes bits = wordBytes(bytes + word * 64);
    stops[word] = bits.crs | bits.odd;
    may |= bits.odd | (bits.crs & ((bits.lfs << 1) | lfCarry));
    lfCarry = bits.lfs >> 63;
  }
  return may != 0;
}

#ifdef __x86_64__
// From the second word on: the byte before each byte is read from memory,
// and the test for a trap is made on 32 or 64 bytes at once, of which only
// whether any byte passed it is taken out.
__attribute__((target("avx2"))) bool markWordsAvx2(const char* bytes, std::size_t words, bool lfBefore,
                                                   std::uint64_t* stops) {
  bool may = markWordsPlainly(bytes, 0, 1, lfBefore, stops);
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
    stops[word] = bits;
  }
  return may || !_mm256_testz_si256(traps, traps);
}

__attribute__((target("avx512f,avx512bw"))) bool markWordsAvx512(const char* bytes, std::size_t words, bool lfBefore,
                                                                 std::uint64_t* stops) {
  bool may = markWordsPlainly(bytes, 0, 1, lfBefore, stops);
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
    stops[word] = hits;
  }
  return may || _mm512_test_epi8_mask(traps, traps) != 0;
}

LineSweep sweepForThisMachine() {
  if (canSweepLines(LineSweep::avx512)) return LineSweep::avx512;
  if (canSweepLines(LineSweep::avx2)) return LineSweep::avx2;
  return LineSweep::plain;
}
#else
LineSweep sweepForThisMachine() { return LineSweep::plain; }
#endif

bool markWords(LineSweep sweep, const char* bytes, std::size_t words, bool lfBefore, std::uint64_t* stops) {
  switch (sweep) {
#ifdef __x86_64__
    case LineSweep::avx512:
      return markWordsAvx512(bytes, words, lfBefore, stops);
    case LineSweep::avx2:
      return markWordsAvx2(bytes, words, lfBefore, stops);
#endif
    default:
      break;
  }
  return markWordsPlainly(bytes, 0, words, lfBefore, stops);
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

template <typename Bits>
std::size_t readLineGroupWith(const char* bytes, const std::uint64_t* stops, std::size_t from, std::size_t limit,
                              int count, std::uint32_t wanted, std::string_view* lines, std::size_t longest) {
  std::size_t word = from / 64;
  std::uint64_t bits = stops[word] & (allBits << (from % 64));
  // The n-th stop (from 1) after those taken, taken.
  auto take = [&](int n) {
    for (int here = Bits::count(bits); n > here; here = Bits::count(bits)) {
      n -= here;
      bits = stops[++word];
    }
    const std::uint64_t stop = Bits::nth(bits, n - 1);
    bits &= ~(stop ^ (stop - 1));
    return word * 64 + static_cast<std::size_t>(__builtin_ctzll(stop));
  };
  // Where the first line not yet ended starts, and how many have ended.
  std::size_t start = from;
  int ended = 0;
  std::size_t stop = from;
  if (count < 32) wanted &= (std::uint32_t{1} << count) - 1;
  for (; wanted != 0; wanted &= wanted - 1) {
    const int line = __builtin_ctz(wanted);
    if (line > ended) {
      stop = take(line - ended);
      if (stop >= limit) return npos;
      start = stop + 1 + (bytes[stop + 1] == lf ? 1 : 0);
    }
    stop = take(1);
    if (stop >= limit) return npos;
    lines[line] = std::string_view(bytes + start, stop - start);
    start = stop + 1 + (bytes[stop + 1] == lf ? 1 : 0);
    ended = line + 1;
  }
  if (count > ended) {
    stop = take(count - ended);
    if (stop >= limit) return npos;
    start = stop + 1 + (bytes[stop + 1] == lf ? 1 : 0);
  }
  // No line is longer than all of them together.
  if (stop - from > longest && !linesWithin(bytes, stops, from, count, longest)) return npos;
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

bool markLineStops(LineSweep sweep, char* bytes, std::size_t size, bool afterBytes, std::uint64_t* stops) {
  const std::size_t words = (size + 63) / 64;
  // Only the end of the text lies inside a word: filled up with line ends,
  // which are plain but where they follow an LF.
  if (size % 64 != 0) std::memset(bytes + size, cr, 64 - size % 64);
  const bool may = markWords(sweep, bytes, words, afterBytes && bytes[-1] == lf, stops);
  stops[words] = allBits;
  return may;
}

bool markLineStops(char* bytes, std::size_t size, bool afterBytes, std::uint64_t* stops) {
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

std::size_t lineStopsBefore(const std::uint64_t* stops, std::size_t to) {
#ifdef __x86_64__
  static const bool native = nativeBits();
  if (native) return stopsBeforeWith<NativeBits>(stops, to);
#endif
  return stopsBeforeWith<PortableBits>(stops, to);
}

std::size_t readLineGroup(const char* bytes, const std::uint64_t* stops, std::size_t from, std::size_t limit, int count,
                          std::uint32_t wanted, std::string_view* lines, std::size_t longest) {
#ifdef __x86_64__
  static const bool native = nativeBits();
  if (native) return readLineGroupWith<NativeBits>(bytes, stops, from, limit, count, wanted, lines, longest);
#endif
  return readLineGroupWith<PortableBits>(bytes, stops, from, limit, count, wanted, lines, longest);
}

std::size_t readLineGroupPortably(const char* bytes, const std::uint64_t* stops, std::size_t from, std::size_t limit,
                                  int count, std::uint32_t wanted, std::string_view* lines, std::size_t longest) {
  return readLineGroupWith<PortableBits>(bytes, stops, from, limit, count, wanted, lines, longest);
}

}  // namespace talvenmark
