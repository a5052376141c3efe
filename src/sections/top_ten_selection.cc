#include "sections/top_ten_selection.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "bulletin/fixed_field.h"
#include "console/console.h"
#include "fields/ranking_line.h"

namespace talvenmark {

namespace {

// The lengths the host pads its placeholder lines to, slot 1 to 10.
constexpr std::array<std::size_t, TopTenSlots::slotTotal> placeholderLengths = {55, 55, 53, 54, 54, 55, 53, 53, 54, 55};

// The least whole number whose single-precision value is `value` or more.
std::uint64_t leastWholeReaching(float value) {
  if (value <= 0.0f) return 0;
  // Up to 2^24 every whole number is its own value.
  if (value <= 16777216.0f) {
    const auto whole = static_cast<std::uint64_t>(value);
    return static_cast<float>(whole) < value ? whole + 1 : whole;
  }
  // Past 2^64 none of 64 bits reaches it.
  if (value > 0x1p64f) return ~std::uint64_t{0};
  // Above 2^24 `value` is whole, and so is the midpoint between it and the
  // value below it; a whole number past the midpoint rounds to `value`, and
  // one on it to whichever of the two has a last bit of 0.
  const double below = std::nextafter(value, 0.0f);
  const auto midpoint = static_cast<std::uint64_t>((below + value) / 2);
  return (std::bit_cast<std::uint32_t>(value) & 1) == 0 ? midpoint : midpoint + 1;
}

}  // namespace

std::string placeholderLine(int k) { return fitField("0 At Slot #" + std::to_string(k), placeholderLengths[k - 1]); }

void TopTenSlots::startSelection() {
  // Only the filled slots are ever looked at, and finishSelection gives
  // every other slot its placeholder.
  filled_ = 0;
  leastWholeTaking_ = WholeBound();
}

void TopTenSlots::offerLine(std::string_view line, float value) {
  if (!takes(value)) return;

  int at = 0;
  while (at < filled_ && values_[at] > value) ++at;
  if (at < filled_ && values_[at] == value) {
    lines_[holders_[at]].assign(line);  // of equal counts the later line wins
    return;
  }
  // Make room at `at`: the lower places move down one, the tenth falls out.
  const int last = filled_ < slotTotal ? filled_ : slotTotal - 1;
  const std::uint8_t holder = holders_[last];
  for (int place = last; place > at; --place) {
    values_[place] = values_[place - 1];
    holders_[place] = holders_[place - 1];
  }
  values_[at] = value;
  holders_[at] = holder;
  lines_[holder].assign(line);
  if (filled_ < slotTotal) ++filled_;
  if (filled_ == slotTotal) leastWholeTaking_ = WholeBound(leastWholeReaching(values_[slotTotal - 1]));
}

void TopTenSlots::offerPlacesTo(TopTenSlots& slots) const {
  // Their values are distinct, so the order they are offered in does not
  // matter; a value that holds no slot here has ten above it here, and so
  // holds none there either.
  for (int place = 0; place < filled_; ++place) slots.offerLine(lines_[holders_[place]], values_[place]);
}

void TopTenSlots::finishSelection() {
  for (int k = 1; k <= slotTotal; ++k) {
    if (k > filled_) values_[k - 1] = 0.0f;
    if (values_[k - 1] < 1.0f) lines_[holders_[k - 1]] = placeholderLine(k);
  }
}

std::string_view TopTenSlots::name(int k) const { return std::string_view(line(k)).substr(0, nameFieldWidth); }

std::string_view TopTenSlots::count(int k) const { return countFieldOf(line(k)); }

void finishTopTen(TopTenSlots& slots, Console& console) {
  console.writeLine("sorting");
  slots.finishSelection();
  for (int k = 1; k <= TopTenSlots::slotTotal; ++k) console.writeLine(slots.line(k));
}

}  // namespace talvenmark
