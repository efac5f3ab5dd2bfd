// Reading the tape panel of a calculator run on a scripted console: the tape
// line of a slot as text and as colours, and the readable forms of expected
// lines, where a middle dot stands for a blank and a double prime for the
// double quote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/screen_buffer.h"
#include "control/calculator.h"
#include "support/scripted_console.h"
#include "support/text.h"

namespace footinch::tapetest {

using testing::plain;

inline std::string cellsText(const ScreenBuffer& screen, int row, int from, int count) {
  std::string out;
  for (int c = from; c < from + count; ++c) out += static_cast<char>(screen.cell(row, c).code);
  return out;
}

// The first column in from..from+count-1 whose colours differ, or 0.
inline int firstOffColour(const ScreenBuffer& screen, int row, int from, int count, int fg,
                          int bg) {
  for (int c = from; c < from + count; ++c) {
    const Cell& cell = screen.cell(row, c);
    if (cell.foreground != fg || cell.background != bg) return c;
  }
  return 0;
}

constexpr int kTapeColumn = 44;
inline int rowOfSlot(int slot) { return slot + 3; }

// One half of a tape line as it should appear: its text and its colours.
struct Half {
  std::string shown;  // with middle dots and double primes
  int foreground;
  int background;
};

// Checks the entry half from column 44 and the total half right after it.
inline ::testing::AssertionResult showsTapeLine(const ScreenBuffer& screen, int slot,
                                                const Half& entry, const Half& total) {
  const int row = rowOfSlot(slot);
  const std::string entryText = plain(entry.shown);
  const std::string totalText = plain(total.shown);
  const int entryCount = static_cast<int>(entryText.size());
  const int totalColumn = kTapeColumn + entryCount;
  const int totalCount = static_cast<int>(totalText.size());
  const std::string gotEntry = cellsText(screen, row, kTapeColumn, entryCount);
  const std::string gotTotal = cellsText(screen, row, totalColumn, totalCount);
  if (gotEntry != entryText || gotTotal != totalText) {
    return ::testing::AssertionFailure()
           << "row " << row << " shows [" << gotEntry << "][" << gotTotal << "], expected ["
           << entryText << "][" << totalText << "]";
  }
  if (int c = firstOffColour(screen, row, kTapeColumn, entryCount, entry.foreground,
                             entry.background)) {
    const Cell& cell = screen.cell(row, c);
    return ::testing::AssertionFailure()
           << "entry half, row " << row << " column " << c << " is " << int{cell.foreground}
           << " on " << int{cell.background} << ", expected " << entry.foreground << " on "
           << entry.background;
  }
  if (int c = firstOffColour(screen, row, totalColumn, totalCount, total.foreground,
                             total.background)) {
    const Cell& cell = screen.cell(row, c);
    return ::testing::AssertionFailure()
           << "total half, row " << row << " column " << c << " is " << int{cell.foreground}
           << " on " << int{cell.background} << ", expected " << total.foreground << " on "
           << total.background;
  }
  return ::testing::AssertionSuccess();
}

// A fresh calculator run over keys typed in advance; the run ends when they
// run out.
struct CalculatorRun {
  testing::ScriptedConsole console;
  Calculator calculator{console};

  explicit CalculatorRun(std::string_view keys) {
    console.type(keys);
    calculator.run();
  }
  const ScreenBuffer& screen() const { return console.screen; }
  const Tape& tape() const { return calculator.state().tape; }
};

}  // namespace footinch::tapetest
