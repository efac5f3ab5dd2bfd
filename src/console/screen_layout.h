// Where things are on footinch's screen: each position and size stated once,
// for the code that draws and the tests that read it back.
#pragma once

namespace footinch::layout {

// The screen the program asks for: 80 columns by 43 rows.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 43;
// A page is rows 1 to 42; row 43 is never written.
inline constexpr int kPageRows = 42;

// The input field: 22 cells on row 10 from column 12, in the display window.
inline constexpr int kFieldRow = 10;
inline constexpr int kFieldColumn = 12;
inline constexpr int kFieldWidth = 22;

// The tape: the line of slot N on row N + 3 from column 44, 33 cells wide
// (an entry half of 15 and a total half of 18), rows 4 to 41.
inline constexpr int kTapeColumn = 44;
inline constexpr int kTapeLineWidth = 33;
inline constexpr int kTapeEntryWidth = 15;  // the total half follows from column 59
inline constexpr int kRowsAboveTape = 3;
inline constexpr int tapeRow(int slot) { return slot + kRowsAboveTape; }
// The limit message's row, the row of the 38th line.
inline constexpr int kLimitRow = 41;

// The prompt of the help and information pages, on row 41 from column 43.
inline constexpr int kPromptRow = 41;
inline constexpr int kPromptColumn = 43;

}  // namespace footinch::layout
