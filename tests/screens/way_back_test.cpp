// The way back from the help and information pages: the main screen drawn
// again with the typed line and every tape line, the program's data as it was,
// and the key that closed the page dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "control/calculator.h"
#include "dimension/tape_line.h"
#include "screens/screen_cells.h"
#include "support/calculator_run.h"
#include "support/golden.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace footinch {
namespace {

using layout::kFieldColumn;
using layout::kFieldRow;
using layout::kFieldWidth;
using testing::cellsOf;
using testing::coloured;
using testing::GoldenCell;
using testing::GoldenScreen;
using testing::loadGolden;
using testing::rowText;
using testing::sameScreen;

constexpr char kEscape = 27;
constexpr char kBackspace = 8;

// A scripted console that keeps the screen as it stood each time a page
// began to wait for its key.
class PageWatchingConsole : public testing::ScriptedConsole {
 public:
  std::optional<std::string> pollKey() override {
    shownWhileWaiting.push_back(screen);
    return ScriptedConsole::pollKey();
  }
  std::vector<ScreenBuffer> shownWhileWaiting;
};

using Typed = testing::CalculatorRunOn<PageWatchingConsole>;

// Rows 1 to 42 of a run's screen, the rows a page draws.
GoldenScreen rows1To42(const Typed& run, std::string_view name) {
  return GoldenScreen::capture(cellsOf(run.screen()), layout::kPageRows, name);
}

// What the main screen shows after the way back, from the screen as it stood
// before the page key: the same rows 1 to 42, but the input field painted
// afresh, the typed line and blanks in white on blue.
GoldenScreen afterTheWayBack(const Typed& before) {
  GoldenScreen expected = rows1To42(before, "main screen before the page");
  const std::string& line = before.state().inputLine;
  for (int column = kFieldColumn; column < kFieldColumn + kFieldWidth; ++column) {
    const auto k = static_cast<std::size_t>(column - kFieldColumn);
    const char32_t glyph = k < line.size() ? static_cast<char32_t>(line[k]) : U' ';
    expected.setCell(kFieldRow, column, {glyph, 15, 9});
  }
  return expected;
}

void expectSameData(const Typed& actual, const Typed& reference) {
  EXPECT_EQ(actual.state().inputLine, reference.state().inputLine);
  const Tape& a = actual.tape();
  const Tape& b = reference.tape();
  EXPECT_EQ(a.entryIndex, b.entryIndex);
  EXPECT_EQ(a.parts.hasEntry, b.parts.hasEntry);
  EXPECT_EQ(a.parts.entrySign, b.parts.entrySign);
  EXPECT_EQ(a.entries, b.entries);
  EXPECT_EQ(a.totals, b.totals);
  EXPECT_EQ(a.parts.feetPart, b.parts.feetPart);
  EXPECT_EQ(a.parts.inchPart, b.parts.inchPart);
  EXPECT_EQ(a.parts.numeratorPart, b.parts.numeratorPart);
  EXPECT_EQ(a.parts.denominatorPart, b.parts.denominatorPart);
}

// Row 43, which no page writes, blank in the colours given.
::testing::AssertionResult row43Blank(const ScreenBuffer& screen, int foreground, int background) {
  const int row = layout::kScreenRows;
  if (const std::string text = rowText(screen, row, 1, layout::kScreenColumns);
      text != std::string(layout::kScreenColumns, ' '))
    return ::testing::AssertionFailure() << "row 43 shows [" << text << "]";
  return coloured(screen, row, 1, layout::kScreenColumns, foreground, background);
}

struct ShownPage {
  const char* name;
  char key;
  const char* golden;
  int foreground, background;  // the page's colours, which the clear leaves on row 43
};

void PrintTo(const ShownPage& p, std::ostream* os) { *os << p.name << " page"; }

const ShownPage kHelp{"help", 'h', "help_page.golden", 1, 11};
const ShownPage kInfo{"info", 'S', "info_page.golden", 1, 15};

struct Tapes {
  const char* name;
  std::string before;  // typed before the page key
  std::string after;   // typed after the closing key: it finishes the next entry
};

void PrintTo(const Tapes& t, std::ostream* os) { *os << t.name; }

const Tapes kTapes[] = {
    {"empty_tape", "", "2\r"},
    {"one_entry", "6'3-1/2\r", "2\r"},
    {"three_entries_one_negative", "6'3-1/2\r-4'\r1/16=", "3-1/4 "},
    {"partly_typed_line", "6'3-", "1/2\r"},
    {"entries_and_a_partly_typed_line", "12\r-3/8+4'", "6\r"},
};

class WayBack : public ::testing::TestWithParam<std::tuple<ShownPage, Tapes>> {};

TEST_P(WayBack, ShowsTheMainScreenWithLineAndTapeAndKeepsTheData) {
  const auto& [page, tapes] = GetParam();
  const Typed before(tapes.before);
  const Typed shown(tapes.before + page.key + '7');

  ASSERT_EQ(shown.console.shownWhileWaiting.size(), 1u);
  // The page looks the same whatever the tape holds; row 43, which it does
  // not write, keeps the colours active when the key was pressed.
  const ScreenBuffer& whileWaiting = shown.console.shownWhileWaiting.front();
  EXPECT_TRUE(sameScreen(loadGolden(page.golden), cellsOf(whileWaiting)));
  EXPECT_TRUE(row43Blank(whileWaiting, before.screen().foreground(), before.screen().background()));

  EXPECT_TRUE(sameScreen(afterTheWayBack(before), cellsOf(shown.screen())));
  EXPECT_TRUE(row43Blank(shown.screen(), page.foreground, page.background));
  expectSameData(shown, before);
}

TEST_P(WayBack, TheNextEntryLandsOnTheRightRow) {
  const auto& [page, tapes] = GetParam();
  const Typed without(tapes.before + tapes.after);
  const Typed with(tapes.before + page.key + '7' + tapes.after);
  // The tape line writer draws the next entry in both runs alike.
  const int row = layout::tapeRow(static_cast<int>(without.tape().entryIndex) - 1);
  ASSERT_NE(rowText(without.screen(), row, layout::kTapeColumn, layout::kTapeLineWidth),
            std::string(layout::kTapeLineWidth, ' '))
      << "no tape line on row " << row;
  EXPECT_TRUE(
      sameScreen(rows1To42(without, "the same keys without the page"), cellsOf(with.screen())));
  expectSameData(with, without);
}

INSTANTIATE_TEST_SUITE_P(Tapes, WayBack,
                         ::testing::Combine(::testing::Values(kHelp, kInfo),
                                            ::testing::ValuesIn(kTapes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// 38 entries of different lengths: 1/16, 2/16 ... 38/16 inches.
std::string entries(int count) {
  std::string keys;
  for (int k = 1; k <= count; ++k) keys += std::to_string(k) + "/16\r";
  return keys;
}

class FullTape : public ::testing::TestWithParam<ShownPage> {};

TEST_P(FullTape, TheLimitMessageGivesWayToSlot38UntilTheNextEntry) {
  const ShownPage& page = GetParam();
  const Typed thirtyEight(entries(38));
  const Typed thirtyNine(entries(38) + "1\r");
  ASSERT_EQ(thirtyNine.tape().entryIndex, 39);
  const std::string message =
      rowText(thirtyNine.screen(), layout::kLimitRow, layout::kTapeColumn, layout::kTapeLineWidth);
  ASSERT_EQ(message, kLimitMessage);

  const Typed shown(entries(38) + "1\r" + page.key + 'x');
  EXPECT_TRUE(sameScreen(afterTheWayBack(thirtyEight), cellsOf(shown.screen())));
  EXPECT_EQ(shown.tape().entryIndex, 39);
  expectSameData(shown, thirtyNine);

  // A further entry writes the message again, as it would have without the page.
  const Typed further(entries(38) + "1\r" + page.key + 'x' + "2\r");
  const Typed furtherWithout(entries(38) + "1\r2\r");
  EXPECT_EQ(
      rowText(further.screen(), layout::kLimitRow, layout::kTapeColumn, layout::kTapeLineWidth),
      message);
  EXPECT_TRUE(sameScreen(rows1To42(furtherWithout, "the same keys without the page"),
                         cellsOf(further.screen())));
}

INSTANTIATE_TEST_SUITE_P(Pages, FullTape, ::testing::Values(kHelp, kInfo),
                         [](const auto& info) { return std::string(info.param.name); });

// Every key that may close a page, with and without a character.
struct ClosingKey {
  const char* name;
  std::string key;  // one character, or 0 and a code for a key without one
};

void PrintTo(const ClosingKey& k, std::ostream* os) { *os << k.name; }

const ClosingKey kClosingKeys[] = {
    {"h", "h"},
    {"H", "H"},
    {"question_mark", "?"},
    {"S", "S"},
    {"s", "s"},
    {"q", "q"},
    {"Q", "Q"},
    {"Esc", std::string(1, kEscape)},
    {"digit", "5"},
    {"minus", "-"},
    {"C", "C"},
    {"c", "c"},
    {"Enter", "\r"},
    {"plus", "+"},
    {"space", " "},
    {"Backspace", std::string(1, kBackspace)},
    {"up_arrow", std::string{'\0', 72}},
};

// Every key that opens a page: H, h and ? the help page, S and s the
// information page.
const ShownPage kPageKeys[] = {kHelp,
                               {"help_by_H", 'H', "help_page.golden", 1, 11},
                               {"help_by_question_mark", '?', "help_page.golden", 1, 11},
                               kInfo,
                               {"info_by_s", 's', "info_page.golden", 1, 15}};

class ClosingKeys : public ::testing::TestWithParam<std::tuple<ShownPage, ClosingKey>> {};

// With "12" typed, the page key and the closing key, then "3": the page was
// shown once, the line is "123" and nothing happened between, as if the page
// had never been shown; the run ends only when the keys run out.
TEST_P(ClosingKeys, CloseThePageAndDoNothingElse) {
  // Named apart, not bound together: a lambda takes them in.
  const ShownPage& page = std::get<0>(GetParam());
  const ClosingKey& closing = std::get<1>(GetParam());
  const Typed shown(std::string("12") + page.key, [&](PageWatchingConsole& console) {
    if (closing.key.size() == 2)
      console.typeExtended(closing.key[1]);
    else
      console.type(closing.key);
    console.type("3");
  });

  ASSERT_EQ(shown.console.shownWhileWaiting.size(), 1u) << "a page was shown again";
  EXPECT_TRUE(
      sameScreen(loadGolden(page.golden), cellsOf(shown.console.shownWhileWaiting.front())));
  EXPECT_EQ(shown.console.keysLeft(), 0u) << "the program stopped reading keys";
  EXPECT_EQ(shown.status, 1) << "the closing key must not quit";
  EXPECT_EQ(shown.state().inputLine, "123");
  EXPECT_EQ(shown.tape().entryIndex, 1);
  const Typed typedStraight("123");
  EXPECT_TRUE(sameScreen(rows1To42(typedStraight, "\"123\" typed without the page"),
                         cellsOf(shown.screen())));
}

INSTANTIATE_TEST_SUITE_P(Keys, ClosingKeys,
                         ::testing::Combine(::testing::ValuesIn(kPageKeys),
                                            ::testing::ValuesIn(kClosingKeys)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_closed_by_" +
                                  std::get<1>(info.param).name;
                         });

// A console whose keyboard has nothing waiting for the first few looks.
class SlowKeyboard : public testing::ScriptedConsole {
 public:
  int emptyLooks = 3;
  int looks = 0;
  int sleeps = 0;
  std::optional<std::string> pollKey() override {
    ++looks;
    if (emptyLooks > 0) {
      --emptyLooks;
      return std::string();
    }
    return ScriptedConsole::pollKey();
  }
  void waitForInput(int) override { ++sleeps; }
};

// The page waits through empty looks at the keyboard, sleeping between them
// instead of spinning, and then drops the key that ends the wait.
TEST(PageWait, LooksAgainUntilAKeyComesAndSleepsBetweenLooks) {
  const testing::CalculatorRunOn<SlowKeyboard> run("h5");
  EXPECT_EQ(run.console.looks, 4);
  EXPECT_EQ(run.console.sleeps, 3);
  EXPECT_EQ(run.state().inputLine, "");
  EXPECT_EQ(rowText(run.screen(), 2, 49, 5), "ENTRY");  // the main screen is back
}

// Right after typing, the active colours are the input field's white on
// blue, and the page's clear leaves row 43 in them.
TEST(PageKeys, Row43KeepsTheColoursActiveWhenTheKeyWasPressed) {
  const Typed shown("6h");
  ASSERT_EQ(shown.console.shownWhileWaiting.size(), 1u);
  EXPECT_TRUE(row43Blank(shown.console.shownWhileWaiting.front(), 15, 9));
}

}  // namespace
}  // namespace footinch
