#include "screenshots/screenshot_job.h"

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "console/screen_layout.h"
#include "e2e/pty_terminal.h"
#include "e2e/start_wait.h"
#include "screenshots/svg_screen.h"

namespace footinch::screenshots {
namespace {

using e2e::Milliseconds;
using e2e::PtyTerminal;
using testing::GoldenCell;
using testing::GoldenScreen;

using layout::kFieldColumn;
using layout::kFieldRow;
using layout::kFieldWidth;
using layout::kTapeColumn;
using layout::kTapeLineWidth;

constexpr int kRows = layout::kScreenRows;
constexpr Milliseconds kWait(5000);
// No output for this long: the program has drawn all it will for the last key.
constexpr Milliseconds kSettled(200);

// The help page's six examples, then the framing of a short wall with a door:
// two plates, three studs, a header, and the door's opening taken off the
// bottom plate. Each is confirmed with Enter.
constexpr std::string_view kJob[] = {"3",        "3-1/4", "4'", "6'3-1/2", "2.125'",
                                     "-6'3-1/2", "8'",    "8'", "7'8-5/8", "7'8-5/8",
                                     "7'8-5/8",  "3'3",   "-3'"};
// The next stud, typed but not yet confirmed, so the display window shows it.
constexpr std::string_view kTyping = "7'8-5/8";

GoldenCell shown(const e2e::Cell& cell) {
  const e2e::ShownColours colours = e2e::shownColours(cell, e2e::ColourDepth::Colours256);
  char32_t glyph = cell.glyph.empty() ? U' ' : cell.codePoint;
  if (glyph < U' ' || glyph == 0x7F) glyph = U' ';
  // A colour left to the terminal's default shows as a console's start-up
  // colours, light grey on black.
  return GoldenCell{glyph, colours.foreground.value_or(7), colours.background.value_or(0)};
}

GoldenScreen capture(const PtyTerminal& t, std::string_view name) {
  return GoldenScreen::capture([&t](int row, int column) { return shown(t.cell(row, column)); },
                               kRows, name);
}

class Session {
 public:
  explicit Session(const std::string& program) : t_(options(program)) {}

  // Waits for `what` to show.
  void await(const std::function<bool()>& condition, std::string_view what) {
    if (!t_.waitUntil(condition, kWait))
      fail("footinch did not show " + std::string(what) + " in time");
  }

  // Waits for the first screen.
  void awaitStart() {
    if (!e2e::waitForStart(t_, kWait)) fail("footinch did not show the main screen at the start");
  }

  bool shows(std::string_view text) const { return t_.find(text).has_value(); }
  bool showsMainScreen() const { return t_.text(1, 41, 1) == "╦" && t_.text(2, 49, 5) == "ENTRY"; }
  bool tapeLineShown(int slot) const {
    return t_.text(layout::tapeRow(slot), kTapeColumn, kTapeLineWidth).find_first_not_of(' ') !=
           std::string::npos;
  }
  bool fieldShows(std::string_view line) const {
    std::string expected(line);
    expected.resize(kFieldWidth, ' ');
    return t_.text(kFieldRow, kFieldColumn, kFieldWidth) == expected;
  }

  void type(std::string_view keys) { t_.type(keys); }
  // The screen once the output has stopped: all drawn that the last key draws.
  GoldenScreen capture(std::string_view name) {
    if (!t_.settle(kSettled)) fail("footinch's output did not settle");
    return screenshots::capture(t_, name);
  }

  void quit() {
    t_.type("q");
    const e2e::ExitStatus status = t_.waitExit(kWait);
    if (status != e2e::ExitStatus::exited(0)) fail("footinch ended with " + status.describe());
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + "; the terminal shows:\n" + t_.dump());
  }

 private:
  static e2e::PtyOptions options(const std::string& program) {
    e2e::PtyOptions options;
    options.argv = {program};
    options.rows = kRows;
    options.columns = layout::kScreenColumns;
    options.term = "xterm-256color";
    options.lang = "C.UTF-8";
    return options;
  }

  PtyTerminal t_;
};

}  // namespace

std::vector<Shot> takeShots(const std::string& program) {
  Session s(program);
  s.awaitStart();

  int slot = 0;
  for (std::string_view line : kJob) {
    s.type(std::string(line) + "\r");
    ++slot;
    s.await([&] { return s.tapeLineShown(slot) && s.fieldShows(""); },
            "the tape line of " + std::string(line));
  }
  s.type(kTyping);
  s.await([&] { return s.fieldShows(kTyping); }, "the next length in the input field");
  std::vector<Shot> shots;
  shots.push_back({kShotFiles[0], "footinch: the main screen with a tape of entries",
                   s.capture(kShotFiles[0])});

  s.type("H");
  s.await([&] { return s.shows("EXAMPLES") && s.shows("Press any key to continue..."); },
          "the help page");
  shots.push_back({kShotFiles[1], "footinch: the help page", s.capture(kShotFiles[1])});
  s.type(" ");
  s.await([&] { return s.showsMainScreen() && s.fieldShows(kTyping); },
          "the main screen after the help page");

  s.type("S");
  s.await([&] { return !s.showsMainScreen() && s.shows("Press any key to continue..."); },
          "the information page");
  shots.push_back({kShotFiles[2], "footinch: the information page", s.capture(kShotFiles[2])});
  s.type(" ");
  s.await([&] { return s.showsMainScreen() && s.fieldShows(kTyping); },
          "the main screen after the information page");

  s.quit();
  return shots;
}

void writeShots(const std::vector<Shot>& shots, const std::filesystem::path& folder) {
  for (const Shot& shot : shots) {
    const std::filesystem::path path = folder / shot.file;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << screenToSvg(shot.screen, shot.title);
    out.close();
    if (!out) throw std::runtime_error(path.string() + ": cannot be written");
  }
}

}  // namespace footinch::screenshots
