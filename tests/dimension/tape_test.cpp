// The entry tape: entries and running totals in their slots, the slot 39 that
// every entry past the 38th overwrites, and the limit message.
#include "dimension/tape.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_layout.h"
#include "dimension/tape_line.h"
#include "support/calculator_run.h"
#include "tape_panel.h"

namespace footinch {
namespace {

using layout::kTapeColumn;
using layout::kTapeLineWidth;
using tapetest::Half;
using tapetest::showsTapeLine;
using testing::CalculatorRun;
using testing::coloured;
using testing::rowText;

// Builds key strings for the simulated calculator: "1\r" taken 38 times makes 38 entries of one
// inch. A count of 0 gives an empty string.
std::string repeat(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

TEST(Tape, AccumulateEntryKeepsTheOrderOfOperationsAndTheGuard) {
  Tape tape;
  // The slot is set by hand, so the parts below go into slot 1 without any keys or parser.
  tape.entryIndex = 1;
  tape.parts = {.hasEntry = true,
                .entrySign = -1,
                .feetPart = 1,
                .inchPart = 0.3f,
                .numeratorPart = 5,
                .denominatorPart = 7};
  tape.accumulateEntry();
  // (12 + 0.3f) + 5/7, then the sign; grouped the other way it is ...644.
  EXPECT_EQ(tape.entries[1], -13.014285726206642);
  // The total before slot 1 is 0, so the first total equals its entry to the last bit.
  EXPECT_EQ(tape.totals[1], -13.014285726206642);

  // A denominator of 0 stands for 16, and is left at 16.
  tape.entryIndex = 2;
  // The fields left out take their defaults, so the expected +0.5 also relies on a positive
  // default sign: 8/16 with the denominator put in.
  tape.parts = {.hasEntry = true, .numeratorPart = 8, .denominatorPart = 0};
  tape.accumulateEntry();
  EXPECT_EQ(tape.parts.denominatorPart, 16);
  EXPECT_EQ(tape.entries[2], 0.5);
  EXPECT_EQ(tape.totals[2], -13.014285726206642 + 0.5);
  EXPECT_EQ(tape.entries[0], 0);
  EXPECT_EQ(tape.totals[0], 0);
}

TEST(Tape, AnEntryIsRoundedToDoubleOnceWhenStored) {
  // 1 + 2/3 rounds to ...667; a quotient rounded on its own first gives ...665.
  struct Case {
    float inches, numerator, denominator;
    double stored;
  };
  for (const Case& c : {Case{1, 2, 3, 1.6666666666666667}, Case{1, 2, 7, 1.2857142857142858},
                        Case{1, 1, 3, 1.3333333333333333}}) {
    Tape tape;
    tape.entryIndex = 1;
    tape.parts = {.hasEntry = true,
                  .inchPart = c.inches,
                  .numeratorPart = c.numerator,
                  .denominatorPart = c.denominator};
    tape.accumulateEntry();
    // The comparison is exact because the last bit is what is tested; a near match would accept
    // the doubly rounded sum.
    EXPECT_EQ(tape.entries[1], c.stored) << c.inches << "-" << c.numerator << "/" << c.denominator;
  }
}

TEST(Tape, AdvanceEntryIndexHoldsAt39) {
  Tape tape;
  tape.entryIndex = 1;
  for (int expected = 2; expected <= 39; ++expected) {
    tape.advanceEntryIndex();
    EXPECT_EQ(tape.entryIndex, expected);
  }
  // The 38 calls above took the index from 1 to 39; one more must leave it there, not move it to
  // 40.
  tape.advanceEntryIndex();
  EXPECT_EQ(tape.entryIndex, 39);
}

TEST(Tape, ThreeThirdsOfAnInchSumToExactlyOneInch) {
  const CalculatorRun run("1/3\r1/3\r1/3\r");
  // Exact in doubles: the sum of three rounded thirds falls halfway between 1 and the double below
  // it, and the tie goes to 1.
  EXPECT_EQ(run.tape().totals[3], 1.0);
  // Each entry alone is 5.33 sixteenths, not reduced, its field rounds to 5.
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(run.tape().entries[slot], 1.0 / 3.0);
  }
  const Half entry{"····0'·0-·5/16″", 0, 15};
  EXPECT_TRUE(showsTapeLine(run.screen(), 1, entry, {"·······0'·0-·5/16″", 0, 7}));
  // Two thirds of an inch is 10.67 sixteenths and shows as 11, although the two entries above show
  // 5 each. The total is rounded from the stored sum, not added up from shown fields.
  EXPECT_TRUE(showsTapeLine(run.screen(), 2, entry, {"·······0'·0-11/16″", 0, 7}));
  EXPECT_TRUE(showsTapeLine(run.screen(), 3, entry, {"·······0'·1-·0/16″", 0, 7}));
}

TEST(Tape, RunningTotalsGoThroughZeroAndBack) {
  const CalculatorRun run("5\r-3\r-2\r-1\r1\r");
  // The leading 0 only pads the array, so that the index is the slot number.
  const double totals[] = {0, 5, 2, 0, -1, 0};
  for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(run.tape().totals[slot], totals[slot]);
  EXPECT_EQ(run.tape().entries[2], -3);

  const ScreenBuffer& s = run.screen();
  EXPECT_TRUE(showsTapeLine(s, 1, {"····0'·5-·0/16″", 0, 15}, {"·······0'·5-·0/16″", 0, 7}));
  // Each half takes its colour from its own sign: the entry of -3 is in colour 4, while the total
  // of 2 stays in 0.
  EXPECT_TRUE(showsTapeLine(s, 2, {"-···0'·3-·0/16″", 4, 15}, {"·······0'·2-·0/16″", 0, 7}));
  EXPECT_TRUE(showsTapeLine(s, 3, {"-···0'·2-·0/16″", 4, 15}, {"·······0'·0-·0/16″", 0, 7}));
  EXPECT_TRUE(showsTapeLine(s, 4, {"-···0'·1-·0/16″", 4, 15}, {"···-···0'·1-·0/16″", 4, 7}));
  EXPECT_TRUE(showsTapeLine(s, 5, {"····0'·1-·0/16″", 0, 15}, {"·······0'·0-·0/16″", 0, 7}));
}

// 38 entries of one inch fill the shown slots; the 39th goes to slot 39 and
// shows the limit message over the 38th line.
TEST(Tape, The39thEntryShowsTheLimitMessage) {
  const CalculatorRun full(repeat("1\r", 38));
  EXPECT_EQ(full.tape().entryIndex, 39);
  EXPECT_EQ(full.tape().totals[38], 38);
  EXPECT_TRUE(
      showsTapeLine(full.screen(), 37, {"····0'·1-·0/16″", 0, 15}, {"·······3'·1-·0/16″", 0, 7}));
  EXPECT_TRUE(
      showsTapeLine(full.screen(), 38, {"····0'·1-·0/16″", 0, 15}, {"·······3'·2-·0/16″", 0, 7}));

  const CalculatorRun over(repeat("1\r", 39));
  const Tape& tape = over.tape();
  EXPECT_EQ(tape.entryIndex, 39);
  EXPECT_EQ(tape.entries[39], 1);
  EXPECT_EQ(tape.totals[39], 39);  // stored, never shown
  // Compared over the full width of the line, so no remnant of entry 38 may show beside the
  // message.
  EXPECT_EQ(rowText(over.screen(), layout::kLimitRow, kTapeColumn, kTapeLineWidth), kLimitMessage);
  EXPECT_TRUE(coloured(over.screen(), layout::kLimitRow, kTapeColumn, kTapeLineWidth, 0, 7));
  // The lines above are left as they were.
  EXPECT_TRUE(
      showsTapeLine(over.screen(), 37, {"····0'·1-·0/16″", 0, 15}, {"·······3'·1-·0/16″", 0, 7}));
  // The 1 is added because both end columns count. The stretch runs to the screen's edge, past the
  // tape line itself, to catch stray writes there.
  const int toTheEdge = layout::kScreenColumns - kTapeColumn + 1;
  for (int row = layout::tapeRow(1); row < layout::kLimitRow; ++row) {
    EXPECT_EQ(rowText(over.screen(), row, kTapeColumn, toTheEdge),
              rowText(full.screen(), row, kTapeColumn, toTheEdge))
        << "row " << row;
  }
}

TEST(Tape, EveryEntryPastThe38thOverwritesSlot39) {
  // Slot 39 first takes 100, for a total of 138, then 1. The second total starts again from slot
  // 38, so the 100 drops out of the sum.
  const CalculatorRun run(repeat("1\r", 38) + "100\r1\r");
  const Tape& tape = run.tape();
  EXPECT_EQ(tape.entryIndex, 39);
  EXPECT_EQ(tape.entries[39], 1);
  EXPECT_EQ(tape.totals[39], tape.totals[38] + 1);  // 39, not 139
  EXPECT_EQ(tape.totals[39], 39);
  EXPECT_EQ(rowText(run.screen(), layout::kLimitRow, kTapeColumn, kTapeLineWidth), kLimitMessage);
}

TEST(Tape, TheHelpScreenListsLines1To38AgainWithoutTheMessage) {
  // h shows the help page, x is the key that leaves it.
  const CalculatorRun run(repeat("1\r", 39) + "hx");
  EXPECT_EQ(run.tape().entryIndex, 39);
  for (int slot = 1; slot <= 38; ++slot) {
    const std::string feet = std::to_string(slot / 12);
    const std::string inches = std::to_string(slot % 12);
    // Feet are padded to 8 columns and inches to 2: slot 14 gives seven blanks, then 1' 2- 0/16".
    // Feet reach 3 at most here, so the padding length can't go below zero.
    const std::string total = std::string(8 - feet.size(), ' ') + feet + "'" +
                              std::string(2 - inches.size(), ' ') + inches + "- 0/16\"";
    // Slot 38 is included, so its line must have replaced the limit message.
    EXPECT_TRUE(showsTapeLine(run.screen(), slot, {"····0'·1-·0/16″", 0, 15}, {total, 0, 7}));
  }
}

}  // namespace
}  // namespace footinch
