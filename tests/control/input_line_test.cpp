// The input line: dimension characters as typed, Backspace, and the input
// field on row 10 from column 12.
#include <gtest/gtest.h>

#include <string>

#include "console/screen_layout.h"
#include "support/calculator_run.h"

namespace footinch {
namespace {

using layout::kFieldColumn;
using layout::kFieldRow;
using testing::CalculatorRun;
using testing::coloured;
using testing::fieldOf;
using testing::rowText;

// A char, so adding it to a std::string appends one more key. The left side must already be a
// std::string: a bare literal plus 8 would move a pointer instead.
constexpr char kBackspace = 8;

TEST(InputField, ShowsTheLineSoFarAfterEveryKeyInWhiteOnBlue) {
  const std::string line = "6'3-1/2";
  // Each prefix gets a run of its own, because a run is looked at only after its last key.
  for (std::size_t n = 1; n <= line.size(); ++n) {
    const CalculatorRun s(line.substr(0, n));
    EXPECT_EQ(s.field(), fieldOf(line.substr(0, n)));
    EXPECT_TRUE(s.fieldColoured(15, 9)) << n;
    // The colours set for the next write are checked too, not only those of the cells already
    // painted.
    EXPECT_EQ(s.screen().foreground(), 15);
    EXPECT_EQ(s.screen().background(), 9);
  }
}

TEST(InputField, BackspaceTakesTheLastCharacterAway) {
  const CalculatorRun s(std::string("6'3-1/2") + kBackspace);
  EXPECT_EQ(s.state().inputLine, "6'3-1/");
  EXPECT_EQ(s.field(), fieldOf("6'3-1/"));
}

TEST(InputField, BackspaceOnAnEmptyLineRepaintsTheBlankField) {
  const CalculatorRun s(std::string(1, kBackspace) + kBackspace);
  EXPECT_EQ(s.state().inputLine, "");
  EXPECT_EQ(s.field(), fieldOf(""));
  EXPECT_TRUE(s.fieldColoured(15, 9));
}

TEST(InputField, TheDoubleQuoteIsShown) {
  const CalculatorRun s("6'3\"");
  EXPECT_EQ(s.field(), fieldOf("6'3\""));
}

TEST(InputField, AConfirmBlanksTheFieldIn7On9AndTheNextKeyRepaintsIt) {
  const CalculatorRun confirmed("6'3\r");
  EXPECT_EQ(confirmed.field(), fieldOf(""));
  EXPECT_TRUE(confirmed.fieldColoured(7, 9));

  // The same keys are run again with one more, since the first run already stands at its end.
  const CalculatorRun next("6'3\r4");
  EXPECT_EQ(next.field(), fieldOf("4"));
  EXPECT_TRUE(next.fieldColoured(15, 9));
}

TEST(InputField, EachRepaintClearsTheWholeFieldFirst) {
  // Ten digits less three leave 1234567. Without the clearing, 8, 9 and 0 would still stand to the
  // right of it.
  const CalculatorRun s(std::string("1234567890") + kBackspace + kBackspace + kBackspace);
  EXPECT_EQ(s.field(), fieldOf("1234567"));
}

TEST(LongLines, RunOnAlongRow10AndBackspaceLeavesTheErasedCharacterBehind) {
  const std::string line = "1234567890123456789012345";  // 25 characters
  const CalculatorRun s(line + kBackspace);
  EXPECT_EQ(s.state().inputLine, line.substr(0, 24));
  EXPECT_EQ(rowText(s.screen(), kFieldRow, kFieldColumn, 24), line.substr(0, 24));
  // The 25th character, a 5, stood in column 12 + 24 = 36. It stays because the field that is
  // cleared ends before that column.
  EXPECT_EQ(rowText(s.screen(), kFieldRow, kFieldColumn + 24, 1), "5")
      << "only the field is repainted";
}

TEST(LongLines, SixtyNineCharactersEndInColumn80) {
  // From column 12, 69 characters end in column 12 + 69 - 1 = 80, the last that fits on the row.
  const std::string line(69, '7');
  const CalculatorRun s(line);
  EXPECT_EQ(rowText(s.screen(), kFieldRow, kFieldColumn, 69), line);
  EXPECT_TRUE(coloured(s.screen(), kFieldRow, kFieldColumn, 69, 15, 9));
}

TEST(LongLines, SeventyCharactersStartAtRow11Column1AndLeaveTheFieldBlank) {
  // One character more would end in column 81, so the whole line is written a row lower, not just
  // its last character. The field above has been cleared and gets no text.
  const std::string line(70, '8');
  const CalculatorRun s(line);
  EXPECT_EQ(s.field(), fieldOf(""));
  EXPECT_EQ(rowText(s.screen(), kFieldRow + 1, 1, 70), line);
  EXPECT_EQ(s.state().inputLine, line);
}

TEST(LongLines, EveryCharacterIsKeptHoweverLong) {
  const std::string line(300, '1');
  const CalculatorRun s(line);
  EXPECT_EQ(s.state().inputLine.size(), 300u);
  // 300 characters from row 11 fill rows 11 to 13 and 60 columns of row 14.
  EXPECT_EQ(rowText(s.screen(), 13, 1, 80), std::string(80, '1'));
  // One column past the 60 is read as well, so that a character too many would show.
  EXPECT_EQ(rowText(s.screen(), 14, 1, 61), std::string(60, '1') + ' ');
}

}  // namespace
}  // namespace footinch
