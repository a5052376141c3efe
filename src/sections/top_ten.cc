#include "sections/top_ten.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"
#include "bulletin/fixed_field.h"
#include "bulletin/section_trailer.h"
#include "console/console.h"
#include "sections/ranking_file.h"
#include "sections/section_context.h"
#include "sections/top_ten_selection.h"
#include "userbase/record_walk.h"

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

// The count field of `text` blanked at `field` as putBlankedField makes it.
// True where the field is a whole number in digits and then blanks, its
// value then in `value` as rankingLineValue reads it: nearly every count is
// one, and its value comes out of the same pass over its characters.
bool putCountField(std::string_view text, char* field, float& value) {
  text = text.substr(0, countFieldWidth);
  std::uint64_t whole = 0;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
    if (digit >= 10) break;
    whole = whole * 10 + digit;
    field[at] = text[at];
  }
  bool blanksOnly = true;
  for (; at < text.size(); ++at) {
    const auto code = static_cast<unsigned char>(text[at]);
    const bool blank = code <= ' ' || code == 127;
    field[at] = blank ? ' ' : static_cast<char>(code);
    blanksOnly = blanksOnly && blank;
  }
  padField(field, text.size(), countFieldWidth);
  value = static_cast<float>(whole);
  return blanksOnly;
}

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
  void reserve(std::size_t records) {
    lines.reserve(records * (rankingFieldsWidth + 2));
    ranked.reserve(records);
  }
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
  TopTenSlots slots;
  slots.startSelection();
  walkUserBase<RankedLines>(
      context.userBase, {userNameField.line, section.countField.line},
      [&section, &rankingFile](const RecordLines& record, RankedLines& ranked) {
        // The first record is read like every other, but its user is never
        // listed.
        if (record.first()) return;
        const std::size_t start = ranked.lines.size();
        if (rankingFile.sideBySide()) {
          // The line is the two fields and CR LF, and its value that of the
          // count field alone.
          ranked.lines.resize(start + rankingFieldsWidth + 2);
          char* fields = ranked.lines.data() + start;
          putBlankedField(record.field(userNameField), fields, nameFieldWidth);
          fields[rankingFieldsWidth] = '\r';
          fields[rankingFieldsWidth + 1] = '\n';
          float value;
          // A count too large to be read fails here, its line already made.
          if (!putCountField(record.field(section.countField), fields + nameFieldWidth, value)) {
            value = rankingLineValue(std::string_view(fields, rankingFieldsWidth));
          }
          ranked.ranked.push_back({static_cast<std::uint32_t>(ranked.lines.size()), value});
          return;
        }
        ranked.lines.resize(start + rankingFieldsWidth);
        char* fields = ranked.lines.data() + start;
        putBlankedField(record.field(userNameField), fields, nameFieldWidth);
        putBlankedField(record.field(section.countField), fields + nameFieldWidth, countFieldWidth);
        rankingFile.printLine(ranked.lines, start);
        // The line as the file gives it back, without its line end.
        const std::size_t length = ranked.lines.size() - start - 2;
        const float value = rankingLineValue(std::string_view(ranked.lines).substr(start, length));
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
    plain.append(slots.slotName(k)).append(section.verbPhrase).append(slots.slotCount(k)).append(section.unit);
    std::string ansi = indent;
    ansi.append(ColourTable::value).append(slots.slotName(k));
    ansi.append(ColourTable::frame).append(section.verbPhrase);
    ansi.append(ColourTable::value).append(slots.slotCount(k));
    ansi.append(ColourTable::frame).append(section.unit);
    bulletins.writeLine(ansi, plain);
  }
  writeSectionTrailer(bulletins, console, {});
}

}  // namespace talvenmark
