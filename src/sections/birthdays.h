#pragma once

namespace talvenmark {

struct SectionContext;

// Birthdays today: every user whose birth month and day are today's, with
// the age they turn, in the order of the user base; or a notice that nobody
// has a birthday today.
void runBirthdaySection(SectionContext& context);

}  // namespace talvenmark
