// A user base whose names and counts were typed to attack: escape sequences,
// the host's Ctrl-A codes, BEL, backspace, a lone LF, DEL. None of them may
// reach a caller through the bulletins, the host through scores.fmt or the
// operator through the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/system/date.h"
#include "console/code_page_437.h"
#include "support/board.h"
#include "support/bulletin_bytes.h"
#include "support/hostile_user_base.h"
#include "support/program_run.h"
#include "support/sections.h"
#include "support/temp_dir.h"
#include "userbase/user_record.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::readFile;
using support::writeFile;

// Each line of what the program wrote for the console holds no control
// character.
void expectNoControlInLines(std::string_view transcript) {
  for (std::size_t end; (end = transcript.find('\n')) != std::string_view::npos; transcript.remove_prefix(end + 1)) {
    EXPECT_EQ(support::strayControlInText(transcript.substr(0, end)), "") << transcript.substr(0, end);
  }
}

TEST(HostileInput, NoControlCharacterOfTheUserBaseSurvives) {
  support::Board board;
  writeFile(board.file("data/USER.DAT"), support::hostileUserBase(Date::today()));

  support::ProgramRun run = support::runProgram(board.path(), support::everySwitch());
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string ansi = readFile(board.file("text/STATS.ANS"));
  const std::string plain = readFile(board.file("text/STATS.ASC"));
  EXPECT_EQ(support::strayControlInBulletin(ansi, /*ansi=*/true), "");
  EXPECT_EQ(support::strayControlInBulletin(plain, /*ansi=*/false), "");
  EXPECT_EQ(support::strayControlInBulletin(readFile(board.file("scores.fmt")), /*ansi=*/false), "");
  expectNoControlInLines(run.out);
  // The console shows a control byte as its code page 437 glyph; none of
  // those may turn up either, since the names were blanked before.
  for (int code = 1; code < 32; ++code) {
    std::string glyph = codePage437ToUtf8(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(run.out.find(glyph), std::string::npos) << "the glyph of byte " << code;
  }
  EXPECT_EQ(run.out.find(codePage437ToUtf8("\x7F")), std::string::npos) << "the glyph of byte 127";
  // The names are listed, with blanks where their controls were.
  for (const std::string& name : support::hostileNames) {
    EXPECT_NE(plain.find(blankControls(name)), std::string::npos) << blankControls(name);
  }
}

TEST(HostileInput, TheCheckShowsNoControlCharacterOfTheKeyFileOrTheUserBase) {
  // Lines 5 and 6 name a directory and bulletins with an ESC and byte 155,
  // a terminal's one-byte CSI, in them, beside a user base full of such
  // names: the check shows the ESC as its escape, byte 155 as its glyph.
  support::Board board;
  const std::string data = "d\x1b[2Ja";
  fs::create_directory(board.file(data));
  writeFile(board.file(data + "/USER.DAT"), support::hostileUserBase(Date::today()));
  writeFile(board.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\n" + data +
                                            "\r\ntext/S\x1b[2J\x9b"
                                            "1mT\r\n");
  const support::ProgramRun check = board.run({"--check"});
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_NE(check.out.find("\nline 5, the user base's directory: \"d\\x1b[2Ja\"\n"
                           "line 6, the bulletins' base: \"text/S\\x1b[2J\xC2\xA2"
                           "1mT\"\n"),
            std::string::npos)
      << check.out;
  expectNoControlInLines(check.out);
}

TEST(HostileInput, AUserBaseOfNothingButLineEndsOrNulsStaysInLittleMemory) {
  // Every byte a stop of the line reader: the memory it takes to mark them,
  // and where helpers take records ahead, their results, must not grow with
  // their number. A base of empty records is a good run (the charts are left
  // out: their counts would all be 0); NULs are one empty line, and so a
  // record cut short. The helpers read ahead however busy the rest of the
  // suite keeps the machine.
  struct Case {
    std::string what;
    char byte;
    std::size_t size;
    int status;
  } cases[] = {
      {"all CR", '\r', 14 * 3'000'000, 0},
      {"all NUL", '\0', 40'000'000, 1},
  };
  const bool helpers = std::thread::hardware_concurrency() > 1;
  for (const Case& c : cases) {
    support::Board board;
    writeFile(board.file("data/USER.DAT"), std::string(c.size, c.byte));
    long helperReads = 0;
    support::ProgramRun run =
        board.runWithHelpers({"/1", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"}, helperReads);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizers' own memory says nothing of the program's
    EXPECT_LT(run.peakResidentKilobytes, 8 * 1024) << c.what;
#endif
    // A block of 256 KiB a section, at the least, read by helpers.
    if (helpers) {
      EXPECT_GE(helperReads, 9) << c.what << ": the helpers read next to nothing";
    }
  }
}

}  // namespace
}  // namespace talvenmark
