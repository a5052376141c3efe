#include "sections/modem_types.h"

#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/section_trailer.h"
#include "run/console.h"
#include "run/run_context.h"
#include "sections/bar_chart.h"
#include "userbase/user_base_reader.h"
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
    " 2400 Baud or Less", " 9600 Baud ", " 12000 Baud", " 14400 Baud",
    " 16800 Baud",        " 19200 Baud", " 21600 Baud or Greater",
};
constexpr std::array<std::string_view, modemClassCount> shortLabels = {
    "2400 or < ", "9600 baud ", "12000 Baud", "14400 Baud", "16800 Baud", "19200 Baud", "21600 or >",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A speed text counts where it stands as a whole number, with no digit on
// either side: where it is a run of digits of its own. So the line is cut
// into its runs of digits once, and each run is looked up, rather than the
// line searched once for every text. A text counts once per line however
// often it occurs.
void addSpeedTexts(std::string_view connectionLine, ModemCounts& counts) {
  unsigned found = 0;  // bit i: speedTexts[i] occurs
  const char* at = connectionLine.data();
  const char* end = at + connectionLine.size();
  while (at < end) {
    if (!isDigit(*at)) {
      ++at;
      continue;
    }
    // The run as a number and its length: no speed text starts with a 0, so
    // the two together tell the texts apart as the characters would.
    const char* run = at;
    unsigned value = 0;
    while (at < end && isDigit(*at)) {
      if (at - run < 6) value = value * 10 + static_cast<unsigned>(*at - '0');
      ++at;
    }
    const auto length = static_cast<std::size_t>(at - run);
    if (length < 3 || length > 5) continue;
    for (std::size_t i = 0; i < std::size(speedTexts); ++i) {
      if (speedTexts[i].value == value && speedTexts[i].digits.size() == length) found |= 1u << i;
    }
  }
  for (std::size_t i = 0; found != 0; ++i, found >>= 1) {
    if (found & 1) counts[speedTexts[i].modemClass] += 1;
  }
}

void runModemTypeSection(RunContext& context) {
  Console& console = context.console;
  console.setColours(consoleColour, 0);
  console.writeLine(" Getting Data for Modem Usage Statistics....");

  ModemCounts counts{};
  walkUserBase(context.config.userBasePath, [&](int line, std::string_view text) {
    if (line == connectionField.line) addSpeedTexts(fieldText(text, connectionField), counts);
  });

  std::array<ChartRow, modemClassCount> rows;
  for (int i = 0; i < modemClassCount; ++i) rows[i] = {counts[i], longLabels[i], shortLabels[i]};
  writeBarChart(context.bulletins, std::string(37, ' ') + "Modem Type Statistics", rows);
  writeSectionTrailer(context.bulletins, console, SectionKind::modemTypes);
}

}  // namespace talvenmark
