#include "sections/modem_types.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/section_trailer.h"
#include "bulletin/single_precision.h"
#include "console/console.h"
#include "fields/digit_bits.h"
#include "sections/bar_chart.h"
#include "sections/section_context.h"
#include "userbase/record_walk.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace {

constexpr int consoleColour = 9;

struct SpeedText {
  std::string_view digits;
  unsigned value;
  int modemClass;  // 0-based
};

constexpr SpeedText speedTexts[] = {
    {"300", 300, 0},     {"1200", 1200, 0},   {"2400", 2400, 0},   {"9600", 9600, 1},
    {"12000", 12000, 2}, {"14400", 14400, 3}, {"16800", 16800, 4}, {"19200", 19200, 5},
    {"21600", 21600, 6}, {"24000", 24000, 6}, {"28800", 28800, 6},
};
static_assert([] {
  for (const SpeedText& speed : speedTexts) {
    unsigned value = 0;
    for (char c : speed.digits) value = value * 10 + static_cast<unsigned>(c - '0');
    if (value != speed.value || speed.digits[0] == '0') return false;
  }
  return true;
}());

// The labels carry their blanks: the numbers in front of them start with a
// sign position, and " 9600 Baud " keeps the host's trailing blank.
constexpr std::array<std::string_view, modemClassCount> longLabels = {
    " 2400 Baud or Less",     " 9600 Baud ", " 12000 Baud", " 14400 Baud", " 16800 Baud", " 19200 Baud",
    " 21600 Baud or Greater",
};
constexpr std::array<std::string_view, modemClassCount> shortLabels = {
    "2400 or < ", "9600 baud ", "12000 Baud", "14400 Baud", "16800 Baud", "19200 Baud", "21600 or >",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The speed texts found in the run of `length` digits at `run`.
unsigned speedTextsIn(const char* run, std::size_t length) {
  // No speed text starts with a 0, so the run's number and its length
  // together tell the texts apart as the characters would.
  if (length < 3 || length > 5) return 0;
  unsigned value = 0;
  for (std::size_t at = 0; at < length; ++at) value = value * 10 + static_cast<unsigned>(run[at] - '0');
  unsigned found = 0;
  for (std::size_t i = 0; i < std::size(speedTexts); ++i) {
    if (speedTexts[i].value == value && speedTexts[i].digits.size() == length) found |= 1u << i;
  }
  return found;
}

}  // namespace

// A speed text counts where it stands as a whole number, with no digit on
// either side: where it is a run of digits of its own. So the line is cut
// into its runs of digits once, and each run is looked up, rather than the
// line searched once for every text. A text counts once per line however
// often it occurs.
void addSpeedTexts(std::string_view connectionLine, ModemCounts& counts) {
  unsigned found = 0;  // bit i: speedTexts[i] occurs
  if (connectionLine.size() < 64) {
    // The line's digits as bits, and its runs from their first bits: no
    // branch on every character, where digits and the rest alternate. The
    // blanks after the line end the last run.
    char bytes[64] = {};
    std::copy(connectionLine.begin(), connectionLine.end(), bytes);
    const std::uint64_t digits = digitBits(bytes);
    for (std::uint64_t starts = digits & ~(digits << 1); starts != 0; starts &= starts - 1) {
      const int start = std::countr_zero(starts);
      const int length = std::countr_zero(~digits >> start);
      found |= speedTextsIn(bytes + start, static_cast<std::size_t>(length));
    }
  } else {
    const char* at = connectionLine.data();
    const char* end = at + connectionLine.size();
    while (at < end) {
      if (!isDigit(*at)) {
        ++at;
        continue;
      }
      const char* run = at;
      while (at < end && isDigit(*at)) ++at;
      found |= speedTextsIn(run, static_cast<std::size_t>(at - run));
    }
  }
  for (std::size_t i = 0; found != 0; ++i, found >>= 1) {
    if (found & 1) counts[speedTexts[i].modemClass] += 1;
  }
}

void runModemTypeSection(SectionContext& context) {
  Console& console = context.console;
  console.setColours(consoleColour, 0);
  console.writeLine(" Getting Data for Modem Usage Statistics....");

  // A result's counts are whole numbers, added to the section's floats as
  // the ones they are made of.
  struct Found {
    ModemCounts counts;
    void clear() { counts = {}; }
  };
  std::array<float, modemClassCount> counts{};
  walkUserBase<Found>(
      context.userBase, {connectionField.line},
      [](const RecordLines& record, Found& found) { addSpeedTexts(record.field(connectionField), found.counts); },
      [&](const Found& found) {
        for (int i = 0; i < modemClassCount; ++i) {
          if (found.counts[i] != 0) counts[i] = addOnes(counts[i], found.counts[i]);
        }
      });

  std::array<ChartRow, modemClassCount> rows;
  for (int i = 0; i < modemClassCount; ++i) rows[i] = {counts[i], longLabels[i], shortLabels[i]};
  writeBarChart(context.bulletins, std::string(37, ' ') + "Modem Type Statistics", rows);
  // The chart runs straight into the credit line of the plain bulletin.
  writeSectionTrailer(context.bulletins, console, {.plainBlankBefore = false});
}

}  // namespace talvenmark
