// Arbitrary texts for numberValue and numberText: a number or a Failure,
// never an infinity, a NaN or a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/failure.h"
#include "bulletin/number_text.h"
#include "bulletin/number_value.h"
#include "bulletin/single_precision.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    double value = talvenmark::numberValue(text);
    if (!std::isfinite(value)) std::abort();
    std::string shown = talvenmark::numberText(talvenmark::storeSingle(value));
    if (shown.empty() || (shown[0] != ' ' && shown[0] != '-') || shown.size() > 14) std::abort();
  } catch (const talvenmark::Failure&) {
  }
  return 0;
}
