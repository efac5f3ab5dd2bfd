#include "console/painter.h"

// Without this, curses.h defines clear(), erase(), refresh() ... as macros,
// which would rewrite calls of members with those names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/cp437.h"
#include "console/terminfo.h"

namespace footinch {
namespace {

// The terminal's own colour numbers in PC palette order: ANSI puts red where
// the PC has blue.
constexpr std::array<int, 16> kAnsi{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// Indices 16 and up of a 256-colour terminal are the same everywhere, unlike
// 0 to 15, which follow the user's theme: the entries nearest the PC colours.
constexpr std::array<int, 16> kXterm256{16,  19, 34, 37, 124, 127, 130, 248,
                                        240, 63, 83, 87, 203, 207, 227, 231};
// A direct-colour terminal takes the RGB values themselves.
constexpr std::array<int, 16> kRgb{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TerminalSize bounded(TerminalSize window) {
  return {std::min(window.columns, Painter::kLargest.columns),
          std::min(window.rows, Painter::kLargest.rows)};
}

// What an environment variable held: unset, or a value.
using Found = std::optional<std::string>;

Found setInEnvironment(const char* name, int value) {
  const char* before = std::getenv(name);
  Found found = before ? Found(before) : std::nullopt;
  setenv(name, std::to_string(value).c_str(), 1);
  return found;
}

void putBackInEnvironment(const char* name, const Found& found) {
  if (found)
    setenv(name, found->c_str(), 1);
  else
    unsetenv(name);
}

// ncurses takes the window's size from LINES and COLUMNS, where they are
// set, before it asks the terminal: while `start` starts or resumes ncurses,
// they hold the size it is to take ({}: the terminal's own word), and then
// what they held before.
template <typename Start>
void withSizeInEnvironment(TerminalSize size, Start start) {
  if (size == TerminalSize{}) {
    start();
    return;
  }
  const Found lines = setInEnvironment("LINES", size.rows);
  const Found columns = setInEnvironment("COLUMNS", size.columns);
  start();
  putBackInEnvironment("LINES", lines);
  putBackInEnvironment("COLUMNS", columns);
}

}  // namespace

struct Painter::Style {
  wchar_t glyph;
  attr_t attributes;
  int pair;
};

Painter::Painter(const char* term, TerminalSize window) {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  withSizeInEnvironment(bounded(window), [&] { screen_ = newterm(term, stdout, stdin); });
  if (screen_ == nullptr)
    throw std::runtime_error(std::string("ncurses cannot start on TERM=") + term);
  // An update is never cut short because a key arrived: keys are read
  // straight from the terminal, never by ncurses, and footinch only updates
  // when none is waiting anyway.
  typeahead(-1);
  nonl();                 // ncurses' own flag, for its drawing: a line feed moves only down
  leaveok(stdscr, TRUE);  // the cursor may stay wherever drawing left it
  curs_set(0);            // as it is never shown
  chooseColours();
}

void Painter::end() {
  if (!left()) {
    // A terminal without an alternate screen (the Linux console) keeps what
    // was drawn last: it is blanked in the terminal's own colours.
    const bool alternateScreen = hasAlternateScreen();
    if (!alternateScreen) blank();
    leave();
    // ncurses leaves the cursor on the last row; on the blank screen the
    // shell's prompt belongs at the top.
    if (!alternateScreen) moveCursorHome();
  }
  delscreen(screen_);
  screen_ = nullptr;
}

void Painter::leave() {
  curs_set(1);
  endwin();  // leaves the alternate screen and restores the modes ncurses found
}

void Painter::resume(TerminalSize window) {
  // ncurses takes the terminal again at its next update: its modes, the
  // alternate screen, and the window's size as it asks for it afresh.
  withSizeInEnvironment(bounded(window), [] { doupdate(); });
  curs_set(0);
  resize(window);
}

bool Painter::left() const { return isendwin(); }

void Painter::resumeInTheseModes() { def_prog_mode(); }

TerminalSize Painter::size() const { return {COLS, LINES}; }

void Painter::resize(TerminalSize window) {
  const TerminalSize size = bounded(window);
  if (size != this->size() && resizeterm(size.rows, size.columns) != OK)
    throw std::runtime_error("ncurses cannot take a window of " + std::to_string(size.columns) +
                             "x" + std::to_string(size.rows));
  werase(stdscr);
  repaint();
}

void Painter::repaint() {
  clearok(curscr, TRUE);
  showWhole_ = true;
  shownLines_.reset();
}

void Painter::blank() {
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  wbkgdset(stdscr, ' ');
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
}

// ---------------------------------------------------------------------------
// Colours and glyphs

void Painter::chooseColours() {
  // NO_COLOR set and not empty asks for no colour at all: drawn as on a
  // terminal that has none.
  if (const char* noColour = std::getenv("NO_COLOR"); noColour != nullptr && *noColour != '\0')
    return;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 0x1000000 && COLOR_PAIRS > 128)
    depth_ = ColourDepth::Direct;
  else if (COLORS >= 256 && COLOR_PAIRS > 128)
    depth_ = ColourDepth::Indexed256;
  else if (COLORS >= 16 && COLOR_PAIRS > 128)
    depth_ = ColourDepth::Ansi16;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64)
    depth_ = ColourDepth::Ansi8;
  else
    return;

