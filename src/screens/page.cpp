/*
 * Composes rows of coloured runs and writes finished pages to a console. A RowBuilder turns UTF-8
 * pieces into code page 437 and counts a column per code; the frame functions build on it, and
 * spacesThrough fills the gaps up to a given column. drawPage then walks the rows in order and
 * relies on what the builder leaves: no empty row, and a new run where the colours change.
 */
#include "screens/page.h"

#include <stdexcept>
#include <string>

#include "console/cp437.h"
#include "screens/page_builder.h"

namespace footinch {

void drawPage(Console& console, const Page& page) {
  console.clearConsole();
  // Every page has 42 rows, each of one run or more.
  int foreground = page.rows.front().front().foreground;
  int background = page.rows.front().front().background;
  // Set once before the loop, which calls setColour only on a difference and so would leave the
  // first run in the console's old colours.
  console.setColour(foreground, background);
  console.setCursor(1, 1);
  const std::size_t lastRow = page.rows.size();  // row 42: no line end, nothing scrolls
  for (std::size_t r = 1; r <= lastRow; ++r) {
    const PageRow& row = page.rows[r - 1];
    for (std::size_t k = 0; k < row.size(); ++k) {
      const Run& run = row[k];
      if (run.foreground != foreground || run.background != background) {
        foreground = run.foreground;
        background = run.background;
        console.setColour(foreground, background);
      }
      if (k + 1 == row.size() && r < lastRow)
        console.writeLine(run.text);
      else
        console.writeText(run.text);
    }
  }
}

RowBuilder& RowBuilder::add(std::string_view utf8, ColourPair colours) {
  // Converted before it is measured: "║" is three bytes in UTF-8 but one code, and so one column.
  const std::string text = cp437(utf8);
  // An empty piece must not open a run of its own; spacesThrough gets here with no spaces when the
  // column is already reached.
  if (text.empty()) return *this;
  if (!row_.empty() && row_.back().foreground == colours.foreground &&
      row_.back().background == colours.background)
    row_.back().text += text;
  else
    row_.push_back(Run{text, colours.foreground, colours.background});
  nextColumn_ += static_cast<int>(text.size());
  return *this;
}

RowBuilder& RowBuilder::repeat(std::string_view utf8Glyph, int count, ColourPair colours) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8Glyph;
  return add(text, colours);
}

RowBuilder& RowBuilder::spacesThrough(int lastColumn, ColourPair colours) {
  // A row ending exactly at lastColumn has nextColumn_ at lastColumn + 1 and passes, with zero
  // spaces added.
  if (nextColumn_ > lastColumn + 1)
    throw std::logic_error("page row runs to column " + std::to_string(nextColumn_ - 1) +
                           ", past column " + std::to_string(lastColumn));
  return repeat(" ", lastColumn + 1 - nextColumn_, colours);
}

PageRow frameTopRow(ColourPair colours) {
  return RowBuilder{}.add("╔", colours).repeat("═", 78, colours).add("╗", colours).take();
}

PageRow frameBottomRow(ColourPair colours) {
  return RowBuilder{}.add("╚", colours).repeat("═", 78, colours).add("╝", colours).take();
}

PageRow framedRow(ColourPair colours, std::initializer_list<PlacedText> texts) {
  RowBuilder row;
  row.add("║", colours);
  for (const PlacedText& text : texts) {
    row.spacesThrough(text.column - 1, colours);
    row.add(text.utf8, colours);
  }
  row.spacesThrough(79, colours);
  return row.add("║", colours).take();
}

}  // namespace footinch
