// Reading a scripted console's screen back: the text of a run of cells and
// whether they stand in the colours expected. A run is given by its row, its
// first column and its number of cells, as everywhere in the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/screen_buffer.h"

namespace footinch::testing {

// The codes of `count` cells of `row` from `column`, as text.
inline std::string rowText(const ScreenBuffer& screen, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) out += static_cast<char>(screen.cell(row, c).code);
  return out;
}

// Succeeds when each of `count` cells of `row` from `column` is `foreground`
// on `background`; else names the first cell that is not.
inline ::testing::AssertionResult coloured(const ScreenBuffer& screen, int row, int column,
                                           int count, int foreground, int background) {
  for (int c = column; c < column + count; ++c) {
    const Cell& cell = screen.cell(row, c);
    if (cell.foreground == foreground && cell.background == background) continue;
    return ::testing::AssertionFailure()
           << "row " << row << ", column " << c << " is " << int{cell.foreground} << " on "
           << int{cell.background} << ", not " << foreground << " on " << background;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace footinch::testing
