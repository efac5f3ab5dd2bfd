// The writing rules of the 80x43 screen: where text lands, when lines end,
// what scrolls.
#include "console/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "support/text.h"

namespace footinch {
namespace {

using testing::rowText;

// The text of a whole row.
std::string rowText(const ScreenBuffer& s, int row) {
  return rowText(s, row, 1, ScreenBuffer::kColumns);
}

// Fills rows 1 to 43 with a letter each, A to ..., so scrolling is visible.
void markRows(ScreenBuffer& s) {
  for (int r = 1; r <= 43; ++r) {
    s.setCursor(r, 1);
    s.writeField(std::string(80, static_cast<char>('A' + (r - 1) % 26)));
  }
}

struct Placement {
  const char* what;
  int row, column;            // cursor before the write
  int length;                 // characters written, all 'x'
  bool line;                  // writeLine instead of writeText
  int firstRow, firstColumn;  // where the first character lands
  int endRow, endColumn;      // cursor afterwards
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.what; }

class WritingRules : public ::testing::TestWithParam<Placement> {};

TEST_P(WritingRules, TextLandsWhereTheRulesSay) {
  const Placement& p = GetParam();
  ScreenBuffer s;
  s.setCursor(p.row, p.column);
  const std::string text(static_cast<std::size_t>(p.length), 'x');
  if (p.line)
    s.writeLine(text);
  else
    s.writeText(text);
  EXPECT_EQ(s.cell(p.firstRow, p.firstColumn).code, 'x');
  if (p.firstColumn > 1) {
    EXPECT_EQ(s.cell(p.firstRow, p.firstColumn - 1).code, ' ');
  }
  EXPECT_EQ(s.cursorRow(), p.endRow);
  EXPECT_EQ(s.cursorColumn(), p.endColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WritingRules,
    ::testing::Values(
        Placement{"a full row and a line end", 1, 1, 80, true, 1, 1, 2, 1},
        Placement{"a full row leaves the cursor at 81", 5, 1, 80, false, 5, 1, 5, 81},
        Placement{"text ending exactly in column 80 fits", 3, 71, 10, false, 3, 71, 3, 81},
        Placement{"one more than fits starts the next row", 3, 71, 11, false, 4, 1, 4, 12},
        Placement{"70 characters from row 10 column 12", 10, 12, 70, false, 11, 1, 11, 71},
        Placement{"69 characters from row 10 column 12 run on", 10, 12, 69, false, 10, 12, 10, 81},
        Placement{"a long text from column 1 wraps in place", 7, 1, 100, false, 7, 1, 8, 21},
        Placement{"a line end on row 41 goes to 42", 41, 1, 3, true, 41, 1, 42, 1}),
    [](const auto& info) { return testing::identifier(info.param.what); });

TEST(WritingRules, TextAfterAFilledRowStartsTheNextRow) {
  ScreenBuffer s;
  s.setCursor(12, 1);
  s.writeText(std::string(80, 'a'));
  s.writeText("b");  // the cursor stood at column 81
  EXPECT_EQ(s.cell(13, 1).code, 'b');
  EXPECT_EQ(s.cell(12, 80).code, 'a');
}

TEST(WritingRules, AFieldSkipsTheFitRuleAndRunsOn) {
  ScreenBuffer s;
  s.setCursor(4, 78);
  s.writeField("123456");
  EXPECT_EQ(rowText(s, 4, 78, 3), "123");
  EXPECT_EQ(rowText(s, 5, 1, 3), "456");
  s.setCursor(6, 78);
  s.writeText("123456");  // the same text as plain text starts on the next row
  EXPECT_EQ(rowText(s, 6, 78, 3), "   ");
  EXPECT_EQ(rowText(s, 7, 1, 6), "123456");
}

TEST(WritingRules, EachCharacterTakesTheCurrentColours) {
  ScreenBuffer s;
  s.setColour(14, 8);
  s.writeText("a");
  s.setColour(1, 15);
  s.writeText("b");
  EXPECT_EQ(s.cell(1, 1), (Cell{'a', 14, 8}));
  EXPECT_EQ(s.cell(1, 2), (Cell{'b', 1, 15}));
}

TEST(Scrolling, ALineEndOnRow42ScrollsRows1To42Only) {
  ScreenBuffer s;
  markRows(s);
  s.setColour(4, 2);
  s.setCursor(42, 5);
  s.writeLine("z");
  EXPECT_EQ(rowText(s, 1), std::string(80, 'B'));   // row 2 moved up
  EXPECT_EQ(s.cell(41, 5).code, 'z');               // the written row moved up too
  EXPECT_EQ(rowText(s, 42), std::string(80, ' '));  // a new blank row ...
  EXPECT_EQ(s.cell(42, 1), (Cell{' ', 4, 2}));      // ... in the current colours
  EXPECT_EQ(rowText(s, 43), std::string(80, 'Q'));  // row 43 never scrolls
  EXPECT_EQ(s.cursorRow(), 42);
  EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(Scrolling, ALineEndOnRow43ScrollsAndLandsOnRow42) {
  ScreenBuffer s;
  markRows(s);
  s.setCursor(43, 1);
  s.writeLine("q");
  EXPECT_EQ(rowText(s, 1), std::string(80, 'B'));
  EXPECT_EQ(s.cell(43, 1).code, 'q');  // row 43 keeps what was written there
  EXPECT_EQ(s.cursorRow(), 42);
}

TEST(Scrolling, WritingPastRow42KeepsScrolling) {
  ScreenBuffer s;
  s.setCursor(42, 1);
  s.writeText(std::string(160, 'w'));  // two full rows from row 42
  EXPECT_EQ(rowText(s, 41), std::string(80, 'w'));
  EXPECT_EQ(rowText(s, 42), std::string(80, 'w'));
  EXPECT_EQ(rowText(s, 43), std::string(80, ' '));
  EXPECT_EQ(s.cursorRow(), 42);
  EXPECT_EQ(s.cursorColumn(), 81);
}

TEST(Clearing, ClearBlanksAll43RowsInTheCurrentColoursAndHomesTheCursor) {
  ScreenBuffer s;
  markRows(s);
  s.setColour(1, 11);
  s.clear();
  for (int r = 1; r <= 43; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.cell(r, c), (Cell{' ', 1, 11})) << r << "," << c;
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.foreground(), 1);
  EXPECT_EQ(s.background(), 11);
}

TEST(Clearing, ANewScreenIsBlankIn7On0) {
  ScreenBuffer s;
  EXPECT_EQ(s.cell(43, 80), (Cell{' ', 7, 0}));
  EXPECT_EQ(s.foreground(), 7);
  EXPECT_EQ(s.background(), 0);
}

}  // namespace
}  // namespace footinch
