// The tape line: splitting a value into feet, inches and sixteenths, the
// reduction of the sixteenths, the numeric fields and the line on the screen.
#include "dimension/tape_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "support/calculator_run.h"
#include "support/scripted_console.h"
#include "support/text.h"
#include "tape_panel.h"

namespace footinch {
namespace {

using tapetest::Half;
using tapetest::plain;
using tapetest::showsTapeLine;
using testing::CalculatorRun;

// ---- numeric fields ---------------------------------------------------------

struct FieldCase {
  float value;
  int width;
  const char* shown;  // a middle dot for a blank
};

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << std::setprecision(9) << c.value << " in " << c.width << " columns";
}

class NumericField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumericField, WritesTheRoundedValue) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(numericField(c.value, c.width), plain(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumericField,
    ::testing::Values(
        // Zero is one digit in the last column.
        FieldCase{0, 4, "···0"}, FieldCase{0, 2, "·0"}, FieldCase{-0.0f, 2, "·0"},
        // Halves away from zero, on the exact single-precision value.
        FieldCase{0.4999999f, 2, "·0"}, FieldCase{0.49999997f, 2, "·0"}, FieldCase{0.5f, 2, "·1"},
        FieldCase{2.5f, 2, "·3"}, FieldCase{15.5f, 2, "16"}, FieldCase{15.84f, 2, "16"},
        FieldCase{5.3333335f, 2, "·5"}, FieldCase{12, 2, "12"}, FieldCase{9999, 4, "9999"},
        // 1 to 4 columns too wide: "%" and all the digits.
        FieldCase{9999.5f, 4, "%10000"}, FieldCase{10000, 4, "%10000"},
        FieldCase{12345678, 4, "%12345678"}, FieldCase{100, 2, "%100"},
        FieldCase{999999, 2, "%999999"},
        // 5 or more too wide: a mantissa of w - 1 digits and a power of ten.
        FieldCase{123456789.0f, 4, "%·123E+06"}, FieldCase{123500000.0f, 4, "%·124E+06"},
        FieldCase{999600000.0f, 4, "%·100E+07"}, FieldCase{1234567, 2, "%·1E+06"},
        FieldCase{3.4028235e38f, 4, "%·340E+36"},
        // The minus takes one of the columns and counts toward the overflow.
        FieldCase{-12, 4, "·-12"}, FieldCase{-999, 4, "-999"}, FieldCase{-2.5f, 2, "-3"},
        FieldCase{-1000, 4, "%-1000"}, FieldCase{-10, 2, "%-10"},
        FieldCase{-1234567, 4, "%-1234567"}, FieldCase{-12345678, 4, "%-123E+05"},
        FieldCase{-0.4f, 2, "·0"},
        // Far beyond any line of 30 characters.
        FieldCase{std::numeric_limits<float>::infinity(), 4, "%INF"},
        FieldCase{std::numeric_limits<float>::quiet_NaN(), 4, "%NAN"}));

// ---- reducing the sixteenths ------------------------------------------------

// 1/16 to 15/16 in lowest terms: the numerator and 16 divided by their
// greatest common divisor.
TEST(ReduceSixteenths, GivesEveryFractionInLowestTerms) {
  for (int n = 1; n <= 15; ++n) {
    const int divisor = std::gcd(n, 16);
    ShownFigures f{3, 11, static_cast<float>(n), 16};
    reduceSixteenths(f);
    EXPECT_EQ(f.shownNumerator, n / divisor) << n << "/16";
    EXPECT_EQ(f.shownDenominator, 16 / divisor) << n << "/16";
    EXPECT_EQ(f.shownInches, 11) << n << "/16";
    EXPECT_EQ(f.shownFeet, 3) << n << "/16";
  }
}

// The ends of the range and sixteenths that are not whole.
struct ReductionCase {
  float sixteenths;
  float numerator, denominator, inches;  // inches start at 11
};

void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.sixteenths << "/16"; }

class ReduceSixteenths : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(ReduceSixteenths, CarriesAWholeInchAndLeavesTheRestAlone) {
  const ReductionCase& c = GetParam();
  ShownFigures f{3, 11, c.sixteenths, 16};
  reduceSixteenths(f);
  EXPECT_EQ(f.shownNumerator, c.numerator);
  EXPECT_EQ(f.shownDenominator, c.denominator);
  EXPECT_EQ(f.shownInches, c.inches);
  EXPECT_EQ(f.shownFeet, 3);  // no carry into the feet
}

