#include "sections/top_ten.h"

#include <memory>
#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"
#include "bulletin/fixed_field.h"
#include "bulletin/section_trailer.h"
#include "console/console.h"
#include "sections/section_context.h"
#include "sections/ranking_file.h"
#include "sections/top_ten_selection.h"
#include "userbase/record_work.h"
#include "userbase/user_base_reader.h"

namespace talvenmark {

namespace {

const std::string separator(76, '-');

// `text` with its controls blanked as the field of `width` characters at
// `field`: cut after `width`, or padded with blanks.
void putBlankedField(std::string_view text, char* field, std::size_t width) {
  text = text.substr(0, width);
  blankControls(text, field);
  padField(field, text.size(), width);
}

constexpr std::size_t rankingLineSize = nameFieldWidth + countFieldWidth + 2;

// The ranking lines of a block's records, with CR LF, and the ten best of
// them.
struct BlockRanking {
  // Only the pages a block's lines fill are ever touched.
  std::unique_ptr<char[]> lines = std::make_unique_for_overwrite<char[]>(rankingLineSize * recordWorkLimit);
  std::size_t size = 0;
  TopTenSlots selection;
};

}  // namespace

std::string takeCountField(std::string_view line, std::size_t firstColumn, std::size_t length) {
  std::string field(countFieldWidth, ' ');
  takeCountField(line, firstColumn, length, field.data());
  return field;
}

void takeCountField(std::string_view line, std::size_t firstColumn, std::size_t length, char* field) {
  putBlankedField(fieldText(line, {0, firstColumn, length}), field, countFieldWidth);
}

void runTopTenSection(SectionContext& context, const TopTenSection& section) {
  Console& console = context.console;
  BulletinPair& bulletins = context.bulletins;

  console.setColours(section.consoleColour, 0);
  console.writeLine(section.progressMessage);

  RankingFile rankingFile(section.rankingLayout);
  rankingFile.openRankingFile();
  TopTenSlots slots;
  slots.startSelection();
  // The two fields of a ranking line from their lines of the record, put
  // in place.
  auto putName = [](std::string_view nameLine, char* field) {
    putBlankedField(fieldText(nameLine, userNameField), field, nameFieldWidth);
  };
  auto putCount = [&section](std::string_view countLine, char* field) {
    takeCountField(countLine, section.countField.firstColumn, section.countField.width, field);
  };
  // A record gives the same line here as when its lines are read one by one.
  auto work = recordWork<BlockRanking>(
      [&](const LineGroups& records, BlockRanking& block) {
        block.selection.startSelection();
        char* line = block.lines.get();
        for (std::size_t record = 0; record < records.count(); ++record, line += rankingLineSize) {
          putName(recordLine(records, record, userNameField.line), line);
          putCount(recordLine(records, record, section.countField.line), line + nameFieldWidth);
          line[rankingLineSize - 2] = '\r';
          line[rankingLineSize - 1] = '\n';
          block.selection.offerLine(std::string_view(line, rankingLineSize - 2));
        }
        block.size = records.count() * rankingLineSize;
      },
      [&](const BlockRanking& block) {
        rankingFile.addRankingLines(std::string_view(block.lines.get(), block.size));
        slots.offerSlots(block.selection);
      });
  // Line 14 too: a record adds its ranking line only once it is read whole.
  const UserLines wanted{userNameField.line, section.countField.line, userRecordLines};
  walkUserBase(
      context.userBasePath, wanted,
      [&](int line, std::string_view text) {
        if (line == userNameField.line) putName(text, rankingFile.nameField());
        if (line == section.countField.line) putCount(text, rankingFile.countField());
        if (line == userRecordLines && rankingFile.addRankingLine()) slots.offerLine(rankingFile.lastRankingLine());
      },
      rankingFile.linesAreFields() ? &work : nullptr);
  rankingFile.closeRankingFile();

  bulletins.writeLine(std::string(colourTopTen) + std::string(section.ansiTitle), section.plainTitle);
  bulletins.writeLine(std::string(ColourTable::frame) + separator, separator);
  bulletins.writeLine("", "");

  finishTopTen(slots, console);
  if (section.extraBlankLine) bulletins.writeLine("", "");

  const std::string indent(10, ' ');
  for (int k = 1; k <= TopTenSlots::slotTotal; ++k) {
    std::string plain = indent;
    plain.append(slots.slotName(k)).append(section.verbPhrase).append(slots.slotCount(k)).append(section.unit);
    std::string ansi = indent;
    ansi.append(ColourTable::value).append(slots.slotName(k));
    ansi.append(ColourTable::frame).append(section.verbPhrase);
    ansi.append(ColourTable::value).append(slots.slotCount(k));
    ansi.append(ColourTable::frame).append(section.unit);
    bulletins.writeLine(ansi, plain);
  }
  writeSectionTrailer(bulletins, console, SectionKind::topTen);
}

}  // namespace talvenmark
