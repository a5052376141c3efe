#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fields/ranking_line.h"

namespace talvenmark {

class Console;

// The ten places of a top-ten list. Slot k holds the ranking line with the
// k-th highest distinct count, the last such line of the work file when
// several share it; where that count is below 1, or there is no k-th count,
// the slot holds its placeholder line "0 At Slot #k".
//
// Counts are compared as single-precision numbers, as the host keeps them:
// two counts that round to the same float (above 16,777,216) tie.
//
// The slots are filled in one pass over the lines of the work file, as they
// are written, and hold nothing but the ten best lines seen so far, so
// memory does not grow with the user base.
class TopTenSlots {
 public:
  static constexpr int slotTotal = 10;

  // Empties every slot for a new list.
  void startSelection();
  // Takes the next line of the work file, in file order, and its value,
  // rankingLineValue(line) (sections/ranking_file.h).
  void offerLine(std::string_view line, float value);
  // Whether a line of `value` offered now would take a slot: most lines of a
  // large user base are below the tenth and need not be offered at all. A
  // list starts from 0: a negative count never takes a slot.
  bool takes(float value) const { return value >= 0.0f && (filled_ < slotTotal || value >= values_[slotTotal - 1]); }
  // The least whole count that would take a slot now, as a bound for the
  // digits of count fields: a count whose whole number is below it would
  // not, however it rounds to single precision.
  const WholeBound& leastWholeTaking() const { return leastWholeTaking_; }
  // Offers `slots` the lines that hold a slot here, as the lines offered
  // here would be offered to it, after every line offered to it before: the
  // lines of a part of the file selected apart join the selection of all.
  void offerPlacesTo(TopTenSlots& slots) const;
  // Puts the placeholders in: after this every slot has its line.
  void finishSelection();

  // The line of slot k (1 to 10): a ranking line as written, or the
  // placeholder line with its trailing blanks.
  const std::string& line(int k) const { return lines_[holders_[k - 1]]; }
  // The first 25 characters of slot line k: the name field.
  std::string_view name(int k) const;
  // Columns 26 to 35 of slot line k: the count field, blanks for a
  // placeholder.
  std::string_view count(int k) const;

 private:
  // Places 1 to filled_ hold distinct values, highest first: what each is
  // worth, and which of the lines is its. A place taken moves the places
  // below it down by their numbers, and the line that falls out keeps its
  // buffer for the line taken: a long run copies no line twice and
  // allocates nothing.
  std::array<float, slotTotal> values_{};
  std::array<std::uint8_t, slotTotal> holders_ = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::array<std::string, slotTotal> lines_;
  int filled_ = 0;
  WholeBound leastWholeTaking_;
};

// The placeholder line of slot k: "0 At Slot #k" padded with blanks to the
// length the host gives that slot (55, 54 or 53 characters).
std::string placeholderLine(int k);

// Completes the selection offered to `slots`, and shows "sorting" and the
// ten slot lines on the console in the colours the caller has set.
void finishTopTen(TopTenSlots& slots, Console& console);

}  // namespace talvenmark
