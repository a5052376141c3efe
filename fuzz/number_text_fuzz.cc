// Arbitrary single-precision values for numberText: a text in the bulletin's
// form or a Failure, never "inf" or "nan" in a bulletin, and every whole
// number below 10,000,000 its sign position and its plain digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "bulletin/number_text.h"

namespace {

// The text the bulletins show for a whole number of at most seven digits.
std::string plainDigits(std::int32_t whole) {
  std::string sign = whole < 0 ? "-" : " ";
  return sign + std::to_string(whole < 0 ? -static_cast<std::int64_t>(whole) : whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);

  // The same four bytes as a float's bit pattern: any value at all.
  float value;
  std::memcpy(&value, &bits, 4);
  try {
    std::string shown = talvenmark::numberText(value);
    if (!std::isfinite(value)) std::abort();
    if (shown.size() < 2 || (shown[0] != ' ' && shown[0] != '-')) std::abort();
    if ((shown[0] == '-') != std::signbit(value) && value != 0) std::abort();
    if (shown.find_first_not_of(" -+.0123456789E", 0) != std::string::npos) std::abort();
  } catch (const talvenmark::Failure&) {
    if (std::isfinite(value)) std::abort();
  }

  // And as a whole number, folded into the range where the text is plain.
  auto whole = static_cast<std::int32_t>(bits % 19999999u) - 9999999;
  if (talvenmark::numberText(static_cast<float>(whole)) != plainDigits(whole)) std::abort();
  return 0;
}
