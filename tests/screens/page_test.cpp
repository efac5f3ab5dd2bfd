// The pages as data and as drawn: every row exactly 80 cells, the order of
// the console calls, and the drawn screens against their golden files.
#include "screens/page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen_layout.h"
#include "dimension/tape.h"
#include "dimension/tape_line.h"
#include "screens/screen_cells.h"
#include "support/golden.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"
#include "support/text.h"

namespace footinch {
namespace {

using testing::cellsOf;
using testing::GoldenScreen;
using testing::loadGolden;
using testing::rowText;
using testing::sameScreen;
using testing::ScriptedConsole;

struct PageCase {
  const char* name;
  const Page& (*page)();
  const char* golden;
  int lastForeground, lastBackground;  // the colours of row 42's last run
};

void PrintTo(const PageCase& p, std::ostream* os) { *os << p.name; }

// The number of cells a row covers: one code page 437 code a cell.
int rowWidth(const PageRow& row) {
  int width = 0;
  for (const Run& run : row) width += static_cast<int>(run.text.size());
  return width;
}

const PageCase kPages[] = {
    {"main screen", mainScreen, "main_screen.golden", 1, 11},
    {"help page", helpPage, "help_page.golden", 1, 11},
    {"information page", infoPage, "info_page.golden", 1, 15},
};

class EveryPage : public ::testing::TestWithParam<PageCase> {};

// A row shorter or longer than 80 cells would shift every row below it, and
// on row 42 scroll the screen.
TEST_P(EveryPage, HasFortyTwoRowsOfEightyCellsInGlyphsInUse) {
  const Page& page = GetParam().page();
  ASSERT_EQ(page.rows.size(), 42u);
  for (std::size_t r = 0; r < page.rows.size(); ++r) {
    const PageRow& row = page.rows[r];
    EXPECT_EQ(rowWidth(row), 80) << "row " << r + 1;
    for (const footinch::Run& run : row) {
      EXPECT_FALSE(run.text.empty()) << "row " << r + 1;
      EXPECT_TRUE(run.foreground >= 0 && run.foreground <= 15) << "row " << r + 1;
      EXPECT_TRUE(run.background >= 0 && run.background <= 15) << "row " << r + 1;
      // A glyph not in use comes out of the conversion as '?'; no page holds one.
      for (char code : run.text) {
        const auto c = static_cast<std::uint8_t>(code);
        EXPECT_NE(unicodeOf(c), U'\uFFFD') << "row " << r + 1 << " code " << int(c);
        EXPECT_NE(c, '?') << "row " << r + 1;
      }
    }
  }
}

TEST_P(EveryPage, DrawsAsItsGoldenScreenWithRow43Untouched) {
  const PageCase& p = GetParam();
  ScriptedConsole console;
  console.setColour(4, 2);  // whatever was active before: row 43 keeps it
  drawPage(console, p.page());
  EXPECT_TRUE(sameScreen(loadGolden(p.golden), cellsOf(console.screen)));
  for (int column = 1; column <= 80; ++column)
    ASSERT_EQ(console.screen.cell(43, column), (Cell{' ', 4, 2})) << "column " << column;
  // The cursor stands after the last cell of row 42, in the last run's colours.
  EXPECT_EQ(console.screen.cursorRow(), 42);
  EXPECT_EQ(console.screen.cursorColumn(), 81);
  EXPECT_EQ(console.screen.foreground(), p.lastForeground);
  EXPECT_EQ(console.screen.background(), p.lastBackground);
}

TEST_P(EveryPage, DrawnTwiceOverOtherTextIsTheSame) {
  const PageCase& p = GetParam();
  ScriptedConsole console;
  console.setColour(15, 9);
  console.setCursor(layout::kFieldRow, layout::kFieldColumn);
  console.writeText("6'3-1/2");
  drawPage(console, p.page());
  console.setColour(0, 7);
  console.setCursor(layout::kLimitRow, layout::kTapeColumn);
  console.writeText(kLimitMessage);
  drawPage(console, p.page());
  EXPECT_TRUE(sameScreen(loadGolden(p.golden), cellsOf(console.screen)));
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryPage, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return testing::identifier(info.param.name); });

// A console that writes down every call, to check the order of drawing.
class RecordingConsole : public ScriptedConsole {
 public:
  void clearConsole() override {
    calls.push_back("clear");
    ScriptedConsole::clearConsole();
  }
  void setColour(int foreground, int background) override {
    calls.push_back("colour " + std::to_string(foreground) + " " + std::to_string(background));
    ScriptedConsole::setColour(foreground, background);
  }
  void setCursor(int row, int column) override {
    calls.push_back("cursor " + std::to_string(row) + " " + std::to_string(column));
    ScriptedConsole::setCursor(row, column);
  }
  void writeText(std::string_view text) override {
    calls.push_back("text " + std::string(text));
    ScriptedConsole::writeText(text);
  }
  void writeLine(std::string_view text) override {
    calls.push_back("line " + std::string(text));
    ScriptedConsole::writeLine(text);
  }
  void writeField(std::string_view text) override {
    calls.push_back("field " + std::string(text));
    ScriptedConsole::writeField(text);
  }

