/*
 * Builds the help as one string from fixed paragraphs and two walks over the section table, the
 * first for the example command line and the second for the list of switches. Both walks use
 * typed(), so a new row of the table appears in both places. The last line ends with what
 * manualReference() gives.
 */
#include "run/help_text.h"

#include "base/system/process.h"
#include "run/section_table.h"

namespace talvenmark {

std::string helpText() {
  std::string every;
  // Each switch brings its own leading blank, so the list can follow the program name directly: /1
  // and /4 give " /1 /4".
  for (const SectionSwitch& section : sectionTable) every += ' ' + std::string(section.typed());

  std::string text =
      "Usage: talvenmark-stats SWITCH...\n"
      "       talvenmark-stats --check [SWITCH...]\n"
      "       talvenmark-stats --help | --version\n"
      "Makes the statistics bulletins of a BBS from the host's user base, one with\n"
      "ANSI colours and one in plain text, run in the directory of quendril.key.\n"
      "\n"
      "Example, every section:\n"
      "  talvenmark-stats" +
      every +
      "\n"
      "\n"
      "Switches, each an argument of its own; the sections come out in this order:\n";
  for (const SectionSwitch& section : sectionTable) {
    std::string name(section.typed());
    // Pads the switch so that the descriptions line up: "/1" gets four blanks. A switch may have
    // at most six characters, since resize would cut a longer one.
    name.resize(6, ' ');
    text += "  " + name + std::string(section.description) + '\n';
  }
  // Fixed text: a change to the options, the files or the exit status must be made here by hand,
  // each line kept under 80 characters.
  text += std::string(
              "\n"
              "Options, wherever they stand; a command line with one writes no file:\n"
              "  --check      tells what a run of the switches given (of every section where\n"
              "               none is) would read and write, and writes nothing\n"
              "  -h, --help   this help (also -? and /?)\n"
              "  --version    the version, the copyright and the licence\n"
              "\n"
              "Files:\n"
              "  quendril.key        in the current directory: line 5 names the directory\n"
              "                      of USER.DAT, line 6 the bulletins without extension\n"
              "  <line 5>/USER.DAT   the host's user base, only read\n"
              "  <line 6>.ANS, .ASC  the bulletins, replaced together after a good run\n"
              "  scores.fmt          the top-ten lists' work file, in the current directory\n"
              "\n"
              "Exit status: 0 where the bulletins were written, or --check found that the run\n"
              "would write them, or this help or the version was shown; 1 where the run\n"
              "failed and left the bulletins as they were, or --check found that it would.\n"
              "\n"
              "The whole manual: ") +
          std::string(manualReference()) + '\n';
  return text;
}

}  // namespace talvenmark
