#pragma once

#include <span>
#include <string_view>

namespace talvenmark {

struct SectionContext;

using SectionProcedure = void (*)(SectionContext&);

// A row of the section table: a section as the run knows it.
struct SectionSwitch {
  // The selector: the switch with its one blank, "/1 ".
  std::string_view selector;
  // What the usage screen says of it after the switch and a blank.
  std::string_view usage;
  SectionProcedure procedure;
  // A run that selects it ends in its closing colours: the window cleared in
  // blinking light red, then light grey on black.
  bool endsRunInOwnColours = false;
};

// Every section, the one list of them: the run runs the selected ones in
// this order, whatever the order on the command line, and the usage screen
// lists them so. A new section is one row.
extern const std::span<const SectionSwitch> sectionTable;

}  // namespace talvenmark
