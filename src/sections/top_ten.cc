/*
 * Ranks the users by one count and writes the resulting ten places into both bulletins. The walk
 * hands over runs of records: one callback turns each record into a ranking line and keeps that
 * run's ten best, the other writes the run's lines to the work file and merges its ten into
 * `slots`. The title, the places and the trailer follow once the walk is over and the work file is
 * closed.
 */
#include "sections/top_ten.h"

#include <string>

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

// The ranking lines of records in file order, with their CR LF, and the
// best of them.
struct RankedLines {
  RankingLines lines;
  TopTenSlots best;
  void clear() {
    lines.clear();
    best.startSelection();
  }
  void reserveRecords(std::size_t records) { lines.reserve(records); }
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
        const float value = rankingFile.appendLine(ranked.lines, record.field(userNameField),
                                                   record.field(section.countField), ranked.best.leastWholeTaking());
        // A value equal to the tenth is still taken, because the later line of a tie replaces the
        // earlier: with a tenth place of 10, another 10 changes the line shown but no value.
        if (ranked.best.takes(value)) ranked.best.offerLine(ranked.lines.last(), value);
      },
      [&](const RankedLines& ranked) {
        rankingFile.write(ranked.lines);
        // Runs must be merged in file order, or a tie between two runs would go to the wrong line.
        ranked.best.offerPlacesTo(slots);
      });
  rankingFile.close();

  bulletins.writeLine(std::string(colourTopTen) + std::string(section.ansiTitle), section.plainTitle);
  bulletins.writeLine(std::string(ColourTable::frame) + separator, separator);
  bulletins.writeLine("", "");

  // This has to come before the loop below: it gives places without a count of 1 or more their
  // placeholder lines, which name(k) and count(k) then cut into columns.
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
