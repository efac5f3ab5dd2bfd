// The tape and the screens as a person at a real terminal sees them: footinch
// in a pseudo-terminal (xterm-256color, UTF-8, 80x43), read back through
// libvterm, glyph by glyph and colour by colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "dimension/tape.h"
#include "dimension/tape_line.h"
#include "e2e/footinch_session.h"
#include "e2e/pty_terminal.h"
#include "support/golden.h"
#include "support/text.h"

namespace footinch::e2e {
namespace {

using testing::CompareOptions;
using testing::GoldenCell;
using testing::GoldenScreen;
using testing::plain;

using layout::kPageRows;
constexpr int kLastRow = layout::kScreenRows;

// The tape panel: a tape line runs from column 44, the entry half to column
// 58, the total half from 59 to 76; the panel's inside is columns 42 to 79.
constexpr int kEntryColumn = layout::kTapeColumn, kEntryWidth = layout::kTapeEntryWidth;
constexpr int kTotalColumn = kEntryColumn + kEntryWidth,
              kTotalWidth = layout::kTapeLineWidth - kEntryWidth;
constexpr int kPanelFirst = 42, kPanelLast = 79;

// How the colours of the pages show: a background of 8 to 15 shows as the
// number minus 8.
constexpr int shownBackground(int background) { return background & 7; }
// The frame and the panels, 1 on 11.
const ShownColours kFrameShown{1, shownBackground(11)};
// The blanked input field, 7 on 9.
const ShownColours kBlankFieldShown{7, shownBackground(9)};
// The input field holding typed text, 15 on 9.
const ShownColours kTypedFieldShown{15, shownBackground(9)};

testing::CellReader readerOf(const PtyTerminal& t) {
  return [&t](int row, int column) { return shownCell(t.cell(row, column)); };
}

GoldenScreen golden(const std::string& file) {
  return GoldenScreen::load(std::string(FOOTINCH_GOLDEN_DIR) + "/" + file);
}

// The rows of `expected` as the terminal shows them, backgrounds as shown.
// A colour from outside the palette is reported first: masked to a shown
// background it could pass for one.
::testing::AssertionResult shows(const PtyTerminal& t, const GoldenScreen& expected) {
  for (int row = 1; row <= expected.rows(); ++row)
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const GoldenCell cell = shownCell(t.cell(row, column));
      if (cell.foreground != kNotFromThePalette && cell.background != kNotFromThePalette) continue;
      return ::testing::AssertionFailure()
             << expected.name() << ": row " << row << ", column " << column
             << " is in colours outside the palette: " << describe(t.cell(row, column)) << "\n"
             << t.dump();
    }
  CompareOptions options;
  options.backgroundAsShown = true;
  const std::string report = testing::compareScreen(expected, readerOf(t), options);
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report << t.dump();
}

// The same rows as a screen captured before, cell by cell.
::testing::AssertionResult showsAgain(const PtyTerminal& t, const GoldenScreen& before) {
  const std::string report = testing::compareScreen(before, readerOf(t));
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report << t.dump();
}

// `count` cells of a row: the glyphs given (blanks if none) in the colours given.
::testing::AssertionResult cellsShow(const PtyTerminal& t, int row, int column, int count,
                                     const std::string& glyphs, const ShownColours& colours) {
  const std::string text = t.text(row, column, count);
  const std::string want =
      glyphs.empty() ? std::string(static_cast<std::size_t>(count), ' ') : glyphs;
  if (text != want)
    return ::testing::AssertionFailure()
           << "row " << row << ", columns " << column << " to " << column + count - 1 << " show ["
           << text << "], not [" << want << "]\n"
           << t.dump();
  return showIn(t, row, column, count, colours);
}

struct TapeLine {
  int row;
  std::string entry;  // columns 44 to 58, "·" and "″" as in a written table
  int entryColour;    // the foreground: 0 black, 4 red
  std::string total;  // columns 59 to 76
  int totalColour;
};

// The tape line on its row, both halves on light grey (15 for the entry and 7
// for the total, both shown as 7), and the panel around it untouched.
::testing::AssertionResult showsTapeLine(const PtyTerminal& t, const TapeLine& line) {
  const int row = line.row;
  for (const auto& result :
       {cellsShow(t, row, kEntryColumn, kEntryWidth, plain(line.entry),
                  ShownColours{line.entryColour, shownBackground(15)}),
        cellsShow(t, row, kTotalColumn, kTotalWidth, plain(line.total),
                  ShownColours{line.totalColour, shownBackground(7)}),
        cellsShow(t, row, kPanelFirst, kEntryColumn - kPanelFirst, "", kFrameShown),
        cellsShow(t, row, kTotalColumn + kTotalWidth, kPanelLast - (kTotalColumn + kTotalWidth) + 1,
                  "", kFrameShown),
        cellsShow(t, row, kPanelLast + 1, 1, "║", kFrameShown)})
    if (!result) return result;
  return ::testing::AssertionSuccess();
}

// A tape row that holds no line: the panel's blank inside.
::testing::AssertionResult showsNoTapeLine(const PtyTerminal& t, int row) {
  return cellsShow(t, row, kPanelFirst, kPanelLast - kPanelFirst + 1, "", kFrameShown);
}

::testing::AssertionResult fieldBlanked(const PtyTerminal& t) {
  return cellsShow(t, kFieldRow, kFieldColumn, kFieldWidth, "", kBlankFieldShown);
}

// Row 43, which no page draws, blank in the colours its last clear found.
::testing::AssertionResult lastRowBlank(const PtyTerminal& t, const ShownColours& colours) {
  return cellsShow(t, kLastRow, 1, t.columns(), "", colours);
}

// Both checks pass; otherwise the first that fails.
template <typename First, typename Second>
::testing::AssertionResult both(First first, Second second) {
  if (::testing::AssertionResult result = first(); !result) return result;
  return second();
}

// What a confirmed line leaves: its tape line (or the message in its place),
// then the blanked field, the last thing drawn.
template <typename Check>
::testing::AssertionResult confirmed(const PtyTerminal& t, Check shown) {
  return both(shown, [&] { return fieldBlanked(t); });
}

// Waits until `check` passes, then reports how it stands.
template <typename Check>
::testing::AssertionResult eventually(PtyTerminal& t, Check check) {
  t.waitUntil([&] { return static_cast<bool>(check()); }, kWait);
  return check();
}

// ---------------------------------------------------------------------------
// The tape: the help page's six examples, each confirmed with one of the four
// confirm keys.

struct Example {
  const char* typed;
  const char* confirmName;
  const char* confirm;
  TapeLine line;
};

void PrintTo(const Example& e, std::ostream* out) { *out << e.typed << " and " << e.confirmName; }

const std::vector<Example> kHelpExamples = {
    {"3", "Enter", "\r", {4, "····0'·3-·0/16″", 0, "·······0'·3-·0/16″", 0}},
    {"3-1/4", "=", "=", {5, "····0'·3-·1/·4″", 0, "·······0'·6-·1/·4″", 0}},
    {"4'", "+", "+", {6, "····4'·0-·0/16″", 0, "·······4'·6-·1/·4″", 0}},
    {"6'3-1/2", "space", " ", {7, "····6'·3-·1/·2″", 0, "······10'·9-·3/·4″", 0}},
    {"2.125'", "=", "=", {8, "····2'·1-·1/·2″", 0, "······12'11-·1/·4″", 0}},
    {"-6'3-1/2", "Enter", "\r", {9, "-···6'·3-·1/·2″", 4, "·······6'·7-·3/·4″", 0}},
};

TEST(ScreensTape, ShowsTheHelpExamplesConfirmedWithEachConfirmKey) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  for (const Example& example : kHelpExamples) {
    SCOPED_TRACE(::testing::PrintToString(example));
    t.type(example.typed);
    ASSERT_TRUE(fieldShows(t, example.typed));
    t.type(example.confirm);
    EXPECT_TRUE(eventually(
        t, [&] { return confirmed(t, [&] { return showsTapeLine(t, example.line); }); }));
  }
  // Each line stays as written, and the next slot's row is still empty.
  for (const Example& example : kHelpExamples)
    EXPECT_TRUE(showsTapeLine(t, example.line)) << ::testing::PrintToString(example);
  EXPECT_TRUE(showsNoTapeLine(t, 10));
}

