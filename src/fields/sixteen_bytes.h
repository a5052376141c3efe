#pragma once

// Sixteen bytes at a time, by the SSE2 instructions that every x86-64 has:
// what the fast ways of this room share. A machine without them takes the
// portable ways, which each face offers beside the fast one.

#ifdef __x86_64__
#include <emmintrin.h>

namespace talvenmark {

[[gnu::always_inline]] inline __m128i load16(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

[[gnu::always_inline]] inline void store16(void* at, __m128i bytes) {
  _mm_storeu_si128(static_cast<__m128i*>(at), bytes);
}

// `bytes` with their control characters (0 to 31, 127) turned into blanks.
[[gnu::always_inline]] inline __m128i blankedControls(__m128i bytes) {
  // Every byte below the blank becomes one as the larger of the two; DEL,
  // the one control above it, is turned into one by its bits.
  const __m128i raised = _mm_max_epu8(bytes, _mm_set1_epi8(' '));
  const __m128i del = _mm_cmpeq_epi8(raised, _mm_set1_epi8(127));
  return _mm_xor_si128(raised, _mm_and_si128(del, _mm_set1_epi8(127 ^ ' ')));
}

// Bit i set where byte i of `bytes` is a digit, 0 to 9.
[[gnu::always_inline]] inline unsigned digitMask(__m128i bytes) {
  const __m128i value = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(9)), value)));
}

}  // namespace talvenmark
#endif
