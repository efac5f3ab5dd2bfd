// The writing rules of the 80x43 screen: where text lands, when lines end,
// what scrolls; and what the screen reports as changed since it was shown.
#include "console/screen_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/screen_layout.h"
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

// ---------------------------------------------------------------------------
// Long texts: the screen places only what stays on it, all at once. Beside it,
// the writing rules taken one character at a time, as they read.

class RulesOneByOne {
 public:
  explicit RulesOneByOne(const ScreenBuffer& s) : row_(s.cursorRow()), column_(s.cursorColumn()) {
    for (int r = 1; r <= 43; ++r)
      for (int c = 1; c <= 80; ++c) cellAt(r, c) = s.cell(r, c);
  }
  void setColour(int foreground, int background) {
    colours_ =
        Cell{' ', static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
  }
  void writeText(const std::string& text) {
    if (static_cast<int>(text.size()) > 81 - column_ && column_ != 1) lineEnd();
    writeField(text);
  }
  void writeField(const std::string& text) {
    for (char c : text) {
      if (column_ > 80) lineEnd();
      cellAt(row_, column_++) =
          Cell{static_cast<std::uint8_t>(c), colours_.foreground, colours_.background};
    }
  }
  void writeLine(const std::string& text) {
    writeText(text);
    lineEnd();
  }

  const Cell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  Cell& cellAt(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  }
  void lineEnd() {
    column_ = 1;
    if (row_ < 42) {
      ++row_;
      return;
    }
    for (int r = 1; r < 42; ++r)
      for (int c = 1; c <= 80; ++c) cellAt(r, c) = cellAt(r + 1, c);
    for (int c = 1; c <= 80; ++c) cellAt(42, c) = colours_;
    row_ = 42;
  }

  std::array<Cell, 80 * 43> cells_;
  Cell colours_{' ', 7, 0};
  int row_ = 1;
  int column_ = 1;
};

enum class Write { Text, Field, Line };

struct LongWrite {
  int row, column;  // the cursor before
  int length;
  Write how;
};

void PrintTo(const LongWrite& w, std::ostream* os) {
  *os << w.length << " characters from row " << w.row << ", column " << w.column;
}

// Rows lettered A, B, C ... in colours of their own, so any row out of place shows.
void markRowsInColours(ScreenBuffer& s) {
  for (int r = 1; r <= 43; ++r) {
    s.setColour(r % 16, (r / 16) % 16);
    s.setCursor(r, 1);
    s.writeField(std::string(80, static_cast<char>('A' + (r - 1) % 26)));
  }
}

// A text whose characters all differ from their neighbours', so a run placed
// one character off shows.
std::string numbered(int length) {
  std::string text;
  for (int n = 0; n < length; ++n) text += static_cast<char>('0' + n % 75);
  return text;
}

class LongWrites : public ::testing::TestWithParam<LongWrite> {};

TEST_P(LongWrites, LeaveTheScreenAsTheRulesOneCharacterAtATimeDo) {
  const LongWrite& w = GetParam();
  ScreenBuffer s;
  markRowsInColours(s);
  s.setCursor(w.row, w.column);
  if (w.column == 81) {  // only reached by writing up to column 80
    s.setCursor(w.row, 71);
    s.writeField(std::string(10, '*'));
  }
  RulesOneByOne rules(s);
  s.setColour(14, 4);
  rules.setColour(14, 4);
  const std::string text = numbered(w.length);
  switch (w.how) {
    case Write::Text:
      s.writeText(text);
      rules.writeText(text);
      break;
    case Write::Field:
      s.writeField(text);
      rules.writeField(text);
      break;
    case Write::Line:
      s.writeLine(text);
      rules.writeLine(text);
      break;
  }
  int differing = 0;
  for (int r = 1; r <= 43; ++r)
    for (int c = 1; c <= 80; ++c)
      if (!(s.cell(r, c) == rules.at(r, c)) && differing++ < 5)
        ADD_FAILURE() << "row " << r << ", column " << c << ": '" << s.cell(r, c).code << "' "
                      << int{s.cell(r, c).foreground} << " on " << int{s.cell(r, c).background}
                      << ", the rules give '" << rules.at(r, c).code << "' "
                      << int{rules.at(r, c).foreground} << " on " << int{rules.at(r, c).background};
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(s.cursorRow(), rules.row());
  EXPECT_EQ(s.cursorColumn(), rules.column());
}

std::vector<LongWrite> longWrites() {
  std::vector<LongWrite> writes;
  const std::pair<int, int> starts[] = {{1, 1},   {10, 12}, {11, 1}, {40, 75}, {41, 1}, {42, 1},
                                        {42, 80}, {42, 81}, {43, 1}, {43, 60}, {43, 81}};
  // Around a row's end, a screen's worth, and far beyond it.
  const int lengths[] = {1, 69, 70, 80, 81, 160, 161, 2560, 3359, 3360, 3361, 3440, 4000, 9999};
  for (const auto& [row, column] : starts)
    for (const int length : lengths)
      for (const Write how : {Write::Text, Write::Field, Write::Line})
        writes.push_back({row, column, length, how});
  return writes;
}

INSTANTIATE_TEST_SUITE_P(Table, LongWrites, ::testing::ValuesIn(longWrites()),
                         [](const auto& info) {
                           const LongWrite& w = info.param;
                           const char* how = w.how == Write::Text    ? "text"
                                             : w.how == Write::Field ? "field"
                                                                     : "line";
                           return std::string(how) + "_" + std::to_string(w.length) + "_at_" +
                                  std::to_string(w.row) + "_" + std::to_string(w.column);
                         });

// ---------------------------------------------------------------------------
// What changed since the screen was last shown

using Runs = std::vector<CellRun>;

}  // namespace

