// Tools the pages are built with: a row composed left to right from UTF-8
// pieces, and the double-line frame the help and information pages share.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "console/screen_layout.h"
#include "screens/page.h"

namespace footinch {

// A foreground and background colour number, as handed to setColour.
struct ColourPair {
  int foreground;
  int background;
};

// Composes one page row from left to right. Neighbouring pieces in the same
// colours join into one run, so a row has a run for every change of colour.
class RowBuilder {
 public:
  // Appends a UTF-8 text of printable ASCII and the glyphs in use.
  RowBuilder& add(std::string_view utf8, ColourPair colours);
  // Appends `count` copies of one glyph.
  RowBuilder& repeat(std::string_view utf8Glyph, int count, ColourPair colours);
  // Appends spaces up to and including `lastColumn`. Throws std::logic_error
  // when the row already runs past it.
  RowBuilder& spacesThrough(int lastColumn, ColourPair colours);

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
PageRow frameTopRow(ColourPair colours);
PageRow frameBottomRow(ColourPair colours);
// "║" in columns 1 and 80, the texts at their columns, spaces everywhere else.
// Throws std::logic_error when texts overlap or run past column 79.
PageRow framedRow(ColourPair colours, std::initializer_list<PlacedText> texts = {});

// The prompt of the help and information pages, at layout::kPromptRow and
// layout::kPromptColumn.
inline constexpr std::string_view kPrompt = "Press any key to continue...";

// A whole page: rows 1 to 42, row N made by rowOf(N).
template <typename RowOf>
Page pageOfRows(RowOf rowOf) {
  Page page;
  for (int row = 1; row <= layout::kPageRows; ++row) page.rows.push_back(rowOf(row));
  return page;
}

}  // namespace footinch