// ---------------------------------------------------------------------------
// The main screen at the start.

TEST(ScreensMain, AtTheStartMatchesTheGoldenScreenWithRow43Black) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  // Row 43 is not drawn: the start-up clear leaves it blank in 7 on 0, sent as
  // the 256-colour entries, not as the theme's colours or the default.
  const Cell lightGreyOnBlack{" ", U' ', TermColour::indexed(xterm256IndexOf(7)),
                              TermColour::indexed(xterm256IndexOf(0))};
  const auto lastRowAsSent = [&]() -> ::testing::AssertionResult {
    for (int c = 1; c <= t.columns(); ++c)
      if (t.cell(kLastRow, c) != lightGreyOnBlack)
        return ::testing::AssertionFailure()
               << "row 43, column " << c << ": " << describe(t.cell(kLastRow, c)) << ", not "
               << describe(lightGreyOnBlack);
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(eventually(t, [&, screen = golden("main_screen.golden")] {
    return both([&] { return shows(t, screen); }, lastRowAsSent);
  }));
}

// ---------------------------------------------------------------------------
// A page and the way back to a tape of a few lines and a partly typed line.

struct PageVisit {
  const char* name;
  const char* open;
  const char* goldenFile;
  const char* close;
  int pageBackground;  // row 43 after the return: the page's clear colours, 1 on this
};

