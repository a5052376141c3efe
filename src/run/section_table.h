#pragma once

#include <array>
#include <string_view>

namespace talvenmark {

struct SectionContext;

using SectionProcedure = void (*)(SectionContext&);

// One of the eleven selectors: its text with its one blank, and the section
// it runs.
struct SectionSwitch {
  std::string_view selector;
  SectionProcedure procedure;
};

// The sections in the order they run, whatever the order on the command line.
// The last, the gender section, also decides how the run ends.
extern const std::array<SectionSwitch, 11> sectionTable;

}  // namespace talvenmark
