#pragma once

#include <string>

namespace talvenmark {

// The text of a number as the bulletins show it: a sign position (a blank,
// or "-" for a negative number), then the number rounded to at most seven
// significant digits, halves rounded up, trailing zeros dropped. Whole numbers
// up to 9,999,999 are plain digits (" 24", "-35"); fractions have no zero
// before the point (" .5"); numbers too large or too small for that are in
// exponent form (" 1.234568E+07", " 1.5E-07").
//
// The sign position is what keeps a count one blank away from the word in
// front of it, so callers write the text as it is.
//
// `value` is never an infinity or NaN (storeSingle sees to that); if it were,
// it fails like the computation that made it.
std::string numberText(float value);

}  // namespace talvenmark
