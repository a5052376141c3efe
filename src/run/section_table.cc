/*
 * Lists the sections with selector, usage text and procedure, in the order in which runSections
 * goes through them. The top ten lists share one procedure and take their selectors from
 * topTenSections.
 */
#include "run/section_table.h"

#include "sections/birthdays.h"
#include "sections/gender.h"
#include "sections/modem_types.h"
#include "sections/top_ten.h"

namespace talvenmark {

namespace {

// The table holds plain function pointers that receive only the context, so the index of the list
// is fixed as a template argument, giving one function per list.
template <std::size_t list>
void runTopTenList(SectionContext& context) {
  runTopTenSection(context, topTenSections[list]);
}

// In a top ten row the index of the selector and the template argument must agree, or a switch
// would run another list.
constexpr SectionSwitch rows[] = {
    {"/1 ", "For Birthday", runBirthdaySection},
    {"/2 ", "for Modem Statistics", runModemTypeSection},
    {topTenSections[0].selector, "for Top 10 Callers", runTopTenList<0>},
    {topTenSections[1].selector, "for Top 10 Callers Time Based", runTopTenList<1>},
    {topTenSections[2].selector, "for Top 10 Posters", runTopTenList<2>},
    {topTenSections[3].selector, "for top 10 Emailers", runTopTenList<3>},
    {topTenSections[4].selector, "for top 10 Uploaders Kb", runTopTenList<4>},
    {topTenSections[5].selector, "for top 10 Uploaders # files", runTopTenList<5>},
    {topTenSections[6].selector, "for top 10 Downloaders Kb", runTopTenList<6>},
    {topTenSections[7].selector, "for top 10 Downloaders # files", runTopTenList<7>},
    {"/11 ", "for Gender Statistics", runGenderSection, true},
};

}  // namespace

// constinit makes the compiler insist on constant initialization, so the table is ready before any
// code runs.
constinit const std::span<const SectionSwitch> sectionTable = rows;

}  // namespace talvenmark
