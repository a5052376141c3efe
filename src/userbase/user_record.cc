#include "userbase/user_record.h"

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace talvenmark {

namespace {

// What each byte becomes. A table rather than a test: names are half ETX
// padding, and a branch on every character would guess wrong half the time.
constexpr auto cleanBytes = [] {
  std::array<char, 256> clean{};
  for (int code = 0; code < 256; ++code) {
    clean[code] = code < 32 || code == 127 ? ' ' : static_cast<char>(code);
  }
  return clean;
}();

}  // namespace

std::string blankControls(std::string_view text) {
  std::string clean(text.size(), ' ');
  blankControls(text, clean.data());
  return clean;
}

void blankControls(std::string_view text, char* out) {
#ifdef __SSE2__
  // A name of 16 characters or more: 16 at a time, the last 16 overlapping
  // the ones before, which blanking twice does not change.
  if (text.size() >= 16) {
    const __m128i lastControl = _mm_set1_epi8(31);
    const __m128i del = _mm_set1_epi8(127);
    const __m128i blanks = _mm_set1_epi8(' ');
    auto blank16 = [&](std::size_t at) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      __m128i control =
          _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes), _mm_cmpeq_epi8(bytes, del));
      bytes = _mm_or_si128(_mm_and_si128(control, blanks), _mm_andnot_si128(control, bytes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytes);
    };
    for (std::size_t at = 0; at + 16 < text.size(); at += 16) blank16(at);
    blank16(text.size() - 16);
    return;
  }
#endif
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = cleanBytes[static_cast<unsigned char>(text[i])];
}

}  // namespace talvenmark
