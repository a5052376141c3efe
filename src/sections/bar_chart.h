#pragma once

#include <span>
#include <string_view>

namespace talvenmark {

class BulletinPair;

// One row of a bar chart: a count line (the count, then the long label) and
// under it a bar line (the short label, then the bar).
struct ChartRow {
  float count;
  std::string_view longLabel;
  // Exactly 10 characters, so the frame after it stands in column 11, under
  // the frame of the count line.
  std::string_view shortLabel;
};

// The divisor of every bar: the largest count of the rows, or 0 when they
// are all 0.
double chartScale(std::span<const ChartRow> rows);

// Writes a chart into both bulletins: the title, an empty line, the ruler
// with a tick over every column a bar can reach, then a count line and a bar
// line for each row. The row with the largest count fills the full 68 columns.
void writeBarChart(BulletinPair& bulletins, std::string_view title, std::span<const ChartRow> rows);

}  // namespace talvenmark
