// Input that would spoil or freeze the tape: a value that is no finite number
// makes no entry, the input line stops at 4 000 characters, and the observer
// hears of every entry and restart as it is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "support/calculator_run.h"

namespace footinch {
namespace {

using testing::CalculatorRun;
using testing::fieldOf;
using testing::rowText;

// A value too large to hold is taken like an empty line: the tape, the line
// and the field are as if the confirm key had been pressed on nothing.
TEST(SturdyInput, ALineWithoutAFiniteValueMakesNoEntry) {
  const std::string nines(39, '9');
  for (const std::string& line : {nines, "-" + nines + "'", nines + "/" + nines, "1'" + nines}) {
    SCOPED_TRACE(line.substr(0, 8));
    const CalculatorRun s("3\r" + line + "\r-1\r");
    const CalculatorRun reference("3\r\r-1\r");
    EXPECT_EQ(s.tape().entries, reference.tape().entries);
    EXPECT_EQ(s.tape().totals, reference.tape().totals);
    EXPECT_EQ(s.tape().entryIndex, 3);
    EXPECT_EQ(s.state().inputLine, "");
    EXPECT_EQ(s.field(), fieldOf(""));
    EXPECT_TRUE(s.fieldColoured(7, 9));
    // The second entry's line is on the tape's second row, its total 2 inches.
    const auto secondLine = [](const CalculatorRun& run) {
      return rowText(run.screen(), layout::tapeRow(2), layout::kTapeColumn, layout::kTapeLineWidth);
    };
    EXPECT_EQ(secondLine(s), secondLine(reference));
  }
}

TEST(SturdyInput, TheInputLineStopsAtItsLongest) {
  const std::size_t longest = Calculator::kLongestLine;
  EXPECT_EQ(longest, 4000u);
  // Three keys beyond the longest line are dropped; Backspace makes room again.
  const std::string full = std::string(longest - 2, '0') + "12";
  const CalculatorRun s(full + "345");
  EXPECT_EQ(s.state().inputLine, full);
  const CalculatorRun erased(full + "345\b7");
  EXPECT_EQ(erased.state().inputLine, std::string(longest - 2, '0') + "17");

  // The line still confirms: 000...012 is 12 inches.
  const CalculatorRun confirmed(full + "345\r");
  EXPECT_EQ(confirmed.tape().entries[1], 12);
  EXPECT_EQ(confirmed.state().inputLine, "");
}

// What a tape record is told.
struct Heard : TapeObserver {
  std::vector<std::string> events;
  void entryConfirmed(std::string_view line, double) override { events.emplace_back(line); }
  void tapeRestarted() override { events.emplace_back("(restart)"); }
};

TEST(SturdyInput, TheObserverHearsEveryEntryAndRestart) {
  Heard heard;
  testing::ScriptedConsole console;
  // Empty and minus-only lines, a page and a value too large tell nothing.
  console.type("3\r-2'1=\r--+h x" + std::string(39, '9') + " c4 ");
  Calculator calculator(console, &heard);
  calculator.run();
  EXPECT_EQ(heard.events, (std::vector<std::string>{"3", "-2'1", "(restart)", "4"}));
}

TEST(SturdyInput, TheObserverHearsEntriesPastTheShownTape) {
  Heard heard;
  testing::ScriptedConsole console;
  for (int n = 1; n <= 41; ++n) console.type(std::to_string(n) + "\r");
  Calculator calculator(console, &heard);
  calculator.run();
  ASSERT_EQ(heard.events.size(), 41u);
  EXPECT_EQ(heard.events.back(), "41");
  EXPECT_EQ(calculator.state().tape.entryIndex, 39);
}

}  // namespace
}  // namespace footinch
