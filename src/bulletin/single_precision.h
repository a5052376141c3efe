#pragma once

#include <cstdint>
#include <string>

namespace talvenmark {

// Every count, age and bar length is held in single precision; arithmetic on
// them runs with the 64-bit significand of long double and is rounded only
// when the result is stored. A floating-point fault (an invalid operation, a
// division by zero, an overflow) ends the run as a Failure: no infinity or NaN
// may ever reach a bulletin. Underflow and inexact results pass quietly.

// Throws the Failure of a computation: "cannot compute: <reason>".
[[noreturn]] void failComputation(std::string reason);

// `value` rounded to the nearest single-precision number (ties to even). A
// NaN fails as "invalid operation"; an infinity, or a finite value whose
// rounding lies beyond the largest single-precision number, as "overflow".
// A value too small for single precision becomes subnormal or zero.
float storeSingle(long double value);

// A count in single precision raised by 1 `ones` times, one at a time: a
// count stops at 2^24, where adding 1 no longer changes it.
float addOnes(float count, std::uint32_t ones);

// dividend / divisor, with the faults of the division: 0 / 0 fails as
// "invalid operation", any other x / 0 as "division by zero".
long double checkedQuotient(long double dividend, long double divisor);

}  // namespace talvenmark
