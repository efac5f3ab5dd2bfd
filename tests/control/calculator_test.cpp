// The key loop, restart, quit and the input line, driven by typed keys on a
// scripted console.
#include "control/calculator.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_layout.h"
#include "support/calculator_run.h"

namespace footinch {
namespace {

using testing::CalculatorRun;
using testing::coloured;
using testing::fieldOf;
using testing::rowText;
using testing::ScriptedConsole;

// Ctrl+H sends this same code, so a test that types it covers both keys.
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEscape = 27;

TEST(KeyTable, DimensionCharactersAreAppendedInOrder) {
  const CalculatorRun s("0123456789.'\"-/");
  EXPECT_EQ(s.state().inputLine, "0123456789.'\"-/");
}

TEST(KeyTable, KeysOutsideTheTableChangeNothing) {
  // Letters, Tab, Ctrl+C, Ctrl+Z, Ctrl+S, a key without a character (0).
  for (const char key : {'x', 'A', '\t', '\x03', '\x1a', '\x13', '\0'}) {
    // Adding the char to a std::string keeps even '\0' as a typed key; in a plain C string it
    // would only end the text.
    const CalculatorRun s(std::string("6'") + key);
    EXPECT_EQ(s.state().inputLine, "6'") << int(key);
    EXPECT_EQ(s.status, 1) << "the run ended only because the keys ran out";
  }
}

// The code 72 is also that of the letter H, so the key has to arrive marked as extended to be told
// from a typed character.
TEST(KeyTable, AnExtendedKeyAddsNothingToTheLine) {
  const CalculatorRun s("6", [](ScriptedConsole& console) {
    console.typeExtended(72);  // up arrow
    console.type("'");
  });
  EXPECT_EQ(s.state().inputLine, "6'");
}

TEST(KeyTable, UntypedKeysLeaveTheScreenAlone) {
  const CalculatorRun s("6x\t\x03");
  // Run once without the ignored keys to compare the screens.
  const CalculatorRun reference("6");
  for (int r = 1; r <= layout::kScreenRows; ++r)
    for (int c = 1; c <= layout::kScreenColumns; ++c)
      ASSERT_EQ(s.screen().cell(r, c), reference.screen().cell(r, c)) << r << "," << c;
}

// Backspace turns 12 into 1, the 3 makes it 13, and + confirms that: the line is empty again and
// entryIndex, the slot the next entry takes, goes from 1 to 2.
TEST(KeyTable, CtrlHErasesLikeBackspaceAndPlusIsNeverAppended) {
  const CalculatorRun s(std::string("12") + kBackspace + "3+");
  EXPECT_EQ(s.state().inputLine, "");
  EXPECT_EQ(s.tape().entryIndex, 2) << "the line 13 was confirmed by +";
}

TEST(KeyTable, EveryConfirmKeyEvaluatesAndResetsTheLine) {
  for (const char key : {'=', kEnter, ' ', '+'}) {
    // The minus matters here: a positive entry would leave entrySign at 1 anyway and could not
    // show that confirming resets it.
    const CalculatorRun s(std::string("-6'3") + key);
    EXPECT_EQ(s.state().inputLine, "") << key;
    EXPECT_EQ(s.tape().parts.entrySign, 1) << key;
    EXPECT_EQ(s.field(), fieldOf("")) << key;
    EXPECT_TRUE(s.fieldColoured(7, 9)) << key;
  }
}

// The last Enter does not meet an empty line but one of two minuses, which adds no tape line
// either; entryIndex stays at 1, its value on a fresh tape.
TEST(KeyTable, AConfirmKeyOnAnEmptyLineAddsNoTapeLine) {
  const CalculatorRun s(std::string("=") + kEnter + " +--" + kEnter);
  EXPECT_EQ(s.tape().entryIndex, 1);
  EXPECT_EQ(s.tape().entries[1], 0);
}

TEST(KeyTable, QuitKeysEndWithStatus0AndReadNoFurtherKey) {
  for (const char key : {'Q', 'q', kEscape}) {
    const CalculatorRun s(std::string("12") + key + "345");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.console.endCalls, 1);
    EXPECT_EQ(s.console.keysLeft(), 3u);
  }
}

TEST(KeyTable, QuitClearsTheScreenInTheColoursLastSet) {
  const CalculatorRun s("6q");  // the input field left 15 on 9
  for (int r = 1; r <= layout::kScreenRows; ++r)
    ASSERT_TRUE(coloured(s.screen(), r, 1, layout::kScreenColumns, 15, 9));
  // The 6 stood in this row, so blanks here show that the text went too and not just the colours.
  EXPECT_EQ(rowText(s.screen(), layout::kFieldRow, 1, layout::kScreenColumns),
            std::string(layout::kScreenColumns, ' '));
}

TEST(Restart, EmptiesTheTapeAndTheLineAndStartsAgain) {
  // Two entries are confirmed and a third, 6'3-, is left unfinished, so the restart has both a
  // tape and a line to empty. The console is asked for its size once at the start and once more by
  // the restart, hence 2.
  const CalculatorRun s("3\r4\r6'3-c");
  EXPECT_EQ(s.console.sizeCalls, 2);
  EXPECT_EQ(s.state().inputLine, "");
  EXPECT_EQ(s.tape().entryIndex, 1);
  EXPECT_EQ(s.tape().parts.entrySign, 1);
  for (int slot = 0; slot < Tape::kSlots; ++slot) {
    EXPECT_EQ(s.tape().entries[slot], 0) << slot;
    EXPECT_EQ(s.tape().totals[slot], 0) << slot;
  }
}

TEST(Restart, TheNextEntryStartsAFreshTape) {
  const CalculatorRun s("3\r4\rC5\r");
  // With the old tape still there, 5 would land in slot 3 with a total of 12.
  EXPECT_EQ(s.tape().entryIndex, 2);
  EXPECT_EQ(s.tape().entries[1], 5);
  EXPECT_EQ(s.tape().totals[1], 5);
}

TEST(Restart, KeepsTheColoursThatWereCurrentForRow43) {
  const CalculatorRun typed("6c");  // right after a character: 15 on 9
  EXPECT_TRUE(coloured(typed.screen(), layout::kScreenRows, 1, layout::kScreenColumns, 15, 9));
  const CalculatorRun evaluated("6\rc");  // right after an evaluation: 7 on 9
  EXPECT_TRUE(coloured(evaluated.screen(), layout::kScreenRows, 1, layout::kScreenColumns, 7, 9));
}

TEST(Stop, ATooSmallConsoleStopsBeforeAnyKeyIsReadWithStatus1) {
  // The q left unread is what tells this stop from a quit, which would have ended with status 0.
  const CalculatorRun s("123q", [](ScriptedConsole& console) { console.availableRows = 24; });
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.console.endCalls, 1);
  EXPECT_EQ(s.console.keysLeft(), 4u);
}

// The scripted console stands for a lost keyboard once its keys run out. The second run checks the
// wait inside a page, opened by h, which reads keys apart from an entry being typed.
TEST(Stop, AKeyboardThatIsGoneEndsTheProgramWithStatus1) {
  const CalculatorRun s("12");
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.console.endCalls, 1);
  const CalculatorRun onAPage("1h");  // gone while a page waits
  EXPECT_EQ(onAPage.status, 1);
}

}  // namespace
}  // namespace footinch
