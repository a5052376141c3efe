#include "sections/gender.h"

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

constexpr int consoleColour = 3;

}  // namespace

void runGenderSection(RunContext& context) {
  Console& console = context.console;
  console.setColours(consoleColour, 0);
  console.writeLine(" Getting Users Gender Statistics....");

  float males = 0;
  float females = 0;
  walkUserBase(context.config.userBasePath, [&](int line, std::string_view text) {
    if (line != genderField.line) return;
    std::string_view letter = fieldText(text, genderField);
    if (letter == "M") males += 1;
    if (letter == "F") females += 1;
  });

  const ChartRow rows[] = {
      {males, " Male Users", "Males     "},
      {females, " Female Users ", "Females   "},
  };
  writeBarChart(context.bulletins, std::string(37, ' ') + "Gender Usage Statistics", rows);
  writeSectionTrailer(context.bulletins, console, SectionKind::gender);
}

}  // namespace talvenmark
