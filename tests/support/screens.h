/*
 * Holds the expected text of the console's fixed screens, one string per row, and a helper that
 * joins such rows into the single string a plain console prints. Blanks at either end of a row are
 * part of the text, so an exact comparison fails if one is lost.
 */
#pragma once

#include <string>
#include <vector>

namespace talvenmark::support {

// The console's fixed screens as the operator reads them, line by line.

// Rows 1 to 3 of the frame, each filling its row.
inline const std::vector<std::string> titleBannerLines = {
    "                    Talvenmark User Statistics  Version 1.0                     ",
    "     Birthdays, modem speeds, top ten lists and genders from the user base      ",
    "   Writes an ANSI and an ASCII bulletin; run it without switches for the list   ",
};

// The empty strings are blank rows and count as lines: two of them stand before the closing
// reminder.
inline const std::vector<std::string> usageScreenLines = {
    " No Bulletin Specification Specified on Command Line. Please Re-Read",
    " The Documentation!",
    "",
    "/1  For Birthday",
    "/2  for Modem Statistics",
    "/3  for Top 10 Callers",
    "/4  for Top 10 Callers Time Based",
    "/5  for Top 10 Posters",
    "/6  for top 10 Emailers",
    "/7  for top 10 Uploaders Kb",
    "/8  for top 10 Uploaders # files",
    "/9  for top 10 Downloaders Kb",
    "/10  for top 10 Downloaders # files",
    "/11  for Gender Statistics",
    "",
    "",
    "BE SURE TO PUT A SPACE AFTER EACH COMMAND LINE PARAMETER",
};

// The row ending in "out of " keeps its last blank, as its sentence runs on in the next row.
inline const std::vector<std::string> failureScreenLines = {
    "An Unrecovable Error has Occured!  Below Could be Some of the Causes:",
    "* Make sure you have the paths Correct in the Quendril.key file",
    "* Your User Base may be corrupted.  Check to see if Anything looks out of ",
    "  Place.",
    "* Re-Read the Documentation to see if you have everything set up correctly",
    "* The line on standard error below names the file and the system's reason",
    "* The bulletins of the last good run were left as they were",
    "* talvenmark-stats exits with status 1, so the event scheduler can tell",
};

// The lines as the plain console prints them, each followed by a newline.
inline std::string printedLines(const std::vector<std::string>& lines) {
  // The last line gets its newline too: {"a", "", "b"} gives "a\n\nb\n", and an empty list gives
  // an empty string.
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace talvenmark::support
