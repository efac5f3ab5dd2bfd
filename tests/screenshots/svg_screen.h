// A text screen as an SVG picture: every cell with its glyph, its text colour
// and its background in the classic PC palette, 9 by 16 pixels a cell.
//
// The picture is built to look the same in every browser: neighbouring cells
// of one colour share a rect, the block glyphs (█ ▀ ▄) are coloured areas and
// the double box lines (╔ ═ ╗ ║ ╚ ╝ ╦ ╩) are paths, so no font can misalign
// them; every other glyph is text placed at its own cell.
//
// The picture also carries its cells, in the golden-screen text format,
// inside its <metadata>, so that a test can read a picture back cell by cell.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/golden.h"

namespace footinch::screenshots {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

// The classic RGB values of colour numbers 0 to 15.
inline constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// The names of colour numbers 0 to 15, for the legend of the embedded cells.
inline constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

// Glyphs drawn as shapes rather than text.
bool isBlockGlyph(char32_t glyph);
bool isBoxGlyph(char32_t glyph);

// The picture of `screen` (its rows, 80 columns), each cell's foreground and
// background as shown, colour numbers 0 to 15. `title` becomes the picture's
// <title>. The same screen and title always give the same bytes. Throws
// std::invalid_argument when a cell's colour is not 0 to 15 or the screen
// has more colour pairs than the embedded legend can name.
std::string screenToSvg(const testing::GoldenScreen& screen, std::string_view title);

// The cells a picture carries; throws std::runtime_error, naming `name`,
// when it carries none or they cannot be read.
testing::GoldenScreen screenFromSvg(std::string_view svg, std::string_view name);

}  // namespace footinch::screenshots
