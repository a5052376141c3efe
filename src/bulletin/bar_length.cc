/*
 * Works in long double up to the floor and narrows to single precision only at the end.
 */
#include "bulletin/bar_length.h"

#include <cmath>

#include "bulletin/single_precision.h"

namespace talvenmark {

long double floorWhole(long double value) { return std::floor(value); }

float barLength(float count, double scale) {
  // The cast comes before the multiplication, which would otherwise round in float. Count 3 of 8
  // gives 25.5, plus 0.5 is 26.
  long double quotient = checkedQuotient(static_cast<long double>(count) * fullBarLength, scale);
  return storeSingle(floorWhole(quotient + 0.5L));
}

}  // namespace talvenmark
