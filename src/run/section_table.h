#pragma once

#include <span>
#include <string>
#include <string_view>

namespace talvenmark {

class CommandTail;
struct SectionContext;

using SectionProcedure = void (*)(SectionContext&);

// A row of the section table: a section as the run knows it.
struct SectionSwitch {
  // The selector: the switch with its one blank, "/1 ".
  std::string_view selector;
  // What the usage screen says of it after the switch and a blank.
  std::string_view usage;
  // What --help says of it after the switch.
  std::string_view description;
  SectionProcedure procedure;
  // It ranks the users through the work file scores.fmt.
  bool ranksUsers = false;
  // A run that selects it ends in its closing colours: the window cleared in
  // blinking light red, then light grey on black.
  bool endsRunInOwnColours = false;

  // The switch as the operator types it: the selector without its blank.
  std::string_view typed() const { return selector.substr(0, selector.size() - 1); }
};

// Every section, the one list of them: the run runs the selected ones in
// this order, whatever the order on the command line, and the usage screen
// and --help list them so. A new section is one row.
extern const std::span<const SectionSwitch> sectionTable;

// The switches from the first to the last, as a line for the operator
// names them: "/1 to /11".
std::string switchRange();

// Whether `tail` selects a section of the table.
bool selectsAnySection(const CommandTail& tail);

// Whether a section that `tail` selects ranks the users through scores.fmt.
bool ranksUsers(const CommandTail& tail);

// A tail of every selector of the table, in its order.
CommandTail tailOfEverySection();

// The switches `tail` selects, in the order the sections run, each followed
// by a blank: "/1 /4 /11 ".
std::string selectedSwitches(const CommandTail& tail);

}  // namespace talvenmark
