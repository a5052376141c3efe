#pragma once

#include <cstdint>

namespace talvenmark {

// Bit i set where character i of the 64 at `bytes` is a digit, 0 to 9: the
// runs of digits of a line, found without a branch on every character.
std::uint64_t digitBits(const char* bytes);
// The same by the instructions of any machine, a byte at a time.
std::uint64_t digitBitsPortably(const char* bytes);

}  // namespace talvenmark