INSTANTIATE_TEST_SUITE_P(Table, ReduceSixteenths,
                         ::testing::Values(ReductionCase{0, 0, 16, 11},
                                           // A whole inch goes into the inches, even past 11.
                                           ReductionCase{16, 0, 16, 12},
                                           // Only exact matches reduce.
                                           ReductionCase{15.84f, 15.84f, 16, 11},
                                           ReductionCase{8.5f, 8.5f, 16, 11},
                                           ReductionCase{2.0000002f, 2.0000002f, 16, 11}));

// ---- splitting a value ------------------------------------------------------

struct SplitCase {
  const char* what;
  double value;
  bool total;  // the total's rule (sixteenths rounded to even) or the entry's
  ShownFigures figures;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.what << (c.total ? " (total)" : " (entry)");
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesFeetInchesAndSixteenths) {
  const SplitCase& c = GetParam();
  const ShownFigures f = c.total ? splitTotal(c.value) : splitEntry(c.value);
  EXPECT_EQ(f.shownFeet, c.figures.shownFeet);
  EXPECT_EQ(f.shownInches, c.figures.shownInches);
  EXPECT_EQ(f.shownNumerator, c.figures.shownNumerator);
  EXPECT_EQ(f.shownDenominator, c.figures.shownDenominator);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Split,
    ::testing::Values(
        SplitCase{"1-1/3", 1.3333333333333333, false, {0, 1, 5.3333335f, 16}},
        SplitCase{"1-1/3", 1.3333333333333333, true, {0, 1, 5, 16}},
        SplitCase{"2-5/32", 2.15625, false, {0, 2, 2.5f, 16}},
        SplitCase{"2-5/32", 2.15625, true, {0, 2, 1, 8}},
        SplitCase{"1/32", 0.03125, false, {0, 0, 0.5f, 16}},
        SplitCase{"1/32", 0.03125, true, {0, 0, 0, 16}},
        SplitCase{"3/32", 0.09375, true, {0, 0, 1, 8}},  // 1.5 rounds to even: 2/16
        SplitCase{"5'11-31/32", 71.96875, false, {5, 11, 15.5f, 16}},
        SplitCase{"5'11-31/32", 71.96875, true, {5, 12, 0, 16}},
        SplitCase{"-6'3-1/2", -75.5, false, {6, 3, 1, 2}},
        SplitCase{"-6'3-1/2", -75.5, true, {6, 3, 1, 2}},
        SplitCase{"-0", -0.0, false, {0, 0, 0, 16}},
        SplitCase{"9999'11-15/16", 119999.9375, true, {9999, 11, 15, 16}},
        // Just below 2^24 feet: whole feet are still exact in single precision.
        SplitCase{"16777215'11-1/2", 201326591.5, false, {16777215, 11, 1, 2}},
        // From 2^24 feet the feet field shows the single-precision figure, the
        // inches stay 0 to 11 (12 after the carry) from the exact whole feet.
        SplitCase{"16777217'4", 201326608, false, {16777216, 4, 0, 16}},
        SplitCase{"16777217'4", 201326608, true, {16777216, 4, 0, 16}},
        SplitCase{"16777219'1", 201326629, false, {16777220, 1, 0, 16}},
        SplitCase{"-16777219'1", -201326629, true, {16777220, 1, 0, 16}},
        SplitCase{"16777216'11-31/32", 201326603.96875, false, {16777216, 11, 15.5f, 16}},
        SplitCase{"16777216'11-31/32", 201326603.96875, true, {16777216, 12, 0, 16}},
        SplitCase{"2^100 inches", 0x1p100, true, {1.0563755316726344e29f, 4, 0, 16}},
        SplitCase{"2^101 inches", 0x1p101, false, {2.1127510633452688e29f, 8, 0, 16}}));