  std::vector<std::string> calls;
};

// A small page: row 1 in three runs, rows 2 to 41 one run each in the colours
// row 1 ended with, row 42 in two runs.
Page smallPage() {
  Page page;
  page.rows.push_back({{"A", 1, 11}, {std::string(78, 'B'), 1, 15}, {"C", 1, 11}});
  for (int row = 2; row <= 41; ++row)
    page.rows.push_back({{std::string(80, static_cast<char>('a' + row % 26)), 1, 11}});
  page.rows.push_back({{std::string(79, 'y'), 1, 11}, {"z", 2, 4}});
  return page;
}

TEST(DrawPage, ClearsSetsColourAndCursorThenWritesRowByRow) {
  RecordingConsole console;
  drawPage(console, smallPage());
  std::vector<std::string> expected = {"clear",       "colour 1 11", "cursor 1 1",
                                       "text A",      "colour 1 15", "text " + std::string(78, 'B'),
                                       "colour 1 11", "line C"};
  for (int row = 2; row <= 41; ++row)
    expected.push_back("line " + std::string(80, static_cast<char>('a' + row % 26)));
  expected.push_back("text " + std::string(79, 'y'));
  expected.push_back("colour 2 4");
  expected.push_back("text z");
  EXPECT_EQ(console.calls, expected);
  // Row 1 was not scrolled away by a line end on row 42.
  EXPECT_EQ(rowText(console.screen, 1, 1, 2), "AB");
  EXPECT_EQ(rowText(console.screen, 42, 79, 2), "yz");
}

// The console calls of the real pages: one clear, one cursor, rows 1 to 41
// each ending in a writeLine, nothing but writeText on row 42, and a colour
// set exactly where the golden screen's colours change from one cell to the
// next, reading row by row.
int colourChanges(const GoldenScreen& screen) {
  int changes = 0;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 1 && column == 1) continue;
      const auto& before = column == 1 ? screen.cell(row - 1, 80) : screen.cell(row, column - 1);
      const auto& cell = screen.cell(row, column);
      if (cell.foreground != before.foreground || cell.background != before.background) ++changes;
    }
  }
  return changes;
}

TEST_P(EveryPage, DrawsWithOneClearOneCursorAndLineEndsOnRows1To41) {
  const PageCase& p = GetParam();
  RecordingConsole console;
  drawPage(console, p.page());
  const std::vector<std::string>& calls = console.calls;
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "clear");
  const GoldenScreen golden = loadGolden(p.golden);
  EXPECT_EQ(calls[1], "colour " + std::to_string(golden.cell(1, 1).foreground) + " " +
                          std::to_string(golden.cell(1, 1).background));
  EXPECT_EQ(calls[2], "cursor 1 1");
  int lines = 0, colours = 0, others = 0;
  std::string active = calls[1];
  for (std::size_t k = 3; k < calls.size(); ++k) {
    const std::string& call = calls[k];
    if (call.starts_with("line ")) {
      ++lines;
    } else if (call.starts_with("colour ")) {
      EXPECT_NE(call, active) << "call " << k << " sets the colours already active";
      active = call;
      ++colours;
    } else if (!call.starts_with("text ")) {
      ++others;
    }
  }
  EXPECT_EQ(lines, 41);
  EXPECT_EQ(colours, colourChanges(golden));
  EXPECT_EQ(others, 0);
  EXPECT_TRUE(calls.back().starts_with("text ")) << calls.back();
}

TEST(DrawPage, HelpPageSwitchesToTheKeyNameColoursAndBackOnly) {
  RecordingConsole console;
  drawPage(console, helpPage());
  std::vector<std::string> colours;
  for (const std::string& call : console.calls)
    if (call.starts_with("colour ")) colours.push_back(call);
  // Two key names on row 7, one on row 8, three on row 30: there and back each.
  std::vector<std::string> expected = {"colour 1 11"};
  for (int k = 0; k < 6; ++k) {
    expected.push_back("colour 1 15");
    expected.push_back("colour 1 11");
  }
  EXPECT_EQ(colours, expected);
}

