// Runs the real program in a real terminal, a tmux pane of 80 by 25 or of a
// size too small for the screen, and reads back what the operator would see,
// row by row, at the program's exit and after the shell has written below it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/system/date.h"
#include "run/help_text.h"
#include "support/board.h"
#include "support/hostile_user_base.h"
#include "support/program_run.h"
#include "support/screens.h"
#include "support/sections.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::TempDir;
using support::writeFile;

// The terminal's size in characters.
struct PaneSize {
  int columns;
  int rows;
};
constexpr PaneSize pcScreen{80, 25};

// Rows 1 to the last as the terminal shows them, blanks at the end of a row
// dropped.
using Screen = std::vector<std::string>;

// A tool's run to its end; -1 as the status when it cannot even be started.
support::ProgramRun runTool(const std::vector<std::string>& command) {
  try {
    return support::RunningProgram(fs::current_path(), command).wait();
  } catch (const std::runtime_error&) {
    return {};
  }
}

std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The shell script of the pane: the program, then its exit status, and once
// the test has looked at the screen, enough shell output to scroll it all.
// The status goes without its line end until then: after a failure it stands
// in row 25, where a line end would already scroll the screen.
std::string paneScript(const fs::path& directory, const std::vector<std::string>& command, const std::string& socket) {
  // The pane's own TERM is tmux's; the program is to see a common terminal.
  std::string script = "export TERM=xterm-256color; unset NO_COLOR; cd " + shellQuoted(directory.string());
  script += " || exit;";
  for (const std::string& word : command) script += " " + shellQuoted(word);
  script += "; printf 'exit %s' $?; tmux -S " + shellQuoted(socket) + " wait-for screen-seen";
  return script + "; echo; seq 1 40; exec sleep 60";
}

// A pane of a tmux server of our own, on a socket in a temporary directory,
// so the test never meets anyone's tmux. The server goes with the object,
// also when a check fails, and takes the sleeping shell with it.
class TerminalPane {
 public:
  TerminalPane(const fs::path& directory, const std::vector<std::string>& command, PaneSize size) {
    support::ProgramRun started =
        tmux({"new-session", "-d", "-x", std::to_string(size.columns), "-y", std::to_string(size.rows), "sh", "-c",
              paneScript(directory, command, socket())});
    if (started.status != 0) throw std::runtime_error("tmux cannot start a session");
  }
  ~TerminalPane() { tmux({"kill-server"}); }
  TerminalPane(const TerminalPane&) = delete;
  TerminalPane& operator=(const TerminalPane&) = delete;

  // With `attributes`, every colour or blink that differs from the
  // terminal's defaults shows as an SGR sequence before its text.
  Screen capture(bool attributes = false) const {
    std::vector<std::string> arguments = {"capture-pane", "-p"};
    if (attributes) arguments.push_back("-e");
    support::ProgramRun captured = tmux(arguments);
    Screen screen;
    std::string_view out = captured.out;
    for (size_t end; (end = out.find('\n')) != std::string_view::npos; out.remove_prefix(end + 1)) {
      screen.emplace_back(out.substr(0, end));
    }
    return screen;
  }

  // Polls the screen until one of its rows passes `marker`, as the program
  // starts late on a loaded machine; a failure if the deadline passes first.
  Screen waitForRow(const std::function<bool(const std::string&)>& marker, const std::string& what) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      Screen screen = capture();
      for (const std::string& row : screen) {
        if (marker(row)) return screen;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "no " << what << " on the screen";
        return screen;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void letTheShellGoOn() const { tmux({"wait-for", "-S", "screen-seen"}); }

 private:
  std::string socket() const { return dir_.file("socket"); }
  support::ProgramRun tmux(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"tmux", "-f", "/dev/null", "-S", socket()});
    return runTool(arguments);
  }

  TempDir dir_;
};

// The screen with each block of lines placed from its row on and every other
// row blank.
Screen screenWith(const std::vector<std::pair<int, std::vector<std::string>>>& blocks, int rows = pcScreen.rows) {
  Screen screen(rows);
  for (const auto& [top, lines] : blocks) {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      line.erase(line.find_last_not_of(' ') + 1);
      screen.at(top - 1 + i) = line;
    }
  }
  return screen;
}

// Row numbers in front, so a difference names its row.
std::string numbered(const Screen& screen) {
  std::string text;
  for (size_t row = 0; row < screen.size(); ++row) text += std::to_string(row + 1) + "|" + screen[row] + "\n";
  return text;
}

const std::string dashes(80, '-');
const std::vector<std::string> frameTop = [] {
  std::vector<std::string> rows = support::titleBannerLines;
  rows.push_back(dashes);
  return rows;
}();
// Rows 22 and 23 are blank bands.
const std::vector<std::string> frameBottom = {dashes, "", ""};

