#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace talvenmark {

struct SectionContext;

// The seven connection-speed classes of the modem chart, slowest first.
inline constexpr int modemClassCount = 7;
using ModemCounts = std::array<std::uint32_t, modemClassCount>;

// Adds to `counts` the speed texts of one user's connection line (line 6):
// each of the eleven texts ("300" to "28800") adds one to its class when it
// stands in the line as a whole number, not directly after or before another
// digit, so "12000" is no "1200". The texts are looked for independently: a
// line holding "300" and "2400" adds two to the first class.
void addSpeedTexts(std::string_view connectionLine, ModemCounts& counts);

// The modem types: a bar chart of the users' connection speeds in seven
// classes, from the speed texts in line 6 of every record.
void runModemTypeSection(SectionContext& context);

}  // namespace talvenmark
