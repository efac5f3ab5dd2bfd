// The input line: dimension characters as typed, Backspace, and the input
// field on row 10 from column 12.
#include <gtest/gtest.h>

#include <string>

#include "control/session.h"

namespace footinch {
namespace {

constexpr char kBackspace = 8;

TEST(InputField, ShowsTheLineSoFarAfterEveryKeyInWhiteOnBlue) {
  const std::string line = "6'3-1/2";
  for (std::size_t n = 1; n <= line.size(); ++n) {
    Session s(line.substr(0, n));
    s.run();
    EXPECT_EQ(s.field(), field(line.substr(0, n)));
    EXPECT_TRUE(s.coloured(10, 12, 33, 15, 9)) << n;
    EXPECT_EQ(s.console.screen.foreground(), 15);
    EXPECT_EQ(s.console.screen.background(), 9);
  }
}

TEST(InputField, BackspaceTakesTheLastCharacterAway) {
  Session s(std::string("6'3-1/2") + kBackspace);
  s.run();
  EXPECT_EQ(s.state().inputLine, "6'3-1/");
  EXPECT_EQ(s.field(), field("6'3-1/"));
}

TEST(InputField, BackspaceOnAnEmptyLineRepaintsTheBlankField) {
  Session s(std::string(1, kBackspace) + kBackspace);
  s.run();
  EXPECT_EQ(s.state().inputLine, "");
  EXPECT_EQ(s.field(), field(""));
  EXPECT_TRUE(s.coloured(10, 12, 33, 15, 9));
}

TEST(InputField, TheDoubleQuoteIsShown) {
  Session s("6'3\"");
  s.run();
  EXPECT_EQ(s.field(), field("6'3\""));
}

TEST(InputField, AConfirmBlanksTheFieldIn7On9AndTheNextKeyRepaintsIt) {
  Session confirmed("6'3\r");
  confirmed.run();
  EXPECT_EQ(confirmed.field(), field(""));
  EXPECT_TRUE(confirmed.coloured(10, 12, 33, 7, 9));

  Session next("6'3\r4");
  next.run();
  EXPECT_EQ(next.field(), field("4"));
  EXPECT_TRUE(next.coloured(10, 12, 33, 15, 9));
}

TEST(InputField, EachRepaintClearsTheWholeFieldFirst) {
  Session s(std::string("1234567890") + kBackspace + kBackspace + kBackspace);
  s.run();
  EXPECT_EQ(s.field(), field("1234567"));
}

TEST(LongLines, RunOnAlongRow10AndBackspaceLeavesTheErasedCharacterBehind) {
  const std::string line = "1234567890123456789012345";  // 25 characters
  Session s(line + kBackspace);
  s.run();
  EXPECT_EQ(s.state().inputLine, line.substr(0, 24));
  EXPECT_EQ(s.text(10, 12, 35), line.substr(0, 24));
  EXPECT_EQ(s.text(10, 36, 36), "5") << "only the field is repainted";
}

TEST(LongLines, SixtyNineCharactersEndInColumn80) {
  const std::string line(69, '7');
  Session s(line);
  s.run();
  EXPECT_EQ(s.text(10, 12, 80), line);
  EXPECT_TRUE(s.coloured(10, 12, 80, 15, 9));
}

TEST(LongLines, SeventyCharactersStartAtRow11Column1AndLeaveTheFieldBlank) {
  const std::string line(70, '8');
  Session s(line);
  s.run();
  EXPECT_EQ(s.field(), field(""));
  EXPECT_EQ(s.text(11, 1, 70), line);
  EXPECT_EQ(s.state().inputLine, line);
}

TEST(LongLines, EveryCharacterIsKeptHoweverLong) {
  const std::string line(300, '1');
  Session s(line);
  s.run();
  EXPECT_EQ(s.state().inputLine.size(), 300u);
  // 300 characters from row 11 fill rows 11 to 13 and 60 columns of row 14.
  EXPECT_EQ(s.text(13, 1, 80), std::string(80, '1'));
  EXPECT_EQ(s.text(14, 1, 61), std::string(60, '1') + ' ');
}

}  // namespace
}  // namespace footinch