// The framed screen with `window` from row 5 and `belowFrame` from row 24.
Screen framedScreen(const std::vector<std::string>& window, const std::vector<std::string>& belowFrame) {
  return screenWith({{1, frameTop}, {5, window}, {21, frameBottom}, {24, belowFrame}});
}

// The terminal shows no blanks at the end of a row.
std::vector<std::string> shown(std::vector<std::string> lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

const std::vector<std::string> trapScreen = shown(support::failureScreenLines);
const std::vector<std::string> usageScreen = shown(support::usageScreenLines);
// The row below the usage screen, where the prompt follows it.
const int belowUsageScreen = static_cast<int>(usageScreen.size()) + 1;

// The help's last lines, as many as `rows` hold: a terminal shows it as any
// text, scrolled to its end.
std::vector<std::string> endOfHelp(int rows) {
  std::vector<std::string> lines;
  const std::string text = helpText();
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
    lines.push_back(text.substr(at, text.find('\n', at) - at));
  lines = shown(lines);
  return std::vector<std::string>(lines.end() - rows, lines.end());
}

// Below the frame after a good run on the tests' boards.
const std::string& bulletinsWritten = support::bulletinsWritten;

// A board whose user base is `userBase`.
void makeBoard(const TempDir& board, const std::string& userBase) {
  support::makeBoard(board.path());
  writeFile(board.file("data/USER.DAT"), userBase);
}

// Runs `command` in the board's directory in a fresh pane and checks the
// screen at its exit, then that the terminal was handed back whole: the
// shell's lines scroll every row, frame included (a scrolling region left
// behind would keep rows 1 to 4 and 21 to 25 still), in the terminal's own
// colours.
// With `withoutAttributes`, the screen at exit must hold no colour or blink
// either, as the plain console sends none.
void expectTerminalRun(const TempDir& board, const std::vector<std::string>& command, const Screen& atExit,
                       const std::string& what, PaneSize size = pcScreen, bool withoutAttributes = false) {
  SCOPED_TRACE(what);
  TerminalPane pane(board.path(), command, size);
  // Markers at the start of a row only: a broken screen leaves older text
  // behind them.
  Screen shown = pane.waitForRow([](const std::string& row) { return row.starts_with("exit "); }, "exit status");
  EXPECT_EQ(numbered(shown), numbered(atExit));
  if (withoutAttributes) {
    EXPECT_EQ(numbered(pane.capture(true)), numbered(atExit));
  }

  pane.letTheShellGoOn();
  pane.waitForRow([](const std::string& row) { return row.starts_with("40"); }, "end of the shell's output");
  // The last line end leaves the cursor in an empty last row.
  std::vector<std::string> lastShellLines;
  for (int line = 40 - (size.rows - 2); line <= 40; ++line) lastShellLines.push_back(std::to_string(line));
  EXPECT_EQ(numbered(pane.capture(true)), numbered(screenWith({{1, lastShellLines}}, size.rows)));
}

class TerminalScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (runTool({"tmux", "-V"}).status != 0) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalScreen, RunsDrawTheirScreenAndGiveTheTerminalBack) {
  const std::string wholeRecord = support::oneRecordUserBase();
  std::vector<std::string> failedBirthdays = {" Getting Users That Have Birthdays Today...."};
  failedBirthdays.insert(failedBirthdays.end(), trapScreen.begin(), trapScreen.end());

  struct Case {
    std::string what;
    std::string userBase;
    std::vector<std::string> arguments;
    Screen atExit;
  } cases[] = {
      {"user base of no record: the trap below the section's line, the reason below the frame",
       "",
       {"/1"},
       framedScreen(failedBirthdays,
                    {"talvenmark-stats: cannot read data/USER.DAT: no user record (the file is empty)", "exit 1"})},
      {"good run: the window cleared at the end, the frame kept, the bulletins named below it",
       wholeRecord,
       {"/1"},
       framedScreen({}, {bulletinsWritten, "exit 0"})},
      {"names and counts full of escape sequences and host codes: nothing of them reaches the screen",
       support::hostileUserBase(Date::today()), support::everySwitch(), framedScreen({}, {bulletinsWritten, "exit 0"})},
      {"no arguments: the usage screen from row 1, unframed",
       "",
       {},
       screenWith({{1, usageScreen}, {belowUsageScreen, {"exit 0"}}})},
      {"help: plain lines, as any text", "", {"/?"}, screenWith({{1, endOfHelp(24)}, {25, {"exit 0"}}})},
  };
  for (const auto& c : cases) {
    TempDir board;
    makeBoard(board, c.userBase);
    expectTerminalRun(board, support::programCommand(c.arguments), c.atExit, c.what);
  }
}

