#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvenmark {

// A ranking line, the line of the top-ten work file for one user: the name
// in a field of 25 characters, then the count text in one of 10, and CR LF.
inline constexpr std::size_t nameFieldWidth = 25;
inline constexpr std::size_t countFieldWidth = 10;
inline constexpr std::size_t rankingLineWidth = nameFieldWidth + countFieldWidth;
inline constexpr std::size_t rankingLineBytes = rankingLineWidth + 2;

// The count field of a line: columns 26 to 35, what there is of them.
inline std::string_view countFieldOf(std::string_view line) {
  return line.size() <= nameFieldWidth ? std::string_view() : line.substr(nameFieldWidth, countFieldWidth);
}

// A whole number made ready to be compared with the digits of count fields
// before they are converted: most counts of a large user base are below the
// tenth place of their list, and need no number to tell.
class WholeBound {
 public:
  explicit constexpr WholeBound(std::uint64_t whole = 0) : whole_(whole), key_(keyOf(whole)) {}
  std::uint64_t whole() const { return whole_; }

 private:
  friend class CountDigits;

  // The decimal digits of `whole` as the digits of a number in base 256,
  // which orders as the numbers do; above every such key of up to eight
  // digits where `whole` has more.
  static constexpr std::uint64_t keyOf(std::uint64_t whole) {
    if (whole >= 100000000) return ~std::uint64_t{0};
    std::uint64_t key = 0;
    for (int place = 0; whole != 0; whole /= 10, place += 8) key |= (whole % 10) << place;
    return key;
  }

  std::uint64_t whole_;
  std::uint64_t key_;
};

// What the bytes of a count field say of its number. A field of digits and
// then blanks, as nearly every one is, holds the whole number of its digits
// (leading zeros and all ten digits too); any other (a sign, a point, an
// exponent, a blank between digits) is left to the number rule, which knows
// what the host makes of it.
class CountDigits {
 public:
  // `values`: the field's bytes 0 to 7, each less '0', the first the
  // lowest; `highValues` bytes 8 and 9 so. `digits`: how many digits lead
  // the field, which is blanks after them; -1 where it is not so.
  CountDigits(std::uint64_t values, std::uint16_t highValues, int digits)
      : values_(values), highValues_(highValues), digits_(digits) {}

  // Whether the field is digits and then blanks.
  bool whole() const { return digits_ >= 0; }
  // Whether the field is whole and its number below `bound`'s; for up to
  // eight digits told by the digits as they stand, with no number made.
  bool wholeBelow(const WholeBound& bound) const {
    if (digits_ < 0) return false;
    if (digits_ > 8) return number() < bound.whole_;
    // The digits in their order, the first the highest: a key of the same
    // number as WholeBound makes, leading zeros and all.
    const std::uint64_t key = digits_ == 0 ? 0 : __builtin_bswap64(values_) >> (8 * (8 - digits_));
    return key < bound.key_;
  }
  // Its whole number, where it is whole.
  std::uint64_t number() const {
    if (digits_ <= 0) return 0;
    if (digits_ <= 8) return eightDigits(values_ << (8 * (8 - digits_)));
    if (digits_ == 9)
      return (values_ & 0xFF) * 100000000 + eightDigits(values_ >> 8 | std::uint64_t{highValues_} << 56);
    return ((values_ & 0xFF) * 10 + (values_ >> 8 & 0xFF)) * 100000000 +
           eightDigits(values_ >> 16 | std::uint64_t{highValues_} << 48);
  }

 private:
  // The number of the eight digit values in `eight`, the first the lowest
  // byte: all eight at once, two digits, then four, then eight.
  static std::uint64_t eightDigits(std::uint64_t eight) {
    eight = eight * 10 + (eight >> 8);
    return (((eight & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32))) +
            (((eight >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32)))) >>
           32;
  }

  std::uint64_t values_;
  std::uint16_t highValues_;
  int digits_;
};

// Makes the ranking line of a record's `name` and `count` texts into the
// rankingLineBytes at `line`: each text cut or padded with blanks to its
// field, its control characters blanked, then CR LF. Gives the digits of
// the count field made.
CountDigits makeRankingLine(std::string_view name, std::string_view count, char* line);
// The same by the instructions of any machine, a byte at a time.
CountDigits makeRankingLinePortably(std::string_view name, std::string_view count, char* line);

}  // namespace talvenmark
