#include "bulletin/single_precision.h"

#include <cmath>

#include "base/failure.h"

namespace talvenmark {

namespace {

// Half a unit in the last place above the largest single-precision number.
// That largest number has an odd significand, so a tie here rounds up to
// 2^128: from this magnitude on, rounding to single precision overflows.
constexpr long double singleOverflowThreshold = 0x1p128L - 0x1p103L;

}  // namespace

float addOnes(float count, std::uint32_t ones) {
  // Exact while the sum stays among the whole numbers a float holds.
  const long double sum = static_cast<long double>(count) + ones;
  if (count >= 0 && sum <= 0x1p24L) return static_cast<float>(sum);
  for (; ones > 0; --ones) count = storeSingle(static_cast<long double>(count) + 1);
  return count;
}

void failComputation(std::string reason) { throw Failure("cannot compute", "", std::move(reason)); }

float storeSingle(long double value) {
  if (std::isnan(value)) failComputation("invalid operation");
  // The check comes before the conversion: converting a value outside the
  // range of float is undefined behaviour in C++, not an infinity.
  if (std::fabs(value) >= singleOverflowThreshold) failComputation("overflow");
  return static_cast<float>(value);
}

long double checkedQuotient(long double dividend, long double divisor) {
  if (divisor == 0) failComputation(dividend == 0 || std::isnan(dividend) ? "invalid operation" : "division by zero");
  long double quotient = dividend / divisor;
  if (std::isnan(quotient)) failComputation("invalid operation");
  if (std::isinf(quotient)) failComputation("overflow");
  return quotient;
}

}  // namespace talvenmark