void PrintTo(const PageVisit& v, std::ostream* out) { *out << v.name; }

class ScreensPage : public ::testing::TestWithParam<PageVisit> {};

const std::vector<TapeLine> kTapeBefore = {
    {4, "····0'·3-·0/16″", 0, "·······0'·3-·0/16″", 0},
    {5, "····4'·0-·0/16″", 0, "·······4'·3-·0/16″", 0},
    {6, "-···6'·3-·1/·2″", 4, "···-···2'·0-·1/·2″", 4},
};
// "6'3-" typed before the page, "1/2" after it, then Enter.
const TapeLine kEntryAfter = {7, "····6'·3-·1/·2″", 0, "·······4'·3-·0/16″", 0};

TEST_P(ScreensPage, ShowsThePageAndBringsBackTheTapeAndTheTypedLine) {
  const PageVisit& visit = GetParam();
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("3\r4'\r-6'3-1/2\r");
  for (const TapeLine& line : kTapeBefore)
    ASSERT_TRUE(eventually(t, [&] { return showsTapeLine(t, line); }));
  t.type("6'3-");
  ASSERT_TRUE(fieldShows(t, "6'3-"));
  const GoldenScreen before =
      GoldenScreen::capture(readerOf(t), kPageRows, "the main screen before the page");

  // The page leaves row 43 as the key found it: the typed field's 15 on 9.
  t.type(visit.open);
  EXPECT_TRUE(eventually(t, [&, page = golden(visit.goldenFile)] {
    return both([&] { return shows(t, page); }, [&] { return lastRowBlank(t, kTypedFieldShown); });
  }));

  // Row 43 is left as the page's clear colours found it.
  t.type(visit.close);
  EXPECT_TRUE(eventually(t, [&] {
    return both([&] { return showsAgain(t, before); },
                [&] {
                  return lastRowBlank(t, {1, shownBackground(visit.pageBackground)});
                });
  }));

  // The closing key did nothing else: the program runs, the line goes on from
  // where it was, and the entry lands on the slot after the tape's last.
  t.type("1/2");
  ASSERT_TRUE(fieldShows(t, "6'3-1/2"));
  t.type("\r");
  EXPECT_TRUE(
      eventually(t, [&] { return confirmed(t, [&] { return showsTapeLine(t, kEntryAfter); }); }));
  for (const TapeLine& line : kTapeBefore) EXPECT_TRUE(showsTapeLine(t, line));
  EXPECT_TRUE(showsNoTapeLine(t, kEntryAfter.row + 1));
}

