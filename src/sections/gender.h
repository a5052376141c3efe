#pragma once

namespace talvenmark {

struct SectionContext;

// Male and female users: a two-row bar chart of the gender letters "M" and
// "F" in column 3 of line 10. Any other letter, lower case included, counts
// in neither row.
void runGenderSection(SectionContext& context);

}  // namespace talvenmark