  const auto colour = [this](int pc) {
    switch (depth_) {
      case ColourDepth::Direct:
        return kRgb[static_cast<std::size_t>(pc)];
      case ColourDepth::Indexed256:
        return kXterm256[static_cast<std::size_t>(pc)];
      default:
        return kAnsi[static_cast<std::size_t>(pc)];
    }
  };
  // One pair for each foreground on each of the 8 backgrounds that show.
  // Pair 0 stays the terminal's own colours, for the cells around the grid.
  const int foregrounds = depth_ == ColourDepth::Ansi8 ? 8 : 16;
  use_default_colors();
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      if (const int pair = pairOf(fg, bg); pair != 0)
        init_extended_pair(pair, colour(fg), colour(bg));
  // Where every colour can be a background, a full block is a blank in the
  // block's colour: the same cell to the eye, with no seam between rows in
  // fonts whose block falls short of the cell, and no stand-in glyph where
  // the locale is not UTF-8.
  if (depth_ != ColourDepth::Ansi8 && COLOR_PAIRS > blankPairOf(15)) {
    blocksAsBackground_ = true;
    for (int pc = 0; pc < 16; ++pc) init_extended_pair(blankPairOf(pc), colour(pc), colour(pc));
  }
}

int Painter::blankPairOf(int colour) { return 1 + 16 * 8 + colour; }

int Painter::pairOf(int foreground, int background) const {
  // With 8 colours there are exactly 64 pairs, pair 0 included, so 8 x 8
  // takes them all and black on black gets pair 0, the terminal's own
  // colours: styleOf() draws anything black on black as a blank in 7 on 0.
  if (depth_ == ColourDepth::Ansi8) return (foreground & 7) * 8 + background;
  return 1 + foreground * 8 + background;
}

Painter::Style Painter::styleOf(const Cell& cell) const {
  if (cell.code == kFullBlock && blocksAsBackground_)
    return Style{L' ', A_NORMAL, blankPairOf(cell.foreground)};
  int foreground = cell.foreground;
  const int bg = cell.background & 7;  // a background 8 to 15 shows as the number minus 8
  Style style{glyph(cell.code), A_NORMAL, 0};
  switch (depth_) {
    case ColourDepth::Direct:
    case ColourDepth::Indexed256:
    case ColourDepth::Ansi16:
      style.pair = pairOf(foreground, bg);
      break;
    case ColourDepth::Ansi8:
      // Eight colours: a bright foreground is the dark one in bold.
      if (foreground >= 8) style.attributes |= A_BOLD;
      // Whatever is drawn black on black looks like a blank on black (dark
      // grey on black too: footinch draws none, and it has no pair left).
      if ((foreground & 7) == 0 && bg == 0) {
        foreground = 7;
        style.glyph = L' ';
      }
      style.pair = pairOf(foreground, bg);
      break;
    case ColourDepth::None:
      if (foreground >= 8) style.attributes |= A_BOLD;
      if (bg == 7) style.attributes |= A_REVERSE;  // dark on light grey
      break;
  }
  return style;
}

wchar_t Painter::glyph(std::uint8_t code) const {
  // Outside a UTF-8 locale the terminal may take bytes above 127 as anything:
  // one plain ASCII stand-in a cell keeps every row in place.
  if (utf8_) return static_cast<wchar_t>(unicodeOf(code));
  return static_cast<wchar_t>(static_cast<unsigned char>(asciiStandIn(code)));
}

// ---------------------------------------------------------------------------
// The picture

void Painter::showScreen(ScreenBuffer& screen) {
  if (shownLines_) {
    werase(stdscr);
    shownLines_.reset();
    showWhole_ = true;
  }
  std::vector<CellRun> runs;
  if (showWhole_)
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
      runs.push_back({row, 1, ScreenBuffer::kColumns});
  else
    runs = screen.changes();
  if (runs.empty()) return;
  std::array<cchar_t, ScreenBuffer::kColumns> cells{};
  for (const CellRun& run : runs) {
    std::size_t count = 0;
    for (int column = run.firstColumn; column <= run.lastColumn; ++column) {
      const Style style = styleOf(screen.cell(run.row, column));
      const wchar_t text[2] = {style.glyph, L'\0'};
      setcchar(&cells[count++], text, style.attributes, static_cast<NCURSES_PAIRS_T>(style.pair),
               nullptr);
    }
    // Written as they are: no cursor moved on, so the bottom right cell too.
    mvwadd_wchnstr(stdscr, run.row - 1, run.firstColumn - 1, cells.data(), static_cast<int>(count));
  }
  screen.markShown();
  showWhole_ = false;
  wnoutrefresh(stdscr);
  doupdate();
}

void Painter::showLines(const std::vector<std::string>& lines) {
  if (shownLines_ == lines) return;
  werase(stdscr);
  const Style style = styleOf(Cell{' ', 7, 0});
  wattr_set(stdscr, style.attributes, static_cast<NCURSES_PAIRS_T>(style.pair), nullptr);
  int row = 0;
  for (const std::string& line : lines) mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  shownLines_ = lines;
  showWhole_ = true;  // the screen is drawn whole when it comes back
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace footinch