// A closing key that quits, one that opens the page, one that is a
// dimension character and a lone Esc, which the program tells from the start
// of a key's sequence only by waiting.
INSTANTIATE_TEST_SUITE_P(
    Pages, ScreensPage,
    ::testing::Values(PageVisit{"help_closed_by_q", "h", "help_page.golden", "q", 11},
                      PageVisit{"help_closed_by_H", "?", "help_page.golden", "H", 11},
                      PageVisit{"help_closed_by_esc", "H", "help_page.golden", "\x1b", 11},
                      PageVisit{"info_closed_by_digit", "S", "info_page.golden", "7", 15},
                      PageVisit{"info_closed_by_s", "s", "info_page.golden", "s", 15}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The limit of 38 lines.

// Slot n of a tape of entries of 1 inch each.
TapeLine ofOneInchEntries(int slot) {
  return {layout::tapeRow(slot), wholeInches(1, kEntryWidth), 0, wholeInches(slot, kTotalWidth), 0};
}

constexpr int kShownSlots = Tape::kLastShownSlot;
constexpr int kMessageRow = layout::kLimitRow;
const std::string kLimitMessage = footinch::kLimitMessage;

TEST(ScreensTape, ShowsTheLimitMessagePastSlot38AndSlot38AgainAfterTheHelpPage) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  const auto showsMessage = [&] {
    return cellsShow(t, kMessageRow, kEntryColumn, static_cast<int>(kLimitMessage.size()),
                     kLimitMessage, ShownColours{0, 7});
  };
  // 38 entries of 1 inch and a 39th of 100 inches, all in one write.
  std::string keys;
  for (int n = 1; n <= kShownSlots; ++n) keys += "1\r";
  keys += "100\r";
  t.type(keys);
  EXPECT_TRUE(eventually(t, [&] { return confirmed(t, showsMessage); }));
  // The message covers the 33 columns of a tape line, no more.
  const int afterMessage = kEntryColumn + static_cast<int>(kLimitMessage.size());
  EXPECT_TRUE(
      cellsShow(t, kMessageRow, afterMessage, kPanelLast - afterMessage + 1, "", kFrameShown));
  for (int slot = 1; slot < kShownSlots; ++slot)
    EXPECT_TRUE(showsTapeLine(t, ofOneInchEntries(slot))) << "slot " << slot;

  // A line partly typed, then the help page closed by a confirm key: the key
  // is dropped, so the line is not confirmed into the message again.
  t.type("2");
  ASSERT_TRUE(fieldShows(t, "2"));
  t.type("h");
  EXPECT_TRUE(eventually(t, [&, page = golden("help_page.golden")] { return shows(t, page); }));
  t.type("+");
  EXPECT_TRUE(eventually(t, [&] { return showsTapeLine(t, ofOneInchEntries(kShownSlots)); }));
  t.type("5");
  ASSERT_TRUE(fieldShows(t, "25"));
  for (int slot = 1; slot <= kShownSlots; ++slot)
    EXPECT_TRUE(showsTapeLine(t, ofOneInchEntries(slot))) << "slot " << slot;

  // The next confirmed entry writes the message over slot 38's line again.
  t.type("\r");
  EXPECT_TRUE(eventually(t, [&] { return confirmed(t, showsMessage); }));
}

}  // namespace
}  // namespace footinch::e2e
