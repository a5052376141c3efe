#include "run/section_table.h"

#include "sections/birthdays.h"
#include "sections/gender.h"
#include "sections/modem_types.h"
#include "sections/top_ten.h"

namespace talvenmark {

namespace {

template <std::size_t list>
void runTopTenList(SectionContext& context) {
  runTopTenSection(context, topTenSections[list]);
}

}  // namespace

const std::array<SectionSwitch, 11> sectionTable = {{
    {"/1 ", runBirthdaySection},
    {"/2 ", runModemTypeSection},
    {topTenSections[0].selector, runTopTenList<0>},
    {topTenSections[1].selector, runTopTenList<1>},
    {topTenSections[2].selector, runTopTenList<2>},
    {topTenSections[3].selector, runTopTenList<3>},
    {topTenSections[4].selector, runTopTenList<4>},
    {topTenSections[5].selector, runTopTenList<5>},
    {topTenSections[6].selector, runTopTenList<6>},
    {topTenSections[7].selector, runTopTenList<7>},
    {"/11 ", runGenderSection},
}};

}  // namespace talvenmark
