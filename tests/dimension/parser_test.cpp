// The dimension parser: token values, the four parts and the sign of a typed
// line, and the entry that line stores on the tape.
#include "dimension/parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/screen_layout.h"
#include "dimension/tape.h"
#include "support/calculator_run.h"
#include "support/text.h"

namespace footinch {
namespace {

using testing::CalculatorRun;
using testing::fieldOf;
using testing::rowText;

// A tape row from the tape's column to the right edge of the screen.
std::string tapeRowText(const ScreenBuffer& screen, int row) {
  return rowText(screen, row, layout::kTapeColumn,
                 layout::kScreenColumns - layout::kTapeColumn + 1);
}

struct TokenCase {
  const char* token;
  float value;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << testing::quoted(c.token); }

class TokenValue : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenValue, IsTheLeadingNumberInSinglePrecision) {
  const TokenCase& c = GetParam();
  const float got = tokenValue(c.token);
  EXPECT_EQ(got, c.value);
  EXPECT_FALSE(std::signbit(got));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TokenValue,
    ::testing::Values(
        TokenCase{"", 0}, TokenCase{".", 0}, TokenCase{"..", 0}, TokenCase{"0", 0},
        TokenCase{"007", 7}, TokenCase{"2.125", 2.125f}, TokenCase{".5", 0.5f}, TokenCase{"5.", 5},
        // A second point ends the number.
        TokenCase{"1.2.3", 1.2f}, TokenCase{"1..9", 1}, TokenCase{".5.5", 0.5f},
        // 0.1 is held as 0.100000001490116...
        TokenCase{"0.1", 0.1f}, TokenCase{"16777217", 16777216.0f},
        // Whole digits up to 15 and beyond, on either side of the
        // short way for whole numbers: rounded once, ties to even.
        TokenCase{"16777219", 16777220.0f}, TokenCase{"123456789012345", 123456789012345.0f},
        TokenCase{"1234567890123456", 1234567890123456.0f}, TokenCase{"000000000000000000012", 12},
        // Just above the midpoint between 1 and the next float: the
        // double is the midpoint itself, which then rounds to even
        // (1), where a direct decimal-to-float reading gives the
        // float above.
        TokenCase{"1.0000000596046447753906251", 1.0f},
        // Longer than a line's 30 characters: still read whole.
        TokenCase{"0000000000000000000000000000000000000012.5", 12.5f},
        TokenCase{"1000000000000000000000000000000000000000",
                  std::numeric_limits<float>::infinity()}));

TEST(TokenValue, ReadsTokensFarBeyondTheRangeOfADouble) {
  EXPECT_EQ(tokenValue("1" + std::string(400, '0')), std::numeric_limits<float>::infinity());
  EXPECT_EQ(tokenValue("0." + std::string(400, '0') + "1"), 0.0f);
}

// A row of the parser's table: the line typed, the parts and sign it sets and
// the entry it stores.
struct LineCase {
  const char* line;
  bool hasEntry;
  float feet, inches, numerator, denominator, sign;
  double entry;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << testing::quoted(c.line); }

constexpr double kNegativeZero = -0.0;

const LineCase kLines[] = {
    {"3", true, 0, 3, 0, 16, +1, 3},
    {"3-1/4", true, 0, 3, 1, 4, +1, 3.25},
    {"4'", true, 4, 0, 0, 16, +1, 48},
    {"6'3-1/2", true, 6, 3, 1, 2, +1, 75.5},
    {"2.125'", true, 2.125f, 0, 0, 16, +1, 25.5},
    {"-6'3-1/2", true, 6, 3, 1, 2, -1, -75.5},
    {"3/4", true, 0, 0, 3, 4, +1, 0.75},
    {"5'6", true, 5, 6, 0, 16, +1, 66},
    {"5'", true, 5, 0, 0, 16, +1, 60},
    {"6'3\"", true, 6, 3, 0, 16, +1, 75},
    {"3-", true, 0, 3, 0, 16, +1, 3},
    {"3-1", true, 0, 3, 1, 16, +1, 3.0625},
    {"3-/4", true, 0, 3, 0, 4, +1, 3},
    {"6'-3", true, 6, 0, 3, 16, +1, 72.1875},
    {"3-1'", true, 1, 0, 0, 16, +1, 12},
    {"1'2'3", true, 2, 3, 0, 16, +1, 27},
    {"1/2/4", true, 0, 0, 2, 4, +1, 0.5},
    {"3-1/0", true, 0, 3, 1, 16, +1, 3.0625},
    {"3-1/0.5", true, 0, 3, 1, 0.5f, +1, 5},
    {"1.2.3", true, 0, 1.2000000476837158f, 0, 16, +1, 1.2000000476837158},
    {"1-1/3", true, 0, 1, 1, 3, +1, 1.3333333333333333},
    {"'", true, 0, 0, 0, 16, +1, 0},
    {".", true, 0, 0, 0, 16, +1, 0},
    {"--5", true, 0, 5, 0, 16, -1, -5},
    {"-0", true, 0, 0, 0, 16, -1, kNegativeZero},
    {"-", false, 0, 0, 0, 0, -1, 0},
    {"", false, 0, 0, 0, 0, +1, 0},
    // More of the same rules.
    {"3-8", true, 0, 3, 8, 16, +1, 3.5},
    {"1/2'", true, 2, 0, 0, 16, +1, 24},
    {"/", true, 0, 0, 0, 16, +1, 0},
    {"0.1'", true, 0.1f, 0, 0, 16, +1, 1.2000000178813934},
    {"0.7'", true, 0.7f, 0, 0, 16, +1, 8.399999856948853},
    {"2-5/32", true, 0, 2, 5, 32, +1, 2.15625},
    // The steps in their order, (feet x 12 + inches) + fraction: the other
    // grouping gives 13.014285726206644.
    {"1'0.3-5/7", true, 1, 0.3f, 5, 7, +1, 13.014285726206642},
    // Lines longer than 30 characters are read whole by the same rules.
    {"000000000000000000000000000006'3-1/2", true, 6, 3, 1, 2, +1, 75.5},
    {"1'1'1'1'1'1'1'1'1'1'1'1'1'1'1'1'2'3", true, 2, 3, 0, 16, +1, 27},
    {"-------------------------------3", true, 0, 3, 0, 16, -1, -3},
};

class ParseLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLine, SetsTheFourPartsAndTheSign) {
  const LineCase& c = GetParam();
  const DimensionParts parts = parseDimension(c.line);
  EXPECT_EQ(parts.hasEntry, c.hasEntry);
  EXPECT_EQ(parts.entrySign, c.sign);
  if (!c.hasEntry) return;
  EXPECT_EQ(parts.feetPart, c.feet);
  EXPECT_EQ(parts.inchPart, c.inches);
  EXPECT_EQ(parts.numeratorPart, c.numerator);
  EXPECT_EQ(parts.denominatorPart, c.denominator);
}

