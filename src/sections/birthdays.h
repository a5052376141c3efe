#pragma once

namespace talvenmark {

struct RunContext;

// Birthdays today: every user whose birth month and day are today's, with
// the age they turn, in the order of the user base; or a notice that nobody
// has a birthday today.
void runBirthdaySection(RunContext& context);

}  // namespace talvenmark
