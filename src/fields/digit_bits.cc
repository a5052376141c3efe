/*
 * Builds a 64-bit map of the digits among 64 readable bytes, by four blocks of 16 on x86-64 and
 * byte by byte elsewhere.
 */
#include "fields/digit_bits.h"

#include "fields/sixteen_bytes.h"

namespace talvenmark {

std::uint64_t digitBits(const char* bytes) {
#ifdef __x86_64__
  std::uint64_t digits = 0;
  for (int part = 0; part < 4; ++part) digits |= std::uint64_t{digitMask(load16(bytes + part * 16))} << (part * 16);
  return digits;
#else
  return digitBitsPortably(bytes);
#endif
}

std::uint64_t digitBitsPortably(const char* bytes) {
  std::uint64_t digits = 0;
  // Widened before the shift, as a bool would be promoted only to int, too narrow for shifts up to
  // 63.
  for (int at = 0; at < 64; ++at) digits |= std::uint64_t{bytes[at] >= '0' && bytes[at] <= '9'} << at;
  return digits;
}

}  // namespace talvenmark
