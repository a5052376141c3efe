#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "bulletin/template_print.h"
#include "userbase/user_record.h"

namespace talvenmark {

struct SectionContext;

// One of the top-ten lists: where its count stands in the user record
// and how its part of the bulletins reads.
struct TopTenSection {
  int consoleColour;  // on black
  std::string_view progressMessage;
  UserField countField;
  std::string_view ansiTitle;  // after the list's colour sequence
  std::string_view plainTitle;
  std::string_view verbPhrase;
  std::string_view unit;
  bool extraBlankLine;
  std::string_view rankingLayout;  // the template of its work file lines
};

// The lists in the order they run, each selected by its row of the section
// table. The titles are the host's own, with their
// own indents in each bulletin and its spelling "DownLoaders" in the ANSI one.
inline constexpr std::array<TopTenSection, 8> topTenSections = {{
    {12, " Getting User Data for Top Logons....", logonsField, "                         Current Top 10 Callers",
     "                         Current Top 10 Callers", " Has Logged On ", " Times", true, rankingLineTemplate},
    {1, " Getting User Data for Top Users Time Used Online...", minutesField,
     "                 Current Top 10 Callers By Time Used", "                   Current Top 10 Callers By Time Used",
     " Has Used ", " Minutes", false, rankingLineTemplate},
    {10, " Getting Data for Top Users With Posts...", postsField, "                       Current Top 10 Posters",
     "                         Current Top 10 Posters", " Has Posted ", " Messages", false, rankingLineTemplate},
    {8, " Getting User Data for Top Emailers...", emailsField, "                     Current Top 10 Emailers",
     "                         Current Top 10 Emailers", " Has Emailed ", " Messages", false, rankingLineTemplate},
    {11, " Getting User Data for Top KiloByte Uploaders...", uploadKilobytesField,
     "                  Current Top 10 Uploaders By KiloBytes",
     "                  Current Top 10 Uploaders By KiloBytes", " Has Uploaded ", " Kbytes", false,
     rankingLineTemplate},
    {14, " Getting User Data for Top Uploaders File Numbers...", uploadFilesField,
     "                  Current Top 10 Uploaders By # of Files",
     "                  Current Top 10 Uploaders By # of Files", " Has Uploaded ", " Files", false,
     uploadedFilesTemplate},
    {9, " Getting User Data for Top Downloaders Kilobytes...", downloadKilobytesField,
     "                 Current Top 10 DownLoaders By KiloBytes",
     "                   Current Top 10 Downloaders By KiloBytes", " Has Downloaded ", " Kbytes", false,
     rankingLineTemplate},
    {4, " Getting User Data for Top Downloader Number Files...", downloadFilesField,
     "                Current Top 10 Downloaders By # of Files",
     "                   Current Top 10 Downloaders By # of Files", " Has Downloaded ", " Files", false,
     rankingLineTemplate},
}};

// Writes one list into both bulletins: ranks the users by the section's count
// through the work file, then the title, the ten places and the trailer.
void runTopTenSection(SectionContext& context, const TopTenSection& section);

}  // namespace talvenmark