TEST_P(ParseLine, TheTypedLineStoresItsEntryInTheNextSlot) {
  const LineCase& c = GetParam();
  const CalculatorRun run(std::string(c.line) + "\r");
  const Tape& tape = run.tape();
  if (!c.hasEntry) {
    EXPECT_EQ(tape.entryIndex, 1);
    EXPECT_EQ(tape.entries[1], 0);
    EXPECT_FALSE(std::signbit(tape.entries[1]));
  } else {
    EXPECT_EQ(tape.entryIndex, 2);
    EXPECT_EQ(tape.entries[1], c.entry);
    EXPECT_EQ(std::signbit(tape.entries[1]), std::signbit(c.entry));
    EXPECT_EQ(tape.totals[1], c.entry);  // totals(0) is 0
  }
  // Ready for the next line whatever was typed.
  EXPECT_TRUE(run.state().inputLine.empty());
  EXPECT_FALSE(tape.parts.hasEntry);
  EXPECT_EQ(tape.parts.entrySign, 1);
  EXPECT_EQ(tape.parts.feetPart, 0);
  EXPECT_EQ(tape.parts.inchPart, 0);
  EXPECT_EQ(tape.parts.numeratorPart, 0);
  EXPECT_EQ(tape.parts.denominatorPart, 0);
  EXPECT_EQ(run.field(), fieldOf(""));
  EXPECT_TRUE(run.fieldColoured(7, 9));
}

INSTANTIATE_TEST_SUITE_P(Table, ParseLine, ::testing::ValuesIn(kLines));

TEST(ParseLine, ALineWithoutAnEntryShowsNothingOnTheTape) {
  const CalculatorRun untouched("");
  for (const char* keys : {"\r", "-\r", "---\r"}) {
    SCOPED_TRACE(keys);
    const CalculatorRun run(keys);
    for (int row = layout::tapeRow(1); row <= layout::tapeRow(Tape::kLastShownSlot); ++row) {
      EXPECT_EQ(tapeRowText(run.screen(), row), tapeRowText(untouched.screen(), row))
          << "row " << row;
    }
  }
}

TEST(ParseLine, PartsStartFromZeroOnEveryLine) {
  // 3/4 after 6'3-1/2 is three quarters of an inch, nothing of the line before.
  const CalculatorRun run("6'3-1/2\r3/4\r");
  EXPECT_EQ(run.tape().entries[2], 0.75);
  EXPECT_EQ(run.tape().totals[2], 76.25);
}

}  // namespace
}  // namespace footinch
