#pragma once

#include <string>

namespace talvenmark {

// Whether a run could put its pair of bulletins in the place of
// `bulletinBase`'s now, asked of the system without writing anything: a
// Failure, the one the run would end in, where it could not. The run makes
// each bulletin's hidden temporary beside it, the ANSI one first, and at its
// end takes the old pair's place, which a directory does not give up.
void checkBulletinPlace(const std::string& bulletinBase);

}  // namespace talvenmark
