#include "fields/ranking_line.h"

#include <cstring>

#include "fields/control_blanking.h"
#include "fields/sixteen_bytes.h"

namespace talvenmark {

namespace {

constexpr unsigned countBits = (1u << countFieldWidth) - 1;

// The digits of a count field, given by which of its bytes are digits and
// which blanks (bit i for byte i) and by its values.
[[gnu::always_inline]] inline CountDigits digitsOf(unsigned digits, unsigned blanks, std::uint64_t values,
                                                   std::uint16_t highValues) {
  // Digits then blanks: every byte one or the other, and the digits a run
  // from the first byte.
  const bool whole = (digits | blanks) == countBits && (digits & (digits + 1)) == 0;
  return CountDigits(values, highValues, whole ? __builtin_ctz(digits + 1) : -1);
}

#ifdef __x86_64__
// The line is made in registers and stored once: a field read back from
// memory just written would wait for the writes.

// The count field of a text of at least 10 characters, or of 5, as bytes 0
// to 9 of a register, the bytes after it 0, which blanking makes blanks.
[[gnu::always_inline]] inline __m128i countBytesOf(std::string_view count) {
  if (count.size() >= countFieldWidth) {
    // Bytes 0 to 7 and 2 to 9, which agree where they overlap.
    const __m128i first = _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(count.data())));
    const __m128i last = _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(count.data() + 2)));
    return _mm_or_si128(first, _mm_slli_si128(last, 2));
  }
  std::uint32_t first;
  std::uint32_t last;
  std::memcpy(&first, count.data(), 4);
  std::memcpy(&last, count.data() + 1, 4);
  return _mm_or_si128(_mm_cvtsi32_si128(static_cast<int>(first)),
                      _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int>(last)), 1));
}

// A name of at least 25 characters and a count of at least 10, or of 5,
// into the line.
[[gnu::always_inline]] inline CountDigits makeOfFullFields(std::string_view name, std::string_view count, char* line) {
  // The name in two overlapping halves, each of which holds no more than
  // the field.
  const __m128i nameFirst = blankedControls(load16(name.data()));
  const __m128i nameLast = blankedControls(load16(name.data() + nameFieldWidth - 16));
  const __m128i field = blankedControls(countBytesOf(count));
  // Bytes 21 to 36: the last four of the name, the count, CR LF.
  const __m128i tail =
      _mm_insert_epi16(_mm_or_si128(_mm_srli_si128(nameLast, 12), _mm_slli_si128(field, 4)), '\r' | '\n' << 8, 7);
  store16(line, nameFirst);
  store16(line + nameFieldWidth - 16, nameLast);
  store16(line + rankingLineBytes - 16, tail);

  const unsigned digits = digitMask(field) & countBits;
  const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(field, _mm_set1_epi8(' '))));
  const __m128i values = _mm_sub_epi8(field, _mm_set1_epi8('0'));
  return digitsOf(digits, blanks & countBits, static_cast<std::uint64_t>(_mm_cvtsi128_si64(values)),
                  static_cast<std::uint16_t>(_mm_extract_epi16(values, 4)));
}

// Fields that a record's line cuts short, padded first.
[[gnu::noinline]] CountDigits makeOfShortFields(std::string_view name, std::string_view count, char* line) {
  char padded[rankingLineWidth];
  std::memset(padded, ' ', sizeof padded);
  if (!name.empty()) std::memcpy(padded, name.data(), name.size());
  if (!count.empty()) std::memcpy(padded + nameFieldWidth, count.data(), count.size());
  return makeOfFullFields(std::string_view(padded, nameFieldWidth),
                          std::string_view(padded + nameFieldWidth, countFieldWidth), line);
}
#endif

}  // namespace

CountDigits makeRankingLine(std::string_view name, std::string_view count, char* line) {
#ifdef __x86_64__
  // The host's fields of 25, 10 and 5 characters where the line holds them.
  if (name.size() >= nameFieldWidth && (count.size() >= countFieldWidth || count.size() == 5)) {
    return makeOfFullFields(name, count, line);
  }
  return makeOfShortFields(name.substr(0, nameFieldWidth), count.substr(0, countFieldWidth), line);
#else
  return makeRankingLinePortably(name, count, line);
#endif
}

CountDigits makeRankingLinePortably(std::string_view name, std::string_view count, char* line) {
  name = name.substr(0, nameFieldWidth);
  count = count.substr(0, countFieldWidth);
  blankControlsPortably(name, line);
  std::memset(line + name.size(), ' ', nameFieldWidth - name.size());
  char* const field = line + nameFieldWidth;
  blankControlsPortably(count, field);
  std::memset(field + count.size(), ' ', countFieldWidth - count.size());
  line[rankingLineWidth] = '\r';
  line[rankingLineWidth + 1] = '\n';

  unsigned digits = 0;
  unsigned blanks = 0;
  std::uint64_t values = 0;
  std::uint16_t highValues = 0;
  for (std::size_t at = 0; at < countFieldWidth; ++at) {
    const auto byte = static_cast<unsigned char>(field[at]);
    if (byte >= '0' && byte <= '9') digits |= 1u << at;
    if (byte == ' ') blanks |= 1u << at;
    const auto value = static_cast<unsigned char>(byte - '0');
    if (at < 8) {
      values |= std::uint64_t{value} << (8 * at);
    } else {
      highValues = static_cast<std::uint16_t>(highValues | value << (8 * (at - 8)));
    }
  }
  return digitsOf(digits, blanks, values, highValues);
}

}  // namespace talvenmark