// The inches are the truncated remainder of |v| by 12 at every magnitude, on
// both sides of 2^63 where the way of taking it changes.
TEST(Split, InchesAreTheRemainderByTwelve) {
  for (const double v : {0.5, 11.99, 12.0, -143.9999, 0x1p52 + 0.5, 0x1p53, 0x1p62 + 10240,
                         0x1p63 - 1024, 0x1p63, 0x1p64 + 0x1p12, 1e300}) {
    const float expected = static_cast<float>(std::trunc(std::fmod(std::fabs(v), 12.0)));
    // The entry's rule: no carry can come from sixteenths that are not 16.
    EXPECT_EQ(splitEntry(v).shownInches, expected) << v;
  }
}

// ---- the tape line on the screen --------------------------------------------

// The help screen's examples typed one after another on an empty tape.
TEST(TapeLine, TheHelpScreenExamplesOnOneTape) {
  const CalculatorRun run("3\r3-1/4\r4'\r6'3-1/2\r2.125'\r-6'3-1/2\r");
  struct Row {
    int slot;
    Half entry, total;
  };
  const Row rows[] = {
      {1, {"····0'·3-·0/16″", 0, 15}, {"·······0'·3-·0/16″", 0, 7}},
      {2, {"····0'·3-·1/·4″", 0, 15}, {"·······0'·6-·1/·4″", 0, 7}},
      {3, {"····4'·0-·0/16″", 0, 15}, {"·······4'·6-·1/·4″", 0, 7}},
      {4, {"····6'·3-·1/·2″", 0, 15}, {"······10'·9-·3/·4″", 0, 7}},
      {5, {"····2'·1-·1/·2″", 0, 15}, {"······12'11-·1/·4″", 0, 7}},
      {6, {"-···6'·3-·1/·2″", 4, 15}, {"·······6'·7-·3/·4″", 0, 7}},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(showsTapeLine(run.screen(), r.slot, r.entry, r.total)) << "slot " << r.slot;
  }
  EXPECT_EQ(run.tape().totals[6], 79.75);
  EXPECT_EQ(run.tape().entryIndex, 7);
}

struct SingleCase {
  const char* line;
  double entry;
  Half entryHalf, totalHalf;
};

void PrintTo(const SingleCase& c, std::ostream* os) { *os << testing::quoted(c.line); }

class SingleEntry : public ::testing::TestWithParam<SingleCase> {};

// One line on an empty tape: the total equals the entry, yet the halves differ.
TEST_P(SingleEntry, ShowsBothHalvesOnTheFirstLine) {
  const SingleCase& c = GetParam();
  const CalculatorRun run(std::string(c.line) + "\r");
  EXPECT_EQ(run.tape().entries[1], c.entry);
  EXPECT_EQ(std::signbit(run.tape().entries[1]), std::signbit(c.entry));
  EXPECT_TRUE(showsTapeLine(run.screen(), 1, c.entryHalf, c.totalHalf));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SingleEntry,
    ::testing::Values(
        SingleCase{
            "1-1/3", 1.3333333333333333, {"····0'·1-·5/16″", 0, 15}, {"·······0'·1-·5/16″", 0, 7}},
        SingleCase{"2-5/32", 2.15625, {"····0'·2-·3/16″", 0, 15}, {"·······0'·2-·1/·8″", 0, 7}},
        SingleCase{"1/32", 0.03125, {"····0'·0-·1/16″", 0, 15}, {"·······0'·0-·0/16″", 0, 7}},
        SingleCase{
            "0.7'", 8.399999856948853, {"····0'·8-·6/16″", 0, 15}, {"·······0'·8-·3/·8″", 0, 7}},
        SingleCase{
            "0.99", 0.9900000095367432, {"····0'·0-16/16″", 0, 15}, {"·······0'·1-·0/16″", 0, 7}},
        SingleCase{
            "11.97", 11.970000267028809, {"····0'11-16/16″", 0, 15}, {"·······0'12-·0/16″", 0, 7}},
        SingleCase{
            "5'11-31/32", 71.96875, {"····5'11-16/16″", 0, 15}, {"·······5'12-·0/16″", 0, 7}},
        SingleCase{"-0", -0.0, {"····0'·0-·0/16″", 0, 15}, {"·······0'·0-·0/16″", 0, 7}},
        SingleCase{
            "9999'11-15/16", 119999.9375, {"·9999'11-15/16″", 0, 15}, {"····9999'11-15/16″", 0, 7}},
        // The feet field overflows: each half two columns longer, ending in column 80.
        SingleCase{"10000'", 120000, {"·%10000'·0-·0/16″", 0, 15}, {"····%10000'·0-·0/16″", 0, 7}},
        // All figures zero, still the minus and red.
        SingleCase{"-1/32", -0.03125, {"-···0'·0-·1/16″", 4, 15}, {"···-···0'·0-·0/16″", 4, 7}},
        // A whole number of inches shows 0/16; a negative value shows its magnitude.
        SingleCase{"-6'3-1/2", -75.5, {"-···6'·3-·1/·2″", 4, 15}, {"···-···6'·3-·1/·2″", 4, 7}},
        // From 2^24 feet the inches still come out 0 to 11.
        SingleCase{
            "201326608", 201326608, {"·%16777216'·4-·0/16″", 0, 15}, {"····%16777216'·4-", 0, 7}}));

