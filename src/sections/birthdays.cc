#include "sections/birthdays.h"

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"
#include "bulletin/number_text.h"
#include "bulletin/number_value.h"
#include "bulletin/section_trailer.h"
#include "bulletin/single_precision.h"
#include "console/console.h"
#include "sections/section_context.h"
#include "userbase/record_walk.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace {

constexpr int consoleColour = 13;
const std::string rule(77, '=');
const std::string indent(19, ' ');

// The host keeps two digits of the birth year. A year above this year's two
// digits is taken from the previous century, so nobody is born in the future
// and every age is 0 to 99.
std::string birthYearText(std::string_view birthDate, std::string_view todayYear) {
  std::string_view twoDigits = birthDate.substr(birthDate.size() < 2 ? 0 : birthDate.size() - 2);
  std::string century(todayYear.substr(0, 2));
  if (numberValue(twoDigits) > numberValue(todayYear.substr(2, 2))) {
    century = std::to_string(static_cast<int>(numberValue(century)) - 1);
  }
  return century + std::string(twoDigits);
}

// Month and day, characters 1-2 and 4-5; the separators are never looked at.
bool sameMonthAndDay(std::string_view birthDate, std::string_view today) {
  return birthDate.size() >= 5 && birthDate.substr(0, 2) == today.substr(0, 2) &&
         birthDate.substr(3, 2) == today.substr(3, 2);
}

// What the bulletins say of a user born on `birthDate`, whose birthday is
// today, this year being `todayYear`.
std::string birthdayLine(const std::string& userName, std::string_view birthDate, std::string_view todayYear) {
  float age = storeSingle(numberValue(todayYear) - numberValue(birthYearText(birthDate, todayYear)));
  return indent + userName + " is " + numberText(age) + " Years Old!";
}

}  // namespace

void runBirthdaySection(SectionContext& context) {
  Console& console = context.console;
  BulletinPair& bulletins = context.bulletins;
  const std::string today = context.today.text();  // MM-DD-YYYY
  const std::string_view todayYear = std::string_view(today).substr(6, 4);

  console.setColours(consoleColour, 0);
  console.writeLine(" Getting Users That Have Birthdays Today....");

  bulletins.writeLine(std::string(ColourTable::title) + "                   Talvenmark Users With BirthDays Today",
                      "                  Talvenmark Users With BirthDays Today");
  bulletins.writeLine(std::string(ColourTable::frame) + rule, rule);
  bulletins.writeLine("", "");

  bool birthdayFound = false;
  walkUserBase<std::vector<std::string>>(
      context.userBase, {userNameField.line, birthDateField.line},
      [&today, todayYear](const RecordLines& record, std::vector<std::string>& birthdayLines) {
        const std::string_view birthDate = record.field(birthDateField);
        if (!sameMonthAndDay(birthDate, today)) return;
        birthdayLines.push_back(birthdayLine(copyUserName(record.line(userNameField.line)), birthDate, todayYear));
      },
      [&](const std::vector<std::string>& birthdayLines) {
        for (const std::string& line : birthdayLines) {
          birthdayFound = true;
          bulletins.writeLine(std::string(ColourTable::value) + line, line);
        }
      });

  if (!birthdayFound) {
    bulletins.writeLine(std::string(ColourTable::title) + "                    No Users have birthdays today",
                        "                  No Users have birthdays today");
  }
  // The first section opens the bulletins; those after it add to them.
  writeSectionTrailer(bulletins, console, {.consoleLine = " Making Ansi and Ascii Bulletin...."});
}

}  // namespace talvenmark
