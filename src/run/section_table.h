#pragma once

#include <array>
#include <string_view>

namespace talvenmark {

struct SectionContext;

using SectionProcedure = void (*)(SectionContext&);

// One of the eleven selectors: its text with its one blank, and the section
// it runs. A section that is not part of the program yet has no procedure.
struct SectionSwitch {
  std::string_view selector;
  SectionProcedure procedure;
};

// The sections in the order they run, whatever the order on the command line.
extern const std::array<SectionSwitch, 11> sectionTable;

}  // namespace talvenmark