// The rows each page leaves empty inside its frame, and where its texts stand.
TEST(PageLayout, HelpRowsLeftEmptyHoldOnlySpaces) {
  ScriptedConsole console;
  drawPage(console, helpPage());
  const std::string blank(78, ' ');
  for (int row :
       {2, 4, 5, 6, 9, 11, 13, 15, 21, 24, 25, 26, 27, 28, 32, 33, 34, 35, 36, 37, 38, 39, 40})
    EXPECT_EQ(rowText(console.screen, row, 2, 78), blank) << "row " << row;
  // Row 12's sentence and the maker's notice keep within their columns.
  EXPECT_EQ(rowText(console.screen, 12, 2, 5), "     ");
  EXPECT_NE(console.screen.cell(12, 7).code, ' ');
  EXPECT_NE(rowText(console.screen, 41, 2, 41), std::string(41, ' '));
  EXPECT_EQ(console.screen.cell(41, 42).code, ' ');  // a gap before the prompt
}

TEST(PageLayout, InfoTextsStandInTheirColumns) {
  ScriptedConsole console;
  drawPage(console, infoPage());
  const ScreenBuffer& s = console.screen;
  const std::string bullet = cp437("∙");
  for (int row = 2; row <= 40; ++row) {
    const bool textRow = row == 3 || row == 5 || row == 7 || row == 15 || row == 22 || row == 23 ||
                         row == 28 || (row >= 30 && row <= 33) || row == 35 || row == 37;
    const bool listItem = (row >= 8 && row <= 12) || (row >= 16 && row <= 19);
    if (textRow) {
      EXPECT_EQ(rowText(s, row, 2, 5), "     ") << "row " << row;
      EXPECT_NE(s.cell(row, 7).code, ' ') << "row " << row;
    } else if (listItem) {
      EXPECT_EQ(rowText(s, row, 2, 8), "        ") << "row " << row;
      EXPECT_EQ(rowText(s, row, 10, 1), bullet) << "row " << row;
      EXPECT_NE(s.cell(row, 11).code, ' ') << "row " << row;
    } else {
      EXPECT_EQ(rowText(s, row, 2, 78), std::string(78, ' ')) << "row " << row;
    }
  }
  EXPECT_EQ(rowText(s, 30, 1, 80), rowText(s, 3, 1, 80));  // the maker's name again
  EXPECT_EQ(rowText(s, 3, 7, 6), "VudUzi");
}

// The places the calculator writes on the main screen, as the screen's layout
// states them, against the main screen's own cells: the input field lies in
// the display window, the tape lines in the tape panel under ENTRY and TOTAL.
TEST(ScreenLayout, TheFieldAndTheTapeLieWhereTheMainScreenLeavesRoomForThem) {
  const GoldenScreen screen = loadGolden("main_screen.golden");
  const testing::GoldenCell window{U'\u2588', 1, 1};  // the window's blue blocks
  for (int column = layout::kFieldColumn; column < layout::kFieldColumn + layout::kFieldWidth;
       ++column)
    EXPECT_EQ(screen.cell(layout::kFieldRow, column), window) << "field column " << column;
  // The field ends at the window's right edge: one column further is the body.
  EXPECT_NE(screen.cell(layout::kFieldRow, layout::kFieldColumn + layout::kFieldWidth), window);

  const testing::GoldenCell panel{U' ', 1, 11};
  for (int row = layout::tapeRow(1); row <= layout::tapeRow(Tape::kLastShownSlot); ++row) {
    // One blank of the panel on each side of the line, then the frame.
    for (int column = layout::kTapeColumn - 1;
         column <= layout::kTapeColumn + layout::kTapeLineWidth; ++column)
      EXPECT_EQ(screen.cell(row, column), panel) << "row " << row << ", column " << column;
    EXPECT_EQ(screen.cell(row, layout::kTapeColumn - 3).glyph, U'\u2551') << "row " << row;
  }
  EXPECT_EQ(screen.cell(layout::tapeRow(Tape::kLastShownSlot) + 1, layout::kTapeColumn).glyph,
            U'\u2550')
      << "the frame's bottom row right after the last tape line";

  // The headings stand over the halves: ENTRY over the entry half, TOTAL over
  // the total half.
  const int totalColumn = layout::kTapeColumn + layout::kTapeEntryWidth;
  std::string entry, total;
  for (int column = layout::kTapeColumn; column < totalColumn; ++column)
    entry += static_cast<char>(screen.cell(2, column).glyph);
  for (int column = totalColumn; column < layout::kTapeColumn + layout::kTapeLineWidth; ++column)
    total += static_cast<char>(screen.cell(2, column).glyph);
  EXPECT_NE(entry.find("ENTRY"), std::string::npos) << "[" << entry << "]";
  EXPECT_NE(total.find("TOTAL"), std::string::npos) << "[" << total << "]";
}

}  // namespace
}  // namespace footinch
