// Tools the pages are built with: a row composed left to right from UTF-8
// pieces, and the double-line frame the help and information pages share.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "screens/page.h"

namespace footinch {

// A foreground and background colour number, as handed to setColour.
struct Colours {
  int foreground;
  int background;
};

// Composes one page row from left to right. Neighbouring pieces in the same
// colours join into one run, so a row has a run for every change of colour.
class RowBuilder {
 public:
  // Appends a UTF-8 text of printable ASCII and the glyphs in use.
  RowBuilder& add(std::string_view utf8, Colours colours);
  // Appends `count` copies of one glyph.
  RowBuilder& repeat(std::string_view utf8Glyph, int count, Colours colours);
  // Appends spaces up to and including `lastColumn`. Throws std::logic_error
  // when the row already runs past it.
  RowBuilder& spacesThrough(int lastColumn, Colours colours);

  PageRow take() { return std::move(row_); }

 private:
  PageRow row_;
  int nextColumn_ = 1;
};

// A text placed on a framed row, starting at `column`.
struct PlacedText {
  int column;
  std::string_view utf8;
};

// "╔", 78 × "═", "╗" or "╚", 78 × "═", "╝".
PageRow frameTopRow(Colours colours);
PageRow frameBottomRow(Colours colours);
// "║" in columns 1 and 80, the texts at their columns, spaces everywhere else.
// Throws std::logic_error when texts overlap or run past column 79.
PageRow framedRow(Colours colours, std::initializer_list<PlacedText> texts = {});

// A page is rows 1 to 42; row 43 is never written.
inline constexpr int kLastRow = 42;

// The prompt of the help and information pages, on row 41 from column 43.
inline constexpr std::string_view kPrompt = "Press any key to continue...";
inline constexpr int kPromptRow = 41;
inline constexpr int kPromptColumn = 43;

// A whole page: rows 1 to 42, row N made by rowOf(N).
template <typename RowOf>
Page pageOfRows(RowOf rowOf) {
  Page page;
  for (int row = 1; row <= kLastRow; ++row) page.rows.push_back(rowOf(row));
  return page;
}

}  // namespace footinch
