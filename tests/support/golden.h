// Golden screens: a screen's expected cells kept as a readable text file, and
// a comparer that reports the first cells that differ.
//
// A golden file holds three sections, in this order:
//
//   [legend]   one line per colour letter:  "f = 1 on 11  free text"
//              (foreground on background, colour numbers 0 to 15)
//   [glyphs]   one line per screen row:     "01|" + 80 glyphs (UTF-8) + "|"
//   [colours]  one line per screen row:     "01|" + 80 legend letters + "|"
//
// Rows are numbered from 01 and run on without gaps; both layers hold the
// same rows (42 for a page, 43 when row 43 is part of the picture). Lines
// beginning with "#" and empty lines are comments anywhere.
//
// The loader knows nothing of how the screen is kept: the comparer reads the
// actual screen through a function giving the cell at (row, column).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_layout.h"

namespace footinch::testing {

struct GoldenCell {
  char32_t glyph = U' ';
  int foreground = 7;
  int background = 0;
  friend bool operator==(const GoldenCell&, const GoldenCell&) = default;
};

// The actual screen, cell by cell: row and column count from 1.
using CellReader = std::function<GoldenCell(int row, int column)>;

class GoldenScreen {
 public:
  static constexpr int kColumns = layout::kScreenColumns;
  static constexpr int kMaxRows = layout::kScreenRows;

  // Reads a golden file; throws std::runtime_error naming the file and line
  // of the first fault in it.
  static GoldenScreen load(const std::string& path);
  // The same from text in memory; `name` stands for the file in messages.
  static GoldenScreen parse(std::string_view text, std::string_view name);
  // The first `rows` rows of an actual screen, to compare another against.
  static GoldenScreen capture(const CellReader& cells, int rows, std::string_view name);

  int rows() const { return static_cast<int>(cells_.size() / kColumns); }
  // row 1 to rows(), column 1 to 80.
  const GoldenCell& cell(int row, int column) const;
  const std::string& name() const { return name_; }
  // Lays an expected change over the screen (row 1 to rows(), column 1 to 80).
  void setCell(int row, int column, const GoldenCell& cell);

 private:
  std::size_t indexOf(int row, int column) const;

  std::string name_;
  std::vector<GoldenCell> cells_;
};

// A full block (█) shows only its foreground colour, as a blank in that
// colour as the background does: both come back as the blank, F on F, so
// that a terminal may draw either. Any other cell comes back as it is.
GoldenCell seenAs(const GoldenCell& cell);

struct CompareOptions {
  // The expected screen's backgrounds as they show (a background of 8 to 15
  // shows as the number minus 8), to compare with a terminal's cells, whose
  // colours are as shown already; a full block shows its foreground as itself.
  bool backgroundAsShown = false;
  // How many differing cells the report lists.
  int cellsReported = 8;
};

// "" when every cell of the golden rows matches, each seen as seenAs gives
// it; otherwise a report of how many cells differ, the first ones (row, column, expected and actual
// glyph and colours) and the first differing row both ways.
std::string compareScreen(const GoldenScreen& expected, const CellReader& actual,
                          const CompareOptions& options = {});

// A glyph for messages: the character itself, and U+XXXX when not ASCII.
std::string describeGlyph(char32_t glyph);

}  // namespace footinch::testing
