// What every end-to-end test of footinch needs: the program started in a
// pseudo-terminal, waiting for it to be ready, the input field, the cells as
// they show, and checking that the terminal was given back as it was found.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "console/screen_layout.h"
#include "e2e/processes.h"
#include "e2e/pty_terminal.h"
#include "e2e/start_wait.h"
#include "support/golden.h"

namespace footinch::e2e {

constexpr Milliseconds kWait(5000);
// Longer than the program waits to tell a lone Esc from the start of a key's sequence.
constexpr Milliseconds kKeyHandled(150);

using layout::kFieldColumn;
using layout::kFieldRow;
using layout::kFieldWidth;

// A terminal window's size, columns first as in "80x43".
struct Size {
  int columns;
  int rows;
};

inline std::string nameOf(Size size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}
inline void PrintTo(Size size, std::ostream* out) { *out << nameOf(size); }

// The size footinch asks for.
constexpr Size kScreenSize{layout::kScreenColumns, layout::kScreenRows};

// Changes the window's size, as a person dragging its corner does.
inline void resize(PtyTerminal& t, Size size) { t.resize(size.rows, size.columns); }

// A colour that is none of the sixteen palette entries as the terminal shows
// them (the terminal's default, or on a 256-colour terminal an index 0 to 15
// that follows the user's theme) stands as this in a cell read as a golden cell.
constexpr int kNotFromThePalette = -1;

// What a cell shows: its glyph and its colours as palette numbers 0 to 15.
inline testing::GoldenCell shownCell(const Cell& cell,
                                     ColourDepth depth = ColourDepth::Colours256) {
  const ShownColours colours = shownColours(cell, depth);
  // The right half of a wide glyph has none of its own: it can match nothing.
  const char32_t glyph = cell.glyph.empty() ? 0 : cell.codePoint;
  return testing::GoldenCell{glyph, colours.foreground.value_or(kNotFromThePalette),
                             colours.background.value_or(kNotFromThePalette)};
}

inline std::string describe(const Cell& cell, ColourDepth depth = ColourDepth::Colours256) {
  return "[" + cell.glyph + "] " + cell.foreground.describe() + " on " +
         cell.background.describe() + (cell.bold ? " bold" : "") +
         (cell.reverse ? " reverse" : "") + " (shows as " + shownColours(cell, depth).describe() +
         ")";
}

// A tape half for a whole number of inches, 0 or more, as the fields lay it
// out: feet "####", "'", inches "##", a fraction of 0/16 and the double quote,
// with blanks before it to make up `width` columns.
inline std::string wholeInches(int inches, int width = 0) {
  char figures[32];
  std::snprintf(figures, sizeof figures, "%4d'%2d- 0/16\"", inches / 12, inches % 12);
  std::string half(figures);
  const auto columns = static_cast<std::size_t>(width);
  if (half.size() < columns) half.insert(0, columns - half.size(), ' ');
  return half;
}

inline PtyOptions footinch(Size size = kScreenSize) {
  PtyOptions options;
  options.argv = {FOOTINCH_PROGRAM};
  options.rows = size.rows;
  options.columns = size.columns;
  options.term = "xterm-256color";
  options.lang = "C.UTF-8";
  return options;
}

inline std::string field(const PtyTerminal& t) {
  return t.text(kFieldRow, kFieldColumn, kFieldWidth);
}

inline std::string padded(std::string line) {
  line.resize(kFieldWidth, ' ');
  return line;
}

// The program has taken over the terminal and drawn its first screen.
inline ::testing::AssertionResult started(PtyTerminal& t, const StartLook& look = {}) {
  if (waitForStart(t, kWait, look)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no full-screen start (alternate screen " << t.altScreen() << ", cursor visible "
         << t.cursorVisible() << ", " << (t.running() ? "running" : "ended") << ")\n"
         << t.dump();
}

inline ::testing::AssertionResult fieldShows(PtyTerminal& t, const std::string& line) {
  if (t.waitUntil([&] { return field(t) == padded(line); }, kWait))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the input field shows [" << field(t) << "], not [" << padded(line) << "]\n"
         << t.dump();
}

// Succeeds when each of `count` cells of `row` from `column` shows in
// `colours` on a terminal of `depth`; else names the first cell that does not.
inline ::testing::AssertionResult showIn(const PtyTerminal& t, int row, int column, int count,
                                         const ShownColours& colours,
                                         ColourDepth depth = ColourDepth::Colours256) {
  for (int c = column; c < column + count; ++c) {
    const Cell cell = t.cell(row, c);
    if (shownColours(cell, depth) == colours) continue;
    return ::testing::AssertionFailure() << "row " << row << ", column " << c << ": "
                                         << describe(cell, depth) << ", not " << colours.describe();
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the input field in 15 on 9, which shows as white on blue.
inline ::testing::AssertionResult fieldInWhiteOnBlue(const PtyTerminal& t,
                                                     ColourDepth depth = ColourDepth::Colours256) {
  return showIn(t, kFieldRow, kFieldColumn, kFieldWidth, ShownColours{15, 1}, depth);
}

// The terminal is as the program found it: settings, cursor, normal screen.
inline void expectTerminalGivenBack(PtyTerminal& t) {
  termios after = t.settingsNow();
  EXPECT_TRUE(sameSettings(t.settingsAtStart(), after))
      << "stty -g before: " << formatLikeSttyG(t.settingsAtStart())
      << "\nstty -g after:  " << formatLikeSttyG(after);
  EXPECT_TRUE(t.cursorVisible());
  EXPECT_FALSE(t.altScreen());
}

}  // namespace footinch::e2e
