#include "sections/ranking_file.h"

#include <cstdint>

#include "base/failure.h"
#include "bulletin/number_value.h"
#include "bulletin/single_precision.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace {

// What a layout makes of two texts does not depend on what they hold, so one
// trial tells whether the line is just the two fields. A layout that cannot
// print them fails when the first line is printed, as it always has.
bool printsSideBySide(std::string_view layout) {
  try {
    return printWithTemplate(layout, {"a", "b"}) == "ab\r\n";
  } catch (const Failure&) {
    return false;
  }
}

// `text` with its controls blanked as the field of `width` characters at
// `field`: cut after `width`, or padded with blanks.
void putField(std::string_view text, char* field, std::size_t width) {
  text = text.substr(0, width);
  blankControls(text, field);
  padField(field, text.size(), width);
}

}  // namespace

RankingFile::RankingFile(std::string_view layout)
    : layout_(layout),
      sideBySide_(printsSideBySide(layout)),
      file_(OutputFile::overwrite(std::string(rankingFilePath))) {}

namespace {

// The one reader of a count field: puts `text`, its first 10 characters,
// into the 10 at `field` as putField does, and reads it on the way. True
// where the field is digits and then blanks, as nearly every one is, with
// its whole number in `whole`; false where it must be read in full.
// Making the field and reading it are one pass: a field read back from
// memory just written waits for the writes.
bool putCountField(std::string_view text, char* field, std::uint64_t& whole) {
  text = text.substr(0, countFieldWidth);
  whole = 0;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
    if (digit >= 10) break;
    whole = whole * 10 + digit;
    field[at] = text[at];
  }
  bool blanks = true;
  for (; at < text.size(); ++at) {
    const auto code = static_cast<unsigned char>(text[at]);
    const bool blank = code <= ' ' || code == 0x7F;
    field[at] = blank ? ' ' : static_cast<char>(code);
    blanks = blanks && blank;
  }
  padField(field, text.size(), countFieldWidth);
  return blanks;
}

// The value of the count field at `field`, as putCountField read it.
float countValue(bool digitsThenBlanks, std::uint64_t whole, const char* field) {
  if (digitsThenBlanks) return static_cast<float>(whole);
  return storeSingle(numberValue(std::string_view(field, countFieldWidth)));
}

}  // namespace

float countFieldValue(std::string_view text) {
  char field[countFieldWidth];
  std::uint64_t whole;
  const bool digitsThenBlanks = putCountField(text, field, whole);
  return countValue(digitsThenBlanks, whole, field);
}

float RankingFile::appendLine(std::string& lines, std::string_view name, std::string_view count) const {
  const std::size_t at = lines.size();
  lines.resize(at + rankingFieldsWidth + 2);
  char* fields = lines.data() + at;
  putField(name, fields, nameFieldWidth);
  std::uint64_t whole;
  const bool digitsThenBlanks = putCountField(count, fields + nameFieldWidth, whole);
  if (sideBySide_) {
    fields[rankingFieldsWidth] = '\r';
    fields[rankingFieldsWidth + 1] = '\n';
    return countValue(digitsThenBlanks, whole, fields + nameFieldWidth);
  }
  const std::string made(fields, rankingFieldsWidth);
  lines.resize(at);
  const std::string_view texts[] = {std::string_view(made).substr(0, nameFieldWidth),
                                    std::string_view(made).substr(nameFieldWidth, countFieldWidth)};
  printWithTemplate(layout_, texts, lines);
  return rankingLineValue(std::string_view(lines).substr(at, lines.size() - at - 2));
}

}  // namespace talvenmark
