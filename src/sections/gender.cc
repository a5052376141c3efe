/*
 * Counts the users by gender letter and adds a chart of the two totals to both bulletins. The walk
 * over the user base gathers whole-number counts and hands them to a second function, which sums
 * them into two floats; the chart is drawn from these once the walk is over.
 */
#include "sections/gender.h"

#include <cstdint>
#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/section_trailer.h"
#include "bulletin/single_precision.h"
#include "console/console.h"
#include "sections/bar_chart.h"
#include "sections/section_context.h"
#include "userbase/record_walk.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace {

constexpr int consoleColour = 3;

}  // namespace

void runGenderSection(SectionContext& context) {
  Console& console = context.console;
  console.setColours(consoleColour, 0);
  console.writeLine(" Getting Users Gender Statistics...");

  // A result's counts are whole numbers, added to the section's floats as
  // the ones they are made of.
  struct Counts {
    std::uint32_t males = 0;
    std::uint32_t females = 0;
    void clear() { *this = {}; }
  };
  float males = 0;
  float females = 0;
  walkUserBase<Counts>(
      context.userBase, {genderField.line},
      [](const RecordLines& record, Counts& counts) {
        const std::string_view letter = record.field(genderField);
        if (letter == "M") ++counts.males;
        if (letter == "F") ++counts.females;
      },
      [&](const Counts& counts) {
        // Ones added to a float stop raising it at 16777216, so adding a great count in one go
        // could give another total.
        if (counts.males != 0) males = addOnes(males, counts.males);
        if (counts.females != 0) females = addOnes(females, counts.females);
      });

  // The second label is ten characters wide in both rows, so the bars start in the same column.
  const ChartRow rows[] = {
      {males, " Male Users", "Males     "},
      {females, " Female Users ", "Females   "},
  };
  writeBarChart(context.bulletins, std::string(37, ' ') + "Gender Usage Statistics", rows);
  writeSectionTrailer(context.bulletins, console, {.blankAfter = true});
}

}  // namespace talvenmark
