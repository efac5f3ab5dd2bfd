// The key loop, restart, quit and the input line, driven by typed keys on a
// scripted console.
#include "control/calculator.h"

#include <gtest/gtest.h>

#include <string>

#include "control/session.h"

namespace footinch {
namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEscape = 27;

TEST(KeyTable, DimensionCharactersAreAppendedInOrder) {
  Session s("0123456789.'\"-/");
  s.run();
  EXPECT_EQ(s.state().inputLine, "0123456789.'\"-/");
}

TEST(KeyTable, KeysOutsideTheTableChangeNothing) {
  // Letters, Tab, Ctrl+C, Ctrl+Z, Ctrl+S, a key without a character (0).
  for (const char key : {'x', 'A', '\t', '\x03', '\x1a', '\x13', '\0'}) {
    Session s("6'");
    s.console.type(std::string(1, key));
    s.run();
    EXPECT_EQ(s.state().inputLine, "6'") << int(key);
    EXPECT_EQ(s.status, 1) << "the run ended only because the keys ran out";
  }
}

TEST(KeyTable, AnExtendedKeyAddsNothingToTheLine) {
  Session s("6");
  s.console.typeExtended(72);  // up arrow
  s.console.type("'");
  s.run();
  EXPECT_EQ(s.state().inputLine, "6'");
}

TEST(KeyTable, UntypedKeysLeaveTheScreenAlone) {
  Session s("6");
  s.console.type("x\t\x03");
  // Run once without the ignored keys to compare the screens.
  Session reference("6");
  s.run();
  reference.run();
  for (int r = 1; r <= 43; ++r)
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(s.console.screen.cell(r, c), reference.console.screen.cell(r, c)) << r << "," << c;
}

TEST(KeyTable, CtrlHErasesLikeBackspaceAndPlusIsNeverAppended) {
  Session s(std::string("12") + kBackspace + "3+");
  s.run();
  EXPECT_EQ(s.state().inputLine, "");
  EXPECT_EQ(s.state().tape.entryIndex, 2) << "the line 13 was confirmed by +";
}

TEST(KeyTable, EveryConfirmKeyEvaluatesAndResetsTheLine) {
  for (const char key : {'=', kEnter, ' ', '+'}) {
    Session s(std::string("-6'3") + key);
    s.run();
    EXPECT_EQ(s.state().inputLine, "") << key;
    EXPECT_EQ(s.state().tape.parts.entrySign, 1) << key;
    EXPECT_EQ(s.field(), field("")) << key;
    EXPECT_TRUE(s.coloured(10, 12, 33, 7, 9)) << key;
  }
}

TEST(KeyTable, AConfirmKeyOnAnEmptyLineAddsNoTapeLine) {
  Session s(std::string("=") + kEnter + " +--" + kEnter);
  s.run();
  EXPECT_EQ(s.state().tape.entryIndex, 1);
  EXPECT_EQ(s.state().tape.entries[1], 0);
}

// The key that closes a page is dropped: it is not dispatched.
TEST(KeyTable, EachPageKeyShowsItsPageOnceAndTheClosingKeyIsDropped) {
  for (const char opener : {'H', 'h', '?', 'S', 's'}) {
    for (const char closer : {'h', 'H', 'S', 'q', '5', kEscape}) {
      Session s(std::string{'1', opener, closer, '2'});
      s.run();
      EXPECT_EQ(s.state().inputLine, "12") << opener << " closed by " << int(closer);
      EXPECT_EQ(s.status, 1) << "the closing key must not quit: " << opener << closer;
    }
  }
}

TEST(KeyTable, QuitKeysEndWithStatus0AndReadNoFurtherKey) {
  for (const char key : {'Q', 'q', kEscape}) {
    Session s(std::string("12") + key + "345");
    s.run();
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.console.endCalls, 1);
    EXPECT_EQ(s.console.keysLeft(), 3u);
  }
}

TEST(KeyTable, QuitClearsTheScreenInTheColoursLastSet) {
  Session s("6q");  // the input field left 15 on 9
  s.run();
  for (int r = 1; r <= 43; ++r) ASSERT_TRUE(s.coloured(r, 1, 80, 15, 9)) << r;
  EXPECT_EQ(s.text(10, 1, 80), std::string(80, ' '));
}

TEST(Restart, EmptiesTheTapeAndTheLineAndStartsAgain) {
  Session s("3\r4\r6'3-c");
  s.run();
  EXPECT_EQ(s.console.sizeCalls, 2);
  EXPECT_EQ(s.state().inputLine, "");
  EXPECT_EQ(s.state().tape.entryIndex, 1);
  EXPECT_EQ(s.state().tape.parts.entrySign, 1);
  for (int slot = 0; slot < Tape::kSlots; ++slot) {
    EXPECT_EQ(s.state().tape.entries[slot], 0) << slot;
    EXPECT_EQ(s.state().tape.totals[slot], 0) << slot;
  }
}

TEST(Restart, TheNextEntryStartsAFreshTape) {
  Session s("3\r4\rC5\r");
  s.run();
  EXPECT_EQ(s.state().tape.entryIndex, 2);
  EXPECT_EQ(s.state().tape.entries[1], 5);
  EXPECT_EQ(s.state().tape.totals[1], 5);
}

TEST(Restart, KeepsTheColoursThatWereCurrentForRow43) {
  Session typed("6c");  // right after a character: 15 on 9
  typed.run();
  EXPECT_TRUE(typed.coloured(43, 1, 80, 15, 9));
  Session evaluated("6\rc");  // right after an evaluation: 7 on 9
  evaluated.run();
  EXPECT_TRUE(evaluated.coloured(43, 1, 80, 7, 9));
}

TEST(Stop, ATooSmallConsoleStopsBeforeAnyKeyIsReadWithStatus1) {
  Session s("123q");
  s.console.availableRows = 24;
  s.run();
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.console.endCalls, 1);
  EXPECT_EQ(s.console.keysLeft(), 4u);
}

TEST(Stop, AKeyboardThatIsGoneEndsTheProgramWithStatus1) {
  Session s("12");
  s.run();
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.console.endCalls, 1);
  Session onAPage("1h");  // gone while a page waits
  onAPage.run();
  EXPECT_EQ(onAPage.status, 1);
}

}  // namespace
}  // namespace footinch
