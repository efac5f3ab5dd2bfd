// Reads a ScreenBuffer's cells the way the golden comparer wants them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/screen_buffer.h"
#include "support/golden.h"

namespace footinch::testing {

inline CellReader cellsOf(const ScreenBuffer& screen) {
  return [&screen](int row, int column) {
    const Cell& cell = screen.cell(row, column);
    return GoldenCell{unicodeOf(cell.code), cell.foreground, cell.background};
  };
}

inline GoldenScreen loadGolden(const std::string& name) {
  return GoldenScreen::load(std::string(FOOTINCH_TEST_DATA) + "/golden/" + name);
}

// Succeeds when every golden row matches; else fails with the comparer's report.
inline ::testing::AssertionResult sameScreen(const GoldenScreen& expected,
                                             const CellReader& actual) {
  const std::string report = compareScreen(expected, actual);
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << report;
}

}  // namespace footinch::testing
