#pragma once

#include <string_view>

namespace talvenmark {

// The numeric value of a text, read the way the host's own numbers are read
// back: blanks, TABs, LFs and CRs are skipped wherever they stand (so "1 2"
// is 12); letters count in either case; an optional sign, digits, an optional
// "." and digits, an optional exponent "E" or "D" with optional sign and
// digits; or "&H" and hexadecimal digits, "&O" or "&" and octal digits.
// Reading stops at the first character that does not fit (ETX, "/", a second
// "-", ...) and ignores the rest; a text with no digit in front of that point
// is 0.
//
// Whole numbers of up to nineteen digits, which covers every count field and
// year, are exact wherever double can hold them; any other decimal text is
// rounded correctly to the nearest double. A value beyond the range of double
// ("1E999") is a Failure "overflow"; one too small for it becomes subnormal or
// zero. Hexadecimal and octal values are exact up to 2^53.
//
// Called once per user record in the top-ten lists, so the common case reads
// the digits in one pass without allocating.
double numberValue(std::string_view text);

}  // namespace talvenmark
