/*
 * Holds the table that ties each switch to the procedure that runs it, and answers questions about
 * a command tail by walking that table. The functions ask the tail about one selector at a time
 * and keep no state, so the order of the rows decides the order of every result. The top-ten rows
 * share one template and differ in their index into topTenSections.
 */
#include "run/section_table.h"

#include <algorithm>

#include "run/command_tail.h"
#include "sections/birthdays.h"
#include "sections/gender.h"
#include "sections/modem_types.h"
#include "sections/top_ten.h"

namespace talvenmark {

namespace {

// A row holds a plain function pointer, which cannot carry an index, so the index is a template
// argument and each list gets a function of its own.
template <std::size_t list>
void runTopTenList(SectionContext& context) {
  runTopTenSection(context, topTenSections[list]);
}

// The row of a top-ten list: the one procedure of every list, with the
// list's descriptor, ranking the users through the work file.
template <std::size_t list>
constexpr SectionSwitch topTenRow(std::string_view selector, std::string_view usage, std::string_view description) {
  return {selector, usage, description, runTopTenList<list>, true};
}

// Keep the rows in the order of their numbers: switchRange reads only the first and the last, and
// a row added after "/11 " becomes the upper end it names.
constexpr SectionSwitch rows[] = {
    {"/1 ", "For Birthday", "users whose birthday is today, with their age", runBirthdaySection},
    {"/2 ", "for Modem Statistics", "modem speeds, as a bar chart", runModemTypeSection},
    topTenRow<0>("/3 ", "for Top 10 Callers", "top ten callers (logons)"),
    topTenRow<1>("/4 ", "for Top 10 Callers Time Based", "top ten callers by time online"),
    topTenRow<2>("/5 ", "for Top 10 Posters", "top ten posters"),
    topTenRow<3>("/6 ", "for top 10 Emailers", "top ten e-mailers"),
    topTenRow<4>("/7 ", "for top 10 Uploaders Kb", "top ten uploaders, kilobytes"),
    topTenRow<5>("/8 ", "for top 10 Uploaders # files", "top ten uploaders, files"),
    topTenRow<6>("/9 ", "for top 10 Downloaders Kb", "top ten downloaders, kilobytes"),
    topTenRow<7>("/10 ", "for top 10 Downloaders # files", "top ten downloaders, files"),
    {"/11 ", "for Gender Statistics", "male and female users, as a bar chart", runGenderSection, false, true},
};

}  // namespace

// Set at compile time, so initialisers of static objects in other sources can already read it.
constinit const std::span<const SectionSwitch> sectionTable = rows;

std::string switchRange() {
  return std::string(sectionTable.front().typed()) + " to " + std::string(sectionTable.back().typed());
}

bool selectsAnySection(const CommandTail& tail) {
  return std::any_of(sectionTable.begin(), sectionTable.end(),
                     [&tail](const SectionSwitch& section) { return tail.selects(section.selector); });
}

// Rows "/3 " to "/10 " carry the flag: "/1 /11 " gives false, "/1 /5 " true.
bool ranksUsers(const CommandTail& tail) {
  return std::any_of(sectionTable.begin(), sectionTable.end(), [&tail](const SectionSwitch& section) {
    return section.ranksUsers && tail.selects(section.selector);
  });
}

CommandTail tailOfEverySection() {
  std::string selectors;
  for (const SectionSwitch& section : sectionTable) selectors += section.selector;
  return CommandTail(selectors);
}

// Walks the table and not the tail, so order and repeats are evened out: "/4 /1 /4 " gives "/1 /4
// ".
std::string selectedSwitches(const CommandTail& tail) {
  std::string switches;
  for (const SectionSwitch& section : sectionTable) {
    if (tail.selects(section.selector)) switches += section.selector;
  }
  return switches;
}

}  // namespace talvenmark
