// Text pasted into the machine: read as lines of a list, never as keys. Each
// whole line is an entry, the last one without a line end is left in the
// input line, and the first line that does not read ends the paste.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_layout.h"
#include "control/calculator.h"
#include "control/tape_observer.h"
#include "support/calculator_run.h"
#include "support/text.h"

namespace footinch {
namespace {

using testing::CalculatorRun;
using testing::ScriptedConsole;

// Keys typed, then a paste, then keys again.
struct Pasting {
  const char* what;
  std::string typed;
  std::string pasted;
  std::string typedAfter;
  std::vector<double> entries;  // the tape's, in order
  std::string inputLine;        // at the end
};

void PrintTo(const Pasting& p, std::ostream* os) { *os << p.what; }

CalculatorRun runOf(const Pasting& p) {
  return CalculatorRun(p.typed, [&](ScriptedConsole& console) {
    console.paste(p.pasted);
    console.type(p.typedAfter);
  });
}

class PastedLines : public ::testing::TestWithParam<Pasting> {};

TEST_P(PastedLines, MakeTheirEntriesAndLeaveTheInputLine) {
  const Pasting& p = GetParam();
  const CalculatorRun s = runOf(p);
  EXPECT_EQ(s.status, 1) << "the run ended only because the keys ran out";
  EXPECT_EQ(s.console.sizeCalls, 1) << "never restarted";
  std::vector<double> entries;
  for (int slot = 1; slot < s.tape().slot(); ++slot) entries.push_back(s.tape().entries[slot]);
  EXPECT_EQ(entries, p.entries);
  EXPECT_EQ(s.state().inputLine, p.inputLine);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PastedLines,
    ::testing::Values(
        Pasting{
            "each whole line is one entry", "", "3-1/4\r6'3-1/2\r12\r", "", {3.25, 75.5, 12}, ""},
        Pasting{"LF and CR LF end lines as CR does", "", "3\n4\r\n5\r", "", {3, 4, 5}, ""},
        Pasting{"blank lines, comments and C lines add nothing and never restart",
                "",
                "# kitchen\r\r\r\n3 # door\rC\rc   # pantry\r  \r4\r",
                "",
                {3, 4},
                ""},
        Pasting{"a subtraction", "2\r", "-1/8\r", "", {2, -0.125}, ""},
        Pasting{"the last line without a line end is left in the input line",
                "",
                "3\r6'3-1/2",
                "",
                {3},
                "6'3-1/2"},
        Pasting{"a comment after the last line is not kept", "", "12 # studs", "", {}, "12"},
        Pasting{"typing goes on from the last line", "", "6'3-", "1/2\r", {75.5}, ""},
        Pasting{"the paste goes on from the typed line", "6'", "3-1/2\r4\r", "", {75.5, 4}, ""},
        Pasting{"a line end alone confirms the typed line", "6'", "\r", "", {72}, ""},
        Pasting{"typed and pasted without a line end make one line", "6'", "3", "", {}, "6'3"},
        Pasting{"minus signs alone wait for the rest", "", "-", "3\r", {-3}, ""},
        Pasting{"the paste stops at the first line it cannot read",
                "",
                "3\r6'abc\r4\r5",
                "",
                {3},
                "6'"},
        Pasting{"a line that cannot read, after the typed line", "5", "q\r3\r", "", {}, "5"},
        Pasting{"a sentence is no key: it neither quits nor restarts",
                "",
                "Cut list: 2x 3' pieces, check quality",
                "",
                {},
                "23'"},
        Pasting{"a control character is no line end",
                "",
                "3\x0c"
                "4\r5\r",
                "",
                {},
                "34"},
        Pasting{"a number too large to hold ends the paste",
                "",
                "1\r" + std::string(39, '9') + "\r2\r",
                "",
                {1},
                std::string(39, '9')},
        Pasting{"an empty paste changes nothing", "6'", "", "3\r", {75}, ""},
        // Lengths as people write them, read as a list reads them.
        Pasting{"written lines each make their entry", "", "3 1/2\r5ft 3in\r", "", {3.5, 63}, ""},
        Pasting{"a written last line goes into the input line in the machine's notation",
                "",
                "5' 3 1/2\"",
                "",
                {},
                "5'3-1/2"},
        Pasting{"unit words too", "", "5ft 3in", "", {}, "5'3"},
        Pasting{"a metric length without a line end is an entry at once",
                "",
                "333mm",
                "",
                {333 / 25.4},
                ""},
        Pasting{
            "a count without a line end is an entry at once", "", "4 @ 2'11-3/4", "", {143}, ""},
        Pasting{"a line with two readings stops the paste", "", "5'-9\r3\r", "", {}, "5'-9"}),
    [](const auto& info) { return testing::identifier(info.param.what); });

// No pasted character is a key of the key table: it does not quit, restart,
// open a page or erase, and the key typed after it is typed.
TEST(Pastes, AreNoKeys) {
  for (const char c : std::string("qQ\x1b"
                                  "cChH?sS\x08\x0c\x7f=+ ")) {
    const CalculatorRun s("6", [&](ScriptedConsole& console) {
      console.paste(std::string(1, c));
      console.type("7");
    });
    EXPECT_EQ(s.status, 1) << int{c};
    EXPECT_EQ(s.console.sizeCalls, 1) << int{c};
    EXPECT_EQ(s.state().inputLine, "67") << int{c};
    EXPECT_EQ(s.tape().slot(), 1) << int{c};
  }
}

// What a paste shows is what the same keys typed show: the tape lines, the
// input field and its colours, and no more.
TEST(Pastes, ShowWhatTheSameKeysTypedShow) {
  const struct {
    std::string typed, pasted, sameKeys;
  } cases[] = {
      {"", "6'3-1/2\r", "6'3-1/2\r"},
      {"", "3\r-4\r5'", "3\r-4\r5'"},
      {"", "3\r", "3\r"},
      {"", "6'3-1/2", "6'3-1/2"},
      {"6'", "3\r", "6'3\r"},
      {"5", "\r5", "5\r5"},
      {"-", "\r", "-\r"},
      {"", "# a comment\r\r", ""},
      {"", "abc\r3\r", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const CalculatorRun s(c.typed, [&](ScriptedConsole& console) { console.paste(c.pasted); });
    const CalculatorRun keys(c.sameKeys);
    for (int r = 1; r <= layout::kScreenRows; ++r)
      for (int col = 1; col <= layout::kScreenColumns; ++col)
        ASSERT_EQ(s.screen().cell(r, col), keys.screen().cell(r, col))
            << "typed \"" << c.typed << "\", pasted \"" << c.pasted << "\": row " << r
            << ", column " << col;
    EXPECT_EQ(s.screen().foreground(), keys.screen().foreground()) << c.pasted;
    EXPECT_EQ(s.screen().background(), keys.screen().background()) << c.pasted;
  }
}

TEST(Pastes, KeepTheInputLinesLimit) {
  const std::size_t longest = Calculator::kLongestLine;
  const struct {
    const char* what;
    std::string typed, pasted;
  } cases[] = {
      {"a long last line", "", std::string(longest + 10, '1')},
      {"a last line after a long typed one", std::string(longest - 3, '1'), "2345"},
      {"a long line that does not read", "", std::string(longest + 10, '1') + "x\r"},
  };
  for (const auto& c : cases) {
    const CalculatorRun s(c.typed, [&](ScriptedConsole& console) { console.paste(c.pasted); });
    EXPECT_EQ(s.state().inputLine.size(), longest) << c.what;
  }
}

TEST(Pastes, FillTheTapeAsTypedEntriesDo) {
  std::string lines;
  for (int n = 0; n < 40; ++n) lines += "1\r";
  const CalculatorRun s("", [&](ScriptedConsole& console) { console.paste(lines); });
  EXPECT_EQ(s.tape().entryIndex, Tape::kOverflowSlot);
  EXPECT_EQ(s.tape().totals[Tape::kLastShownSlot], 38);
  EXPECT_EQ(s.tape().totals[Tape::kOverflowSlot], 39);
}

// What a tape record is told.
struct Heard : TapeObserver {
  std::vector<std::string> events;
  void entryConfirmed(std::string_view line, double entry) override {
    events.push_back(std::string(line) + " = " + std::to_string(entry));
  }
  void tapeRestarted() override { events.emplace_back("(restart)"); }
};

TEST(Pastes, TellTheObserverEachEntryAsWrittenAndNoRestart) {
  Heard heard;
  ScriptedConsole console;
  console.type("6'");
  console.paste("3-1/2  # door\r\r  12 \rC\r-1/8\rabc\r4\r");
  Calculator calculator(console, &heard);
  calculator.run();
  EXPECT_EQ(heard.events, (std::vector<std::string>{"6'3-1/2 = 75.500000", "12 = 12.000000",
                                                    "-1/8 = -0.125000"}));
}

// A page waits for a key: a paste does not end the wait and is dropped.
TEST(Pastes, OnAPageAreDropped) {
  const CalculatorRun s("6h", [](ScriptedConsole& console) {
    console.paste("5\r");
    console.type("7");  // closes the page, and is dropped with it
  });
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.tape().slot(), 1);
  EXPECT_EQ(s.state().inputLine, "6");
}

}  // namespace
}  // namespace footinch
