#include "sections/gender.h"

#include <cstdint>
#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/section_trailer.h"
#include "bulletin/single_precision.h"
#include "console/console.h"
#include "sections/section_context.h"
#include "sections/bar_chart.h"
#include "userbase/record_work.h"
#include "userbase/user_base_reader.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace {

constexpr int consoleColour = 3;

}  // namespace

void runGenderSection(SectionContext& context) {
  Console& console = context.console;
  console.setColours(consoleColour, 0);
  console.writeLine(" Getting Users Gender Statistics....");

  // The run's counts are floats, a block's whole numbers, added to the
  // run's as the ones they are made of.
  auto countLetter = [](std::string_view genderLine, auto& males, auto& females) {
    const std::string_view letter = fieldText(genderLine, genderField);
    if (letter == "M") males += 1;
    if (letter == "F") females += 1;
  };
  float males = 0;
  float females = 0;
  struct BlockCounts {
    std::uint32_t males;
    std::uint32_t females;
  };
  auto work = recordWork<BlockCounts>(
      [&](const LineGroups& records, BlockCounts& block) {
        block = {};
        for (std::size_t record = 0; record < records.count(); ++record) {
          countLetter(recordLine(records, record, genderField.line), block.males, block.females);
        }
      },
      [&](const BlockCounts& block) {
        males = addOnes(males, block.males);
        females = addOnes(females, block.females);
      });
  walkUserBase(
      context.userBasePath, {genderField.line},
      [&](int line, std::string_view text) {
        if (line == genderField.line) countLetter(text, males, females);
      },
      &work);

  const ChartRow rows[] = {
      {males, " Male Users", "Males     "},
      {females, " Female Users ", "Females   "},
  };
  writeBarChart(context.bulletins, std::string(37, ' ') + "Gender Usage Statistics", rows);
  writeSectionTrailer(context.bulletins, console, SectionKind::gender);
}

}  // namespace talvenmark