TEST_F(TerminalScreen, BulletinPathFromTheConfigurationShowsNoControlCharacter) {
  // The bulletins are made under these names; below the frame an ESC shows
  // as its escape, and byte 155, a terminal's one-byte CSI, as its glyph.
  const std::string wholeRecord = support::oneRecordUserBase();
  TempDir board;
  makeBoard(board, wholeRecord);
  writeFile(board.file("quendril.key"),
            "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/S\x1b[2J\x9b"
            "1mT\r\n");
  const std::string shownBase =
      "S\\x1b[2J\xC2\xA2"
      "1mT";
  expectTerminalRun(
      board, {TALVENMARK_BINARY, "/1"},
      framedScreen({}, {"talvenmark-stats: wrote text/" + shownBase + ".ANS and " + shownBase + ".ASC", "exit 0"}),
      "control bytes in the bulletin base");
  EXPECT_EQ(support::fileNamesIn(board.file("text")), (std::vector<std::string>{".S\x1b[2J\x9b"
                                                                                "1mT.lock",
                                                                                "S\x1b[2J\x9b"
                                                                                "1mT.ANS",
                                                                                "S\x1b[2J\x9b"
                                                                                "1mT.ASC"}));
}

TEST_F(TerminalScreen, ALongBulletinPathBelowTheFrameFitsItsRow) {
  const std::string directory = "text/" + std::string(60, 'd');
  const std::string line = "talvenmark-stats: wrote " + directory + "/STATS.ANS and STATS.ASC";
  struct Case {
    std::string what;
    PaneSize size;
    std::string belowFrame;
  } cases[] = {
      {"cut in the middle on the PC's width", pcScreen, line.substr(0, 38) + "..." + line.substr(line.size() - 39)},
      {"whole on a wider terminal", {120, 30}, line},
  };
  for (const auto& c : cases) {
    TempDir board;
    makeBoard(board, support::oneRecordUserBase());
    fs::create_directory(board.file(directory));
    writeFile(board.file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\n" + directory + "/STATS\r\n");
    expectTerminalRun(board, {TALVENMARK_BINARY, "/1"},
                      screenWith({{1, frameTop}, {21, frameBottom}, {24, {c.belowFrame, "exit 0"}}}, c.size.rows),
                      c.what, c.size);
  }
}

TEST_F(TerminalScreen, SmallTerminalsGetThePlainLines) {
  const std::string wholeRecord = support::oneRecordUserBase();
  const std::vector<std::string> birthdayLines = {" Getting Users That Have Birthdays Today....",
                                                  " Making Ansi and Ascii Bulletin...."};
  struct Case {
    std::string what;
    PaneSize size;
    std::string userBase;
    std::vector<std::string> arguments;
    std::vector<std::string> lines;  // from row 1, the exit status last
  } cases[] = {
      {"one column short: the progress lines from row 1 and nothing below them",
       {79, 25},
       wholeRecord,
       {"/1"},
       {birthdayLines[0], birthdayLines[1], bulletinsWritten, "exit 0"}},
      {"one row short",
       {80, 24},
       wholeRecord,
       {"/1"},
       {birthdayLines[0], birthdayLines[1], bulletinsWritten, "exit 0"}},
      {"far too small",
       {60, 20},
       wholeRecord,
       {"/1"},
       {birthdayLines[0], birthdayLines[1], bulletinsWritten, "exit 0"}},
      {"a failure: the section's line, the trap's lines and the reason",
       {80, 24},
       "",
       {"/1"},
       [&] {
         std::vector<std::string> lines = {birthdayLines[0]};
         lines.insert(lines.end(), trapScreen.begin(), trapScreen.end());
         lines.push_back("talvenmark-stats: cannot read data/USER.DAT: no user record (the file is empty)");
         lines.push_back("exit 1");
         return lines;
       }()},
      {"help",
       {79, 24},
       "",
       {"-h"},
       [&] {
         std::vector<std::string> lines = endOfHelp(23);
         lines.push_back("exit 0");
         return lines;
       }()},
  };
  for (const auto& c : cases) {
    TempDir board;
    makeBoard(board, c.userBase);
    expectTerminalRun(board, support::programCommand(c.arguments), screenWith({{1, c.lines}}, c.size.rows), c.what,
                      c.size, true);
  }
}

TEST_F(TerminalScreen, ProgressLinesScrollWithinTheWindowOnly) {
  // The line written in row 20 scrolls the window, so its last row stays
  // free for the next line.
  std::vector<std::string> lastLines;
  for (int line = 16; line <= 30; ++line) lastLines.push_back(" progress line " + std::to_string(line));
  TempDir board;
  expectTerminalRun(board, {TALVENMARK_TERMINAL_DRIVER, "30"}, framedScreen(lastLines, {"exit 0"}),
                    "30 lines in a window of 16 rows");
}

}  // namespace
}  // namespace talvenmark
