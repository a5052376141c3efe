#pragma once

namespace talvenmark {

// A full bar of a chart: the row with the chart's largest count.
inline constexpr int fullBarLength = 68;

// The largest whole number not above `value` (3.7 gives 3, -3.2 gives -4).
long double floorWhole(long double value);

// The number of blocks in the bar of `count` against the chart's `scale`, its
// largest count: count × 68 / scale rounded to the nearest whole number,
// halves up. The quotient and the added half keep the 64-bit significand
// until the length is stored; rounding them to single precision on the way
// would turn a quotient just below a half into a whole block more.
//
// A scale of 0 (every count of the chart 0) is a Failure: 0 / 0 is an invalid
// operation.
float barLength(float count, double scale);

}  // namespace talvenmark
