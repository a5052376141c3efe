#include "sections/ranking_file.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/failure.h"
#include "bulletin/number_value.h"
#include "bulletin/single_precision.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace {

// What a layout makes of two texts does not depend on what they hold, so one
// trial tells whether the line is just the two fields. A layout that cannot
// print them fails when the first line is printed, as it always has.
bool printsSideBySide(std::string_view layout) {
  try {
    return printWithTemplate(layout, {"a", "b"}) == "ab\r\n";
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace

RankingFile::RankingFile(std::string_view layout)
    : layout_(layout),
      sideBySide_(printsSideBySide(layout)),
      file_(OutputFile::overwrite(std::string(rankingFilePath))) {}

namespace {

constexpr std::size_t lineBytes = rankingFieldsWidth + 2;
constexpr unsigned countBits = (1u << countFieldWidth) - 1;

// The whole number of `digits` (1 to 8) digits, the bytes of `eight` from
// its lowest, the first the highest: all eight at once.
[[gnu::always_inline]] inline std::uint64_t wholeOfDigits(std::uint64_t eight, int digits) {
  // Each byte its digit; where there are fewer than eight, the bytes after
  // them go and zeros come before them.
  eight -= 0x3030303030303030u;
  if (digits < 8) eight <<= 8 * (8 - digits);
  eight = eight * 10 + (eight >> 8);
  return (((eight & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32))) +
          (((eight >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32)))) >>
         32;
}

// Whether a count field, given by which of its 10 bytes are digits and
// which blanks (bit i for byte i) and by its bytes (`low` the first eight,
// the lowest first; `high` the last two), is digits and then blanks, as
// nearly every one is; its whole number into `whole` where it is.
[[gnu::always_inline]] inline bool digitsThenBlanks(unsigned digitBits, unsigned blankBits, std::uint64_t low,
                                                    std::uint64_t high, std::uint64_t& whole) {
  const int digits = __builtin_ctz(~digitBits);
  const unsigned afterDigits = countBits & ~((1u << digits) - 1);
  if ((blankBits & afterDigits) != afterDigits) return false;
  if (digits == 0) {
    whole = 0;
  } else if (digits <= 8) {
    whole = wholeOfDigits(low, digits);
  } else if (digits == 9) {
    whole = (low & 0xFF) - '0';
    whole = whole * 100000000 + wholeOfDigits((low >> 8) | high << 56, 8);
  } else {
    whole = ((low & 0xFF) - '0') * 10 + ((low >> 8 & 0xFF) - '0');
    whole = whole * 100000000 + wholeOfDigits((low >> 16) | high << 48, 8);
  }
  return true;
}

// The value of a count field of 10 bytes at `field`, controls blanked, read
// in full.
float countValueInFull(const char* field) { return storeSingle(numberValue(std::string_view(field, countFieldWidth))); }

#ifdef __SSE2__
// A ranking line is made in registers and stored once: a line read back
// from memory just written waits for the writes.

[[gnu::always_inline]] inline __m128i load16(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

// `bytes` with their controls blanked.
[[gnu::always_inline]] inline __m128i blanked(__m128i bytes) {
  const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8(127)));
  return _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8(' ')), _mm_andnot_si128(control, bytes));
}

// `text` cut or padded with blanks to `width` (at most 32), in two
// registers: bytes 0 to 15, and bytes width - 16 to width - 1.
template <std::size_t width>
[[gnu::always_inline]] inline void fieldOf(std::string_view text, __m128i& first, __m128i& last) {
  if (text.size() >= width) {
    first = load16(text.data());
    last = load16(text.data() + width - 16);
  } else {
    char padded[32];
    std::memset(padded, ' ', sizeof padded);
    if (!text.empty()) std::memcpy(padded, text.data(), text.size());
    first = load16(padded);
    last = load16(padded + width - 16);
  }
}

// The count field of `count` as bytes 0 to 9 of a register, cut or padded;
// fields of 10 and 5 characters, the host's, are loaded as they stand.
[[gnu::always_inline]] inline __m128i countFieldOf(std::string_view count) {
  if (count.size() >= countFieldWidth) {
    const __m128i first = _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(count.data())));
    const __m128i last = _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(count.data() + 2)));
    return _mm_or_si128(first, _mm_slli_si128(last, 2));
  }
  if (count.size() == 5) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, count.data(), 4);
    std::memcpy(&last, count.data() + 1, 4);
    // The NULs after it are blanked with the controls.
    return _mm_or_si128(_mm_cvtsi32_si128(static_cast<int>(first)),
                        _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int>(last)), 1));
  }
  char padded[16];
  std::memset(padded, ' ', sizeof padded);
  if (!count.empty()) std::memcpy(padded, count.data(), count.size());
  return load16(padded);
}