// The writer alone: only the 33 cells of the line change, no line end follows.
TEST(TapeLine, WritesOnlyItsOwnCellsAndLeavesTheCursorAfterThem) {
  struct Case {
    float entryIndex;
    int row;
    std::string shown;
    int lastColumn;
  };
  const Case cases[] = {
      {5, 8, plain("-···6'·3-·1/·2″·······1'·0-·1/·4″"), 76},
      {38, 41, plain("····0'·0-·0/16″·······1'·0-·1/·4″"), 76},
      {39, 41, kLimitMessage, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    testing::ScriptedConsole console;
    console.setColour(1, 2);
    console.clearConsole();
    for (int row = 1; row <= 43; ++row) {
      console.setCursor(row, 1);
      console.writeField(std::string(80, 'x'));
    }
    Tape tape;
    tape.entries[5] = -75.5;
    tape.totals[5] = 12.25;
    tape.totals[38] = 12.25;
    tape.entries[39] = tape.totals[39] = 99;
    tape.entryIndex = c.entryIndex;
    writeTapeLine(console, tape);

    const ScreenBuffer& s = console.screen;
    EXPECT_EQ(testing::rowText(s, c.row, layout::kTapeColumn, layout::kTapeLineWidth), c.shown);
    EXPECT_EQ(s.cursorRow(), c.row);
    EXPECT_EQ(s.cursorColumn(), c.lastColumn + 1);
    for (int row = 1; row <= 43; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (row == c.row && column >= layout::kTapeColumn && column <= c.lastColumn) continue;
        const Cell& cell = s.cell(row, column);
        ASSERT_TRUE(cell.code == 'x' && cell.foreground == 1 && cell.background == 2)
            << "row " << row << " column " << column;
      }
    }
  }
}

// ---- the quick way for whole sixteenths ----------------------------------------

// The halves of values that are whole sixteenths are made from integers and
// tables; every value must give the text the fields give.
TEST(TapeLineHalves, AreTheFieldsTextForEveryValue) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.99,
                                11.97,
                                71.96875,
                                0.03125,
                                -0.03125,
                                2.15625,
                                1.0 / 3,
                                8.399999856948853,
                                119999.9375,
                                120000,
                                -120000,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                1e300,
                                -1e300};
  // Every sixteenth of the first 20 feet each way, and halves of sixteenths.
  for (int s = -20 * 192; s <= 20 * 192; ++s) {
    values.push_back(s / 16.0);
    values.push_back((s + 0.5) / 16.0);
  }
  // Around the edges: 10 000 feet (the field's width), 2^24 feet (whole feet
  // no longer exact in single precision) and 10^8 feet (the quick way's end).
  for (const double feet : {10000.0, 16777216.0, 99999999.0, 100000000.0, 1e9}) {
    for (double s = -300; s <= 300; ++s) {
      values.push_back((feet * 192 + s) / 16);
      values.push_back(-(feet * 192 + s) / 16);
    }
  }
  // Whole sixteenths of every size, spread over the magnitudes.
  std::uint64_t state = 12345;
  for (int n = 0; n < 20000; ++n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double magnitude = std::ldexp(1.0, static_cast<int>(state >> 59));  // up to 2^31
    const double s =
        std::trunc(static_cast<double>(state >> 11) / 9007199254740992.0 * magnitude * 192 * 16);
    values.push_back((n % 2 == 0 ? s : -s) / 16);
  }
  for (const double v : values) {
    std::string quick, byFields;
    appendEntryHalf(quick, v);
    appendEntryHalfByFields(byFields, v);
    ASSERT_EQ(quick, byFields) << std::setprecision(17) << v << " as an entry";
    quick.clear(), byFields.clear();
    appendTotalHalf(quick, v);
    appendTotalHalfByFields(byFields, v);
    ASSERT_EQ(quick, byFields) << std::setprecision(17) << v << " as a total";
  }
}

