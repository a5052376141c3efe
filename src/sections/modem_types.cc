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
  int modemClass;  // 0-based
};

constexpr SpeedText speedTexts[] = {
    {"300", 0},   {"1200", 0},  {"2400", 0},  {"9600", 1},  {"12000", 2}, {"14400", 3},
    {"16800", 4}, {"19200", 5}, {"21600", 6}, {"24000", 6}, {"28800", 6},
};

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

bool holdsWholeNumber(std::string_view line, std::string_view digits) {
  for (std::size_t at = line.find(digits); at != std::string_view::npos; at = line.find(digits, at + 1)) {
    const std::size_t end = at + digits.size();
    if ((at == 0 || !isDigit(line[at - 1])) && (end == line.size() || !isDigit(line[end]))) return true;
  }
  return false;
}

}  // namespace

void addSpeedTexts(std::string_view connectionLine, ModemCounts& counts) {
  for (const SpeedText& speed : speedTexts) {
    if (holdsWholeNumber(connectionLine, speed.digits)) counts[speed.modemClass] += 1;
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
