// The 80x43 text screen as a plain grid of cells, with the cursor, the current
// colours and the writing rules. It knows nothing of terminals: the terminal
// console shows it, the tests read it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/screen_layout.h"

namespace footinch {

struct Cell {
  std::uint8_t code = ' ';  // code page 437
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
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

  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // Bumped by every change of a cell, so a viewer can tell a changed screen.
  std::uint64_t generation() const { return generation_; }

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void put(std::uint8_t code);
  void lineEnd();
  Cell inCurrentColours(std::uint8_t code) const {
    return Cell{code, static_cast<std::uint8_t>(foreground_),
                static_cast<std::uint8_t>(background_)};
  }
  void scrollUp();

  std::array<Cell, kColumns * kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace footinch
