#include "sections/top_ten_selection.h"

#include <cstdint>
#include <utility>

#include "bulletin/fixed_field.h"
#include "bulletin/number_value.h"
#include "bulletin/single_precision.h"
#include "console/console.h"

namespace talvenmark {

namespace {

// The lengths the host pads its placeholder lines to, slot 1 to 10.
constexpr std::array<std::size_t, TopTenSlots::slotTotal> placeholderLengths = {55, 55, 53, 54, 54,
                                                                                55, 53, 53, 54, 55};

}  // namespace

std::string placeholderLine(int k) {
  return fitField("0 At Slot #" + std::to_string(k), placeholderLengths[k - 1]);
}

float rankingLineValue(std::string_view line) {
  if (line.size() <= nameFieldWidth) return 0.0f;
  const std::string_view count = line.substr(nameFieldWidth, countFieldWidth);
  // Nearly every count field is digits and then blanks, and its value is
  // that whole number, exact in a double; anything else is read in full.
  // A whole field is taken character by character without a branch, since
  // where its digits end differs from line to line.
  if (count.size() == countFieldWidth) {
    std::uint64_t whole = 0;
    bool inDigits = true;
    bool digitsThenBlanks = true;
#pragma GCC unroll 10
    for (std::size_t at = 0; at < countFieldWidth; ++at) {
      const unsigned digit = static_cast<unsigned char>(count[at]) - unsigned{'0'};
      inDigits = inDigits && digit < 10;
      whole = inDigits ? whole * 10 + digit : whole;
      digitsThenBlanks = digitsThenBlanks && (inDigits || count[at] == ' ');
    }
    if (digitsThenBlanks) return static_cast<float>(whole);
    return storeSingle(numberValue(count));
  }
  std::uint64_t whole = 0;
  std::size_t at = 0;
  while (at < count.size() && count[at] >= '0' && count[at] <= '9') whole = whole * 10 + (count[at++] - '0');
  while (at < count.size() && count[at] == ' ') ++at;
  if (at == count.size()) return static_cast<float>(whole);
  return storeSingle(numberValue(count));
}

void TopTenSlots::startSelection() {
  // Only the filled slots are ever looked at, and finishSelection gives
  // every other slot its placeholder.
  filled_ = 0;
}

void TopTenSlots::offerLine(std::string_view line) { offerLine(line, rankingLineValue(line)); }

void TopTenSlots::offerLine(std::string_view line, float value) {
  // A list starts from 0: a negative count never takes a slot.
  if (!(value >= 0.0f)) return;
  if (filled_ == slotTotal && value < slots_[slotTotal - 1].value) return;

  int at = 0;
  while (at < filled_ && slots_[at].value > value) ++at;
  if (at < filled_ && slots_[at].value == value) {
    slots_[at].line.assign(line);  // of equal counts the later line wins
    return;
  }
  // Make room at `at`: the lower slots move down one, the tenth falls out.
  // Swapping keeps every slot's buffer, so a long run allocates nothing.
  const int last = filled_ < slotTotal ? filled_ : slotTotal - 1;
  for (int slot = last; slot > at; --slot) std::swap(slots_[slot], slots_[slot - 1]);
  slots_[at].line.assign(line);
  slots_[at].value = value;
  if (filled_ < slotTotal) ++filled_;
}

void TopTenSlots::finishSelection() {
  for (int k = 1; k <= slotTotal; ++k) {
    Slot& slot = slots_[k - 1];
    if (k > filled_) slot.value = 0.0f;
    if (slot.value < 1.0f) slot.line = placeholderLine(k);
  }
}

std::string_view TopTenSlots::slotName(int k) const {
  return std::string_view(slotLine(k)).substr(0, nameFieldWidth);
}

std::string_view TopTenSlots::slotCount(int k) const {
  std::string_view line = slotLine(k);
  return line.substr(line.size() < countFieldWidth ? 0 : line.size() - countFieldWidth);
}

void finishTopTen(TopTenSlots& slots, Console& console) {
  console.writeLine("sorting");
  slots.finishSelection();
  for (int k = 1; k <= TopTenSlots::slotTotal; ++k) console.writeLine(slots.slotLine(k));
}

}  // namespace talvenmark
