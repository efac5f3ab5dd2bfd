// Reading the tape panel of a scripted console: the tape line of a slot as
// text and as colours, against the readable forms of expected lines, where a
// middle dot stands for a blank and a double prime for the double quote.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/screen_buffer.h"
#include "console/screen_layout.h"
#include "support/screen_text.h"
#include "support/text.h"

namespace footinch::tapetest {

using testing::plain;

// One half of a tape line as it should appear: its text and its colours.
struct Half {
  std::string shown;  // with middle dots and double primes
  int foreground;
  int background;
};

// Checks the entry half from the tape's column and the total half right after it.
inline ::testing::AssertionResult showsTapeLine(const ScreenBuffer& screen, int slot,
                                                const Half& entry, const Half& total) {
  const int row = layout::tapeRow(slot);
  const std::string entryText = plain(entry.shown);
  const std::string totalText = plain(total.shown);
  const int entryCount = static_cast<int>(entryText.size());
  const int totalColumn = layout::kTapeColumn + entryCount;
  const int totalCount = static_cast<int>(totalText.size());
  const std::string gotEntry = testing::rowText(screen, row, layout::kTapeColumn, entryCount);
  const std::string gotTotal = testing::rowText(screen, row, totalColumn, totalCount);
  if (gotEntry != entryText || gotTotal != totalText) {
    return ::testing::AssertionFailure()
           << "row " << row << " shows [" << gotEntry << "][" << gotTotal << "], expected ["
           << entryText << "][" << totalText << "]";
  }
  if (auto result = testing::coloured(screen, row, layout::kTapeColumn, entryCount,
                                      entry.foreground, entry.background);
      !result)
    return result << " (entry half)";
  if (auto result = testing::coloured(screen, row, totalColumn, totalCount, total.foreground,
                                      total.background);
      !result)
    return result << " (total half)";
  return ::testing::AssertionSuccess();
}

}  // namespace footinch::tapetest
