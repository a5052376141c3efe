#include "run/section_table.h"

#include "sections/birthdays.h"
#include "sections/gender.h"
#include "sections/modem_types.h"

namespace talvenmark {

const std::array<SectionSwitch, 11> sectionTable = {{
    {"/1 ", runBirthdaySection},
    {"/2 ", runModemTypeSection},
    {"/3 ", nullptr},   // top ten: logons
    {"/4 ", nullptr},   // top ten: minutes online
    {"/5 ", nullptr},   // top ten: posts
    {"/6 ", nullptr},   // top ten: e-mails
    {"/7 ", nullptr},   // top ten: upload kilobytes
    {"/8 ", nullptr},   // top ten: upload files
    {"/9 ", nullptr},   // top ten: download kilobytes
    {"/10 ", nullptr},  // top ten: download files
    {"/11 ", runGenderSection},
}};

}  // namespace talvenmark