// The value of the count field in bytes 0 to 9 of `field`, controls blanked.
[[gnu::always_inline]] inline float countValue(__m128i field) {
  const __m128i digits =
      _mm_and_si128(_mm_cmpgt_epi8(field, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(field, _mm_set1_epi8('9' + 1)));
  const unsigned digitBits = static_cast<unsigned>(_mm_movemask_epi8(digits)) & countBits;
  const unsigned blankBits =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(field, _mm_set1_epi8(' ')))) & countBits;
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(field));
  const auto high = static_cast<std::uint64_t>(_mm_extract_epi16(field, 4));
  std::uint64_t whole;
  if (digitsThenBlanks(digitBits, blankBits, low, high, whole)) return static_cast<float>(whole);
  char text[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), field);
  return countValueInFull(text);
}

// A ranking line's fields, cut or padded and their controls blanked.
struct MadeLine {
  __m128i nameFirst;  // name bytes 0 to 15
  __m128i nameLast;   // name bytes 9 to 24
  __m128i count;      // count bytes 0 to 9
};

[[gnu::always_inline]] inline MadeLine madeLine(std::string_view name, std::string_view count) {
  // The name in two overlapping halves, each of which holds no more than
  // the field.
  MadeLine made;
  fieldOf<nameFieldWidth>(name.substr(0, nameFieldWidth), made.nameFirst, made.nameLast);
  made.nameFirst = blanked(made.nameFirst);
  made.nameLast = blanked(made.nameLast);
  made.count = blanked(countFieldOf(count.substr(0, countFieldWidth)));
  return made;
}

// The line of `made` with its CR LF into the 37 bytes at `line`.
[[gnu::always_inline]] inline void storeLine(const MadeLine& made, char* line) {
  // Bytes 21 to 36: the last four of the name, the count, CR LF.
  const __m128i tail = _mm_insert_epi16(_mm_or_si128(_mm_srli_si128(made.nameLast, 12), _mm_slli_si128(made.count, 4)),
                                        '\r' | '\n' << 8, 7);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(line), made.nameFirst);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 9), made.nameLast);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 21), tail);
}
#else
// The fields of the ranking line of `name` and `count` into the 35 bytes at
// `line`: each text cut or padded with blanks to its field, controls
// blanked.
void makeFields(std::string_view name, std::string_view count, char* line) {
  name = name.substr(0, nameFieldWidth);
  count = count.substr(0, countFieldWidth);
  blankControls(name, line);
  padField(line, name.size(), nameFieldWidth);
  blankControls(count, line + nameFieldWidth);
  padField(line + nameFieldWidth, count.size(), countFieldWidth);
}

float countValue(const char* field) {
  unsigned digitBits = 0;
  unsigned blankBits = 0;
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  for (std::size_t at = 0; at < countFieldWidth; ++at) {
    const auto byte = static_cast<unsigned char>(field[at]);
    if (byte >= '0' && byte <= '9') digitBits |= 1u << at;
    if (byte == ' ') blankBits |= 1u << at;
    if (at < 8)
      low |= std::uint64_t{byte} << (8 * at);
    else
      high |= std::uint64_t{byte} << (8 * (at - 8));
  }
  std::uint64_t whole;
  if (digitsThenBlanks(digitBits, blankBits, low, high, whole)) return static_cast<float>(whole);
  return countValueInFull(field);
}
#endif

}  // namespace

float countFieldValue(std::string_view text) {
#ifdef __SSE2__
  return countValue(blanked(countFieldOf(text.substr(0, countFieldWidth))));
#else
  char line[rankingFieldsWidth];
  makeFields({}, text, line);
  return countValue(line + nameFieldWidth);
#endif
}

float RankingFile::appendLine(std::string& lines, std::string_view name, std::string_view count) const {
  const std::size_t at = lines.size();
#ifdef __SSE2__
  const MadeLine made = madeLine(name, count);
  if (sideBySide_) {
    lines.resize(at + lineBytes);
    storeLine(made, lines.data() + at);
    return countValue(made.count);
  }
  char fields[lineBytes];
  storeLine(made, fields);
#else
  char fields[lineBytes];
  makeFields(name, count, fields);
  if (sideBySide_) {
    lines.append(fields, rankingFieldsWidth).append("\r\n");
    return countValue(fields + nameFieldWidth);
  }
#endif
  const std::string_view texts[] = {std::string_view(fields, nameFieldWidth),
                                    std::string_view(fields + nameFieldWidth, countFieldWidth)};
  printWithTemplate(layout_, texts, lines);
  return rankingLineValue(std::string_view(lines).substr(at, lines.size() - at - 2));
}

}  // namespace talvenmark