void PrintTo(const CellRun& run, std::ostream* os) {
  *os << "row " << run.row << ", columns " << run.firstColumn << " to " << run.lastColumn;
}

namespace {

Runs wholeRows(int first, int last) {
  Runs runs;
  for (int row = first; row <= last; ++row) runs.push_back({row, 1, 80});
  return runs;
}

// The input field as the calculator shows it: the field blanked, then the
// whole line written from its first cell.
void showField(ScreenBuffer& s, const std::string& line) {
  s.setColour(15, 9);
  s.setCursor(layout::kFieldRow, layout::kFieldColumn);
  s.writeText(std::string(layout::kFieldWidth, ' '));
  s.setCursor(layout::kFieldRow, layout::kFieldColumn);
  s.writeText(line);
}

// A screen of lettered rows with a line in the field, all of it shown.
struct ShownScreen {
  explicit ShownScreen(const std::string& line = "6'3") {
    markRows(screen);
    showField(screen, line);
    screen.markShown();
  }
  ScreenBuffer screen;
};

TEST(Changes, AScreenNeverShownIsChangedWholeAndShownOnceIsUnchanged) {
  ScreenBuffer s;
  EXPECT_EQ(s.changes(), wholeRows(1, 43));
  s.markShown();
  EXPECT_EQ(s.changes(), Runs{});
}

struct Change {
  const char* what;
  std::function<void(ScreenBuffer&)> draw;
  Runs changed;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class Changed : public ::testing::TestWithParam<Change> {};

TEST_P(Changed, AreTheCellsThatDifferFromThoseShown) {
  ShownScreen shown;
  GetParam().draw(shown.screen);
  EXPECT_EQ(shown.screen.changes(), GetParam().changed);
  shown.screen.markShown();
  EXPECT_EQ(shown.screen.changes(), Runs{});
}

// Row 10 of ShownScreen: "JJJJJJJJJJJ" in columns 1 to 11, the field from 12.
INSTANTIATE_TEST_SUITE_P(
    Table, Changed,
    ::testing::Values(
        Change{"one key more in the field",
               [](ScreenBuffer& s) { showField(s, "6'3-"); },
               {{10, 15, 15}}},
        Change{"Backspace", [](ScreenBuffer& s) { showField(s, "6'"); }, {{10, 14, 14}}},
        Change{"the same line again", [](ScreenBuffer& s) { showField(s, "6'3"); }, {}},
        Change{"the same text in other colours",
               [](ScreenBuffer& s) {
                 s.setColour(7, 9);
                 s.setCursor(10, 12);
                 s.writeText("6'3");
               },
               {{10, 12, 14}}},
        Change{"a character and its old self back",
               [](ScreenBuffer& s) {
                 s.setColour(7, 0);
                 s.setCursor(5, 7);
                 s.writeText("x");
                 s.setCursor(5, 7);
                 s.writeText("E");
               },
               {}},
        Change{"the first and a later cell of a row, and the last of the next",
               [](ScreenBuffer& s) {
                 s.setCursor(20, 1);
                 s.writeText("x");
                 s.setCursor(20, 70);
                 s.writeText("y");
                 s.setCursor(21, 80);
                 s.writeText("z");
               },
               {{20, 1, 70}, {21, 80, 80}}},
        Change{"the first cell of a row alone",
               [](ScreenBuffer& s) {
                 s.setCursor(30, 1);
                 s.writeText("x");
               },
               {{30, 1, 1}}},
        Change{"a clear, even to cells as they were", [](ScreenBuffer& s) { s.clear(); },
               wholeRows(1, 43)},
        Change{"a scroll moves rows 1 to 42 and never 43",
               [](ScreenBuffer& s) {
                 s.setCursor(42, 1);
                 s.writeLine("");
               },
               wholeRows(1, 42)},
        Change{"a line running over the tape panel",
               [](ScreenBuffer& s) { showField(s, numbered(30)); },
               {{10, 12, 41}}},
        Change{"a line too long for row 10, written from row 11",
               [](ScreenBuffer& s) { showField(s, numbered(100)); },
               {{10, 12, 14}, {11, 1, 80}, {12, 1, 20}}}),
    [](const auto& info) { return testing::identifier(info.param.what); });

// A line so long it scrolls the screen is rewritten whole for every key, and
// each time the text rises and falls back: only the new character is left
// changed, and a row that comes back as it was shown is no change.
TEST(Changes, OfALineThatScrollsAreOnlyTheCellsItReallyChanges) {
  ShownScreen shown(std::string(3990, '1'));
  ScreenBuffer& s = shown.screen;
  // 3990 characters from row 11 take 50 rows; the last 42 stay, row 42 holds
  // the last 70 of them.
  ASSERT_EQ(rowText(s, 42), std::string(70, '1') + std::string(10, ' '));
  showField(s, std::string(3990, '1') + "2");
  EXPECT_EQ(s.changes(), (Runs{{42, 71, 71}}));
  s.markShown();
  showField(s, std::string(3990, '1'));  // Backspace
  EXPECT_EQ(s.changes(), (Runs{{42, 71, 71}}));
}

}  // namespace
}  // namespace footinch
