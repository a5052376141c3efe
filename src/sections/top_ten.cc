#include "sections/top_ten.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"
#include "bulletin/section_trailer.h"
#include "console/console.h"
#include "sections/ranking_file.h"
#include "sections/section_context.h"
#include "sections/top_ten_selection.h"
#include "userbase/record_walk.h"

namespace talvenmark {

namespace {

const std::string separator(76, '-');

// The ranking lines of records in file order, with their CR LF, and where
// each ends and what it is worth.
struct RankedLines {
  struct Ranked {
    std::uint32_t end;  // past its CR LF
    float value;
  };
  std::string lines;
  std::vector<Ranked> ranked;
  void clear() {
    lines.clear();
    ranked.clear();
  }
  void reserveRecords(std::size_t records) {
    lines.reserve(records * (rankingFieldsWidth + 2));
    ranked.reserve(records);
  }
};

}  // namespace

void runTopTenSection(SectionContext& context, const TopTenSection& section) {
  Console& console = context.console;
  BulletinPair& bulletins = context.bulletins;

  console.setColours(section.consoleColour, 0);
  console.writeLine(section.progressMessage);

  RankingFile rankingFile(section.rankingLayout);
  TopTenSlots slots;
  slots.startSelection();
  walkUserBase<RankedLines>(
      context.userBase, {userNameField.line, section.countField.line},
      [&section, &rankingFile](const RecordLines& record, RankedLines& ranked) {
        // The first record is read like every other, but its user is never
        // listed.
        if (record.first()) return;
        // A count too large to be read fails here, its line already made.
        const float value =
            rankingFile.appendLine(ranked.lines, record.field(userNameField), record.field(section.countField));
        ranked.ranked.push_back({static_cast<std::uint32_t>(ranked.lines.size()), value});
      },
      [&](const RankedLines& ranked) {
        rankingFile.write(ranked.lines);
        const std::string_view lines = ranked.lines;
        std::size_t start = 0;
        for (const RankedLines::Ranked& line : ranked.ranked) {
          slots.offerLine(lines.substr(start, line.end - start - 2), line.value);
          start = line.end;
        }
      });
  rankingFile.close();

  bulletins.writeLine(std::string(colourTopTen) + std::string(section.ansiTitle), section.plainTitle);
  bulletins.writeLine(std::string(ColourTable::frame) + separator, separator);
  bulletins.writeLine("", "");

  finishTopTen(slots, console);
  if (section.extraBlankLine) bulletins.writeLine("", "");

  const std::string indent(10, ' ');
  for (int k = 1; k <= TopTenSlots::slotTotal; ++k) {
    std::string plain = indent;
    plain.append(slots.name(k)).append(section.verbPhrase).append(slots.count(k)).append(section.unit);
    std::string ansi = indent;
    ansi.append(ColourTable::value).append(slots.name(k));
    ansi.append(ColourTable::frame).append(section.verbPhrase);
    ansi.append(ColourTable::value).append(slots.count(k));
    ansi.append(ColourTable::frame).append(section.unit);
    bulletins.writeLine(ansi, plain);
  }
  writeSectionTrailer(bulletins, console, {});
}

}  // namespace talvenmark
