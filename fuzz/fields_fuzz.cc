// Arbitrary bytes for the fields floor: its fast ways and its portable ones
// agree on every byte they write and every digit they read, and read
// nothing past the texts they are given.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "fields/control_blanking.h"
#include "fields/digit_bits.h"
#include "fields/ranking_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvenmark;
  if (size == 0) return 0;
  // The first byte says where the name ends and the count begins; each is
  // copied to memory of its own length.
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], rest.size());
  const std::vector<char> name(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(split));
  const std::vector<char> count(rest.begin() + static_cast<std::ptrdiff_t>(split), rest.end());
  const std::string_view nameText(name.data(), name.size());
  const std::string_view countText(count.data(), count.size());

  char fast[rankingLineBytes];
  char portable[rankingLineBytes];
  const CountDigits fastDigits = makeRankingLine(nameText, countText, fast);
  const CountDigits portableDigits = makeRankingLinePortably(nameText, countText, portable);
  if (std::memcmp(fast, portable, rankingLineBytes) != 0 || fastDigits.whole() != portableDigits.whole()) std::abort();
  if (fastDigits.whole() && fastDigits.number() != portableDigits.number()) std::abort();
  const WholeBound bound(portableDigits.whole() ? portableDigits.number() : 0);
  if (fastDigits.wholeBelow(bound) || (fastDigits.whole() && !fastDigits.wholeBelow(WholeBound(bound.whole() + 1)))) {
    std::abort();
  }

  std::vector<char> blankedFast(rest.size());
  std::vector<char> blankedPortable(rest.size());
  blankControls(rest, blankedFast.data());
  blankControlsPortably(rest, blankedPortable.data());
  if (blankedFast != blankedPortable) std::abort();

  char bytes[64] = {};
  std::memcpy(bytes, rest.data(), std::min<std::size_t>(rest.size(), sizeof bytes));
  if (digitBits(bytes) != digitBitsPortably(bytes)) std::abort();
  return 0;
}