// The quick way written into cells of its own: every whole sixteenth below
// 10^8 feet, each way, gives the fields' text within kQuickHalfSize cells
// and touches none after them; every other value is left to the fields.
TEST(TapeLineHalves, WrittenQuicklyIntoCells) {
  std::vector<double> wholeSixteenths = {0.0, -0.0};
  for (int s = -3 * 192; s <= 3 * 192; ++s) wholeSixteenths.push_back(s / 16.0);
  for (const double feet : {9999.0, 10000.0, 16777215.0, 16777216.0, 16777217.0, 99999990.0}) {
    for (double s = -20; s < 20; ++s) {
      wholeSixteenths.push_back((feet * 192 + s) / 16);
      wholeSixteenths.push_back(-(feet * 192 + s) / 16);
    }
  }
  const std::vector<double> others = {0.03125,
                                      -0.03125,
                                      1.0 / 3,
                                      71.96875,
                                      8.399999856948853,
                                      99999999.0 * 12,  // feet of 10^8 in single precision
                                      1e8 * 12,
                                      -1e8 * 12,
                                      1e300,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};
  const auto check = [](double v, bool quick) {
    for (const bool total : {false, true}) {
      std::array<char, kQuickHalfSize + 8> cells;
      cells.fill('@');
      const char* end =
          total ? writeTotalHalfQuickly(cells.data(), v) : writeEntryHalfQuickly(cells.data(), v);
      std::string byFields;
      if (total)
        appendTotalHalfByFields(byFields, v);
      else
        appendEntryHalfByFields(byFields, v);
      SCOPED_TRACE(::testing::Message() << std::setprecision(17) << v << (total ? " total" : ""));
      if (!quick) {
        EXPECT_EQ(end, nullptr);
        continue;
      }
      ASSERT_NE(end, nullptr);
      ASSERT_LE(end - cells.data(), static_cast<std::ptrdiff_t>(kQuickHalfSize));
      EXPECT_EQ(std::string(static_cast<const char*>(cells.data()), end), byFields);
      EXPECT_EQ(std::string(cells.data() + kQuickHalfSize, 8), "@@@@@@@@");
    }
  };
  for (const double v : wholeSixteenths) check(v, true);
  for (const double v : others) check(v, false);
}

// The halves the quick way makes, pinned: the sign columns, the field's "%"
// form past 9999 feet, the feet rounded as single precision holds them past
// 2^24, and the fields again once the feet need the power-of-ten form.
TEST(TapeLineHalves, OfWholeSixteenthsPinned) {
  struct Case {
    double value;
    const char* entry;
    const char* total;
  };
  const Case cases[] = {
      {75.5, "····6'·3-·1/·2″", "·······6'·3-·1/·2″"},
      {-0.0, "····0'·0-·0/16″", "·······0'·0-·0/16″"},
      {-0.0625, "-···0'·0-·1/16″", "···-···0'·0-·1/16″"},
      {143.9375, "···11'11-15/16″", "······11'11-15/16″"},
      {120000, "·%10000'·0-·0/16″", "····%10000'·0-·0/16″"},
      {16777217.0 * 12 + 5.25, "·%16777216'·5-·1/·4″", "····%16777216'·5-·1/·4″"},
      {1e8 * 12, "·%·100E+06'·0-·0/16″", "····%·100E+06'·0-·0/16″"},
  };
  for (const Case& c : cases) {
    std::string entry, total;
    appendEntryHalf(entry, c.value);
    appendTotalHalf(total, c.value);
    EXPECT_EQ(entry, plain(c.entry)) << c.value;
    EXPECT_EQ(total, plain(c.total)) << c.value;
  }
}

}  // namespace
}  // namespace footinch
