#include "sections/bar_chart.h"

#include <initializer_list>
#include <string>

#include "bulletin/bar_length.h"
#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"
#include "bulletin/number_text.h"

namespace talvenmark {

namespace {

constexpr std::string_view frameCorner = "\xDA";
constexpr std::string_view frameTick = "\xC1";
constexpr std::string_view frameSide = "\xB3";
constexpr std::string_view block = "\xDB";
const std::string indent(10, ' ');

std::string repeated(std::string_view piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

// A chart whose counts are all 0 draws every bar empty instead of dividing
// 0 by 0: a board whose callers all come by telnet still gets its bulletins.
int blocksOf(float count, double scale) { return scale == 0 ? 0 : static_cast<int>(barLength(count, scale)); }

}  // namespace

double chartScale(std::span<const ChartRow> rows) {
  double scale = rows.empty() ? 0 : rows.front().count;
  for (const ChartRow& row : rows) {
    if (row.count > scale) scale = row.count;
  }
  return scale;
}

void writeBarChart(BulletinPair& bulletins, std::string_view title, std::span<const ChartRow> rows) {
  const double scale = chartScale(rows);

  bulletins.writeLine(joined({ColourTable::title, title}), title);
  bulletins.writeLine("", "");
  const std::string ruler = indent + std::string(frameCorner) + repeated(frameTick, fullBarLength);
  bulletins.writeLine(joined({ColourTable::frame, ruler}), ruler);

  // The caller's terminal is told the bar colour again before every block,
  // even where it has not changed.
  const std::string colouredBlock = joined({ColourTable::bar, block});
  for (const ChartRow& row : rows) {
    const std::string count = numberText(row.count);
    bulletins.writeLine(
        joined({ColourTable::frame, indent, frameSide, ColourTable::value, count, ColourTable::frame, row.longLabel}),
        joined({indent, frameSide, count, row.longLabel}));

    const int blocks = blocksOf(row.count, scale);
    bulletins.writeLine(
        joined({ColourTable::label, row.shortLabel, ColourTable::frame, frameSide, repeated(colouredBlock, blocks)}),
        joined({row.shortLabel, frameSide, repeated(block, blocks)}));
  }
}

}  // namespace talvenmark
