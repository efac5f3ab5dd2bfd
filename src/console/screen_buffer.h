// The 80x43 text screen as a plain grid of cells, with the cursor, the current
// colours and the writing rules. It knows nothing of terminals: the terminal
// console shows it, the tests read it. It keeps the cells as they were last
// shown as well, so that a viewer need only be given the cells that changed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen_layout.h"

namespace footinch {

struct Cell {
  std::uint8_t code = ' ';  // code page 437
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The cells of one row from firstColumn to lastColumn.
struct CellRun {
  int row;
  int firstColumn;
  int lastColumn;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

class ScreenBuffer {
 public:
  static constexpr int kColumns = layout::kScreenColumns;
  static constexpr int kRows = layout::kScreenRows;
  static constexpr int kScrollRows = layout::kPageRows;  // rows 1 to 42 scroll, row 43 never

  ScreenBuffer();

  // Every cell blank in the current colours; cursor to row 1, column 1.
  void clear();
  void setColour(int foreground, int background);
  void setCursor(int row, int column);

  // The writing rules: the fit rule, then each character into the cursor cell.
  void writeText(std::string_view text);
  // writeText, then one line end.
  void writeLine(std::string_view text);
  // Rules 2 to 4 only: no fit rule.
  void writeField(std::string_view text);

  Cell cell(int row, int column) const {
    const std::size_t at = index(row, column);
    return Cell{now_.codes[at], now_.foregrounds[at], now_.backgrounds[at]};
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // What is not shown as it is now, top-down: for each row whose cells differ
  // from those last marked shown, the run from its first differing cell to its
  // last. Until the first markShown, and after every clear, each row is one
  // whole run: a new page is shown whole.
  std::vector<CellRun> changes() const;
  // The cells as they are now are the ones shown.
  void markShown();

 private:
  static constexpr std::size_t kCells = kColumns * kRows;
  // A cell's place in each layer.
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  // The cells as three layers of bytes, codes and colours apart, so that a
  // run of text in one colour is three block copies.
  using Layer = std::array<std::uint8_t, kCells>;
  struct Layers {
    Layer codes;
    Layer foregrounds;
    Layer backgrounds;
    std::array<Layer*, 3> all() { return {&codes, &foregrounds, &backgrounds}; }
    std::array<const Layer*, 3> all() const { return {&codes, &foregrounds, &backgrounds}; }
  };
  void lineEnd();
  // Cells from `at` on, `count` of them, hold `code` in the current colours.
  void fill(std::size_t at, std::size_t count, std::uint8_t code);
  // Rows 1 to 42 move up by `rows`; as many blank rows in the current
  // colours come in at the bottom.
  void scrollUp(long long rows);
  // `text` into row `row` from `column` in the current colours, none past column 80.
  void place(int row, int column, std::string_view text);
  // The first and the last column of `row` whose cells differ from those
  // shown, or 0 and 0.
  std::pair<int, int> differingColumns(int row) const;

  Layers now_{};
  Layers shown_{};
  // Rows changed since they were last marked shown: only these may differ
  // from the cells shown.
  std::array<bool, kRows> changedRows_{};
  bool showWhole_ = true;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace footinch
