#pragma once

namespace talvenmark {

class Console;

// The fixed screens of the console: the frame around the progress window,
// the usage screen of an empty command line, and the failure screen.

// Clears the whole screen, draws rows 1 to 4 and 21 to 23 and makes rows 5
// to 20 the progress window, left in 15 on 7.
void drawConsoleFrame(Console& console);

// Lists every row of the section table, its selector and its usage.
void showUsageScreen(Console& console);

// Printed where the cursor stands, below the last progress line, so the
// operator can see which step failed.
void showFailureScreen(Console& console);

}  // namespace talvenmark
