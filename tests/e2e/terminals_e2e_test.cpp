// footinch in each kind of terminal people run it in, and through what a
// terminal does to a program while it runs: the window resized, text pasted,
// the terminal closed under it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "console/screen_layout.h"
#include "e2e/footinch_session.h"
#include "e2e/pty_terminal.h"
#include "support/golden.h"
#include "support/text.h"

namespace footinch::e2e {
namespace {

using testing::GoldenCell;
using testing::GoldenScreen;

using layout::kPageRows;
using layout::kScreenColumns;
using layout::kScreenRows;
using testing::identifier;

// The text on row 3 of the help page, which tells it is shown.
constexpr char kHelpTitle[] = "FOOT INCH FRACTION CALCULATOR";

// The whole help page is shown, every cell as its golden screen has it (the
// rows of a page need not come in order).
bool helpPageDrawn(const PtyTerminal& t) {
  static const GoldenScreen help =
      GoldenScreen::load(std::string(FOOTINCH_GOLDEN_DIR) + "/help_page.golden");
  testing::CompareOptions options;
  options.backgroundAsShown = true;
  return testing::compareScreen(
             help, [&t](int row, int column) { return shownCell(t.cell(row, column)); }, options)
      .empty();
}

// ---------------------------------------------------------------------------
// The terminals of the tested matrix

struct TerminalKind {
  const char* term;
  ColourDepth depth;
  bool alternateScreen;  // the Linux console has none
  bool hidesCursor;      // a VT100 cannot
};

struct Locale {
  const char* lang;
  bool utf8;
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << "TERM=" << kind.term; }
void PrintTo(const Locale& locale, std::ostream* out) { *out << "LANG=" << locale.lang; }

// Outside a UTF-8 locale every glyph of the main screen shows as one plain
// ASCII character.
struct StandIn {
  char32_t glyph;
  char ascii;
};

constexpr StandIn kStandIns[] = {
    {U'\u2554', '+'}, {U'\u2557', '+'}, {U'\u255A', '+'}, {U'\u255D', '+'},
    {U'\u2566', '+'}, {U'\u2569', '+'}, {U'\u2550', '='}, {U'\u2551', '|'},
    {U'\u2588', '#'}, {U'\u2580', '^'}, {U'\u2584', '_'},
};

std::optional<char32_t> glyphShown(char32_t glyph, const Locale& locale) {
  if (locale.utf8 || glyph < 0x80) return glyph;
  for (const StandIn& standIn : kStandIns)
    if (standIn.glyph == glyph) return static_cast<char32_t>(standIn.ascii);
  return std::nullopt;
}

// Where every colour of the palette can be a background, a full block is
// drawn as a blank in its colour: no glyph whose edges a font may leave
// open, and none to stand in for outside a UTF-8 locale.
bool blocksAsBlanks(ColourDepth depth) {
  return depth == ColourDepth::Colours256 || depth == ColourDepth::Colours16 ||
         depth == ColourDepth::Direct;
}

// Whether a cell looks as the main screen's cell `want` should on this kind
// of terminal (backgrounds as they show).
bool looksLike(const GoldenCell& got, const GoldenCell& want, ColourDepth depth) {
  // Without colours only the glyphs can be told.
  if (depth == ColourDepth::Monochrome) return got.glyph == want.glyph;
  // Black on black is a black cell whatever its glyph; with 8 colours the
  // terminal's own default takes the one pair that would give it, so it may
  // come as a blank on black instead.
  if (depth == ColourDepth::Colours8 && want.foreground == 0 && want.background == 0)
    return got.background == 0 && (got.glyph == U' ' || got.foreground == 0);
  return got.glyph == want.glyph && got.foreground == want.foreground &&
         got.background == want.background;
}

::testing::AssertionResult showsMainScreen(const PtyTerminal& t, const TerminalKind& kind,
                                           const Locale& locale) {
  const GoldenScreen golden =
      GoldenScreen::load(std::string(FOOTINCH_GOLDEN_DIR) + "/main_screen.golden");
  std::ostringstream report;
  int differing = 0;
  for (int row = 1; row <= golden.rows(); ++row) {
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const GoldenCell& cell = golden.cell(row, column);
      const bool blank = cell.glyph == U'\u2588' && blocksAsBlanks(kind.depth);
      const std::optional<char32_t> glyph = blank ? U' ' : glyphShown(cell.glyph, locale);
      if (!glyph)
        return ::testing::AssertionFailure()
               << "no stand-in known for " << testing::describeGlyph(cell.glyph) << " at row "
               << row << ", column " << column;
      const GoldenCell want =
          blank ? testing::seenAs(cell) : GoldenCell{*glyph, cell.foreground, cell.background & 7};
      const Cell actual = t.cell(row, column);
      if (looksLike(shownCell(actual, kind.depth), want, kind.depth)) continue;
      if (differing++ < 8)
        report << "  row " << row << ", column " << column << ": expected "
               << testing::describeGlyph(want.glyph) << " " << want.foreground << " on "
               << want.background << ", actual " << describe(actual, kind.depth) << "\n";
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " cells of the main screen differ on TERM=" << kind.term
         << ", LANG=" << locale.lang << "\n"
         << report.str() << t.dump();
}

using MatrixCase = std::tuple<TerminalKind, Locale>;

class FootinchTerminals : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(FootinchTerminals, DrawsTheMainScreenAsTheTerminalCanShowItAndGivesTheTerminalBack) {
  const auto& [kind, locale] = GetParam();
  PtyOptions options = footinch();
  options.term = kind.term;
  options.lang = locale.lang;
  PtyTerminal t(options);
  ASSERT_TRUE(started(t, {kind.alternateScreen, *glyphShown(U'\u255D', locale), kind.hidesCursor}));
  if (!kind.alternateScreen) {
    EXPECT_FALSE(t.altScreen());
  }
  EXPECT_TRUE(showsMainScreen(t, kind, locale));
  if (!locale.utf8) {
    // Plain ASCII, never a byte that this terminal could take as anything.
    const std::string& sent = t.output();
    const auto high = std::find_if(sent.begin(), sent.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_EQ(high, sent.end()) << "a byte above 127 at offset " << high - sent.begin();
  }

  const std::string dimension = "6'3-1/2";
  t.type(dimension);
  ASSERT_TRUE(fieldShows(t, dimension));
  if (kind.depth == ColourDepth::Monochrome) {
    // Without colours, the bright foreground of 15 on 9 is bold.
    for (int c = kFieldColumn; c < kFieldColumn + kFieldWidth; ++c)
      EXPECT_TRUE(t.cell(kFieldRow, c).bold && !t.cell(kFieldRow, c).reverse)
          << "field column " << c << ": " << describe(t.cell(kFieldRow, c), kind.depth);
  } else {
    EXPECT_TRUE(fieldInWhiteOnBlue(t, kind.depth));
  }

  t.type("q");
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(0)) << status.describe();
  expectTerminalGivenBack(t);
  if (!kind.alternateScreen) {
    // Nothing gives the user's screen back here: the tape must not be left on
    // it, and the shell's prompt comes at the top.
    for (int row = 1; row <= kPageRows; ++row)
      EXPECT_EQ(t.rowText(row), std::string(kScreenColumns, ' ')) << "row " << row << "\n"
                                                                  << t.dump();
    EXPECT_EQ(t.cursor(), (std::pair{1, 1}));
  }
}

constexpr TerminalKind kTerminalKinds[] = {
    {"xterm-256color", ColourDepth::Colours256, true, true},
    {"xterm", ColourDepth::Colours8, true, true},
    {"screen-256color", ColourDepth::Colours256, true, true},
    {"tmux-256color", ColourDepth::Colours256, true, true},
    {"linux", ColourDepth::Colours8, false, true},
    {"vt100", ColourDepth::Monochrome, false, false},
    {"xterm-16color", ColourDepth::Colours16, true, true},
    {"xterm-direct", ColourDepth::Direct, true, true},
};

constexpr Locale kLocales[] = {{"C.UTF-8", true}, {"C", false}};

INSTANTIATE_TEST_SUITE_P(Matrix, FootinchTerminals,
                         ::testing::Combine(::testing::ValuesIn(kTerminalKinds),
                                            ::testing::ValuesIn(kLocales)),
                         [](const auto& info) {
                           return identifier(std::string(std::get<0>(info.param).term) + "_" +
                                             std::get<1>(info.param).lang);
                         });

// ---------------------------------------------------------------------------
// NO_COLOR: set and not empty, no colour at all, as on a VT100

struct NoColour {
  const char* name;
  const char* value;
  bool colours;
};

void PrintTo(const NoColour& c, std::ostream* out) { *out << "NO_COLOR=\"" << c.value << "\""; }

class FootinchNoColour : public ::testing::TestWithParam<NoColour> {};

TEST_P(FootinchNoColour, DrawsAsATerminalWithoutColoursDoesWhenSetAndNotEmpty) {
  const NoColour& c = GetParam();
  const TerminalKind xterm{"xterm-256color", ColourDepth::Colours256, true, true};
  const TerminalKind asVt100{"xterm-256color", ColourDepth::Monochrome, true, true};
  const Locale utf8{"C.UTF-8", true};
  PtyOptions options = footinch();
  options.environment = {{"NO_COLOR", c.value}};
  PtyTerminal t(options);
  ASSERT_TRUE(started(t));
  EXPECT_TRUE(showsMainScreen(t, c.colours ? xterm : asVt100, utf8));
  int coloured = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      coloured += t.cell(row, column).foreground != TermColour{} ||
                  t.cell(row, column).background != TermColour{};
  if (c.colours) {
    EXPECT_GT(coloured, 0) << t.dump();
    return;
  }
  EXPECT_EQ(coloured, 0) << t.dump();
  // The small key caps, blue on light grey, in reverse; the field's white, bold.
  EXPECT_TRUE(t.cell(28, 12).reverse) << describe(t.cell(28, 12), ColourDepth::Monochrome);
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  EXPECT_TRUE(t.cell(kFieldRow, kFieldColumn).bold);
}

INSTANTIATE_TEST_SUITE_P(Values, FootinchNoColour,
                         ::testing::Values(NoColour{"set", "1", false},
                                           NoColour{"any_text", "no", false},
                                           NoColour{"empty", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Terminals that cannot move the cursor

struct Unaddressable {
  const char* name;
  const char* term;
};

void PrintTo(const Unaddressable& c, std::ostream* out) { *out << "TERM=" << c.term; }

class FootinchUnaddressable : public ::testing::TestWithParam<Unaddressable> {};

TEST_P(FootinchUnaddressable, SaysSoInOneLineEndsWithStatus1AndLeavesTheTerminalAlone) {
  PtyOptions options = footinch();
  options.term = GetParam().term;
  options.errors = Stream::Pipe;
  PtyTerminal t(options);
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(1)) << status.describe();
  const std::string& said = t.capturedErrors();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find("TERM"), std::string::npos) << said;
  EXPECT_EQ(t.outputBytes(), 0u) << t.output();
  EXPECT_TRUE(sameSettings(t.settingsAtStart(), t.settingsNow()))
      << "stty -g before: " << formatLikeSttyG(t.settingsAtStart())
      << "\nstty -g after:  " << formatLikeSttyG(t.settingsNow());
}

INSTANTIATE_TEST_SUITE_P(Terminals, FootinchUnaddressable,
                         ::testing::Values(Unaddressable{"dumb", "dumb"},
                                           Unaddressable{"no_terminfo_entry", "nosuchterminal"},
                                           Unaddressable{"term_empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Resizing while running

// Every number on the screen, row by row, left to right.
std::vector<int> numbersShown(const PtyTerminal& t) {
  std::vector<int> numbers;
  for (int row = 1; row <= t.rows(); ++row) {
    const std::string text = t.rowText(row) + " ";
    std::string digits;
    for (char c : text) {
      if (std::isdigit(static_cast<unsigned char>(c))) {
        digits += c;
      } else if (!digits.empty()) {
        numbers.push_back(std::stoi(digits));
        digits.clear();
      }
    }
  }
  return numbers;
}

// The notice instead of the screen: the size needed and the size the window
// has, and nothing else with a number in it (no key cap of the calculator, no
// key typed meanwhile).
::testing::AssertionResult showsTooSmallNotice(PtyTerminal& t, Size window) {
  const std::vector<int> wanted{kScreenColumns, kScreenRows, window.columns, window.rows};
  if (t.waitUntil([&] { return numbersShown(t) == wanted; }, kWait))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no notice of the size needed (80 columns, 43 rows) and the size there is ("
         << window.columns << " columns, " << window.rows << " rows)\n"
         << t.dump();
}

// Places the text in the input field of a screen taken at 80x43, in the
// colours the field's cells have.
void typeInto(std::vector<Cell>& screen, const std::string& text, int from = kFieldColumn) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    Cell& cell = screen[static_cast<std::size_t>((kFieldRow - 1) * kScreenColumns + from - 1) + i];
    cell.glyph = std::string(1, text[i]);
    cell.codePoint = static_cast<char32_t>(text[i]);
  }
}

// The first cells that differ from `expected` (a screen taken at 80x43) at
// the window's top left, and any cell around it that is not blank; "" if none.
std::string differences(const PtyTerminal& t, const std::vector<Cell>& expected) {
  std::ostringstream report;
  int differing = 0;
  for (int row = 1; row <= t.rows(); ++row) {
    for (int column = 1; column <= t.columns(); ++column) {
      const Cell actual = t.cell(row, column);
      std::string want;
      if (row <= kScreenRows && column <= kScreenColumns) {
        const Cell& cell =
            expected[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
        if (actual == cell) continue;
        want = describe(cell, ColourDepth::Colours256);
      } else {
        if (actual.glyph == " " && actual.background == TermColour{}) continue;
        want = "a blank in the terminal's own background";
      }
      if (differing++ < 6)
        report << "  row " << row << ", column " << column << ": expected " << want << ", actual "
               << describe(actual, ColourDepth::Colours256) << "\n";
    }
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " cells differ\n" + report.str();
}

::testing::AssertionResult showsAgain(PtyTerminal& t, const std::vector<Cell>& expected) {
  if (t.waitUntil([&] { return differences(t, expected).empty(); }, kWait))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences(t, expected) << t.dump();
}

struct Shrinking {
  Size small;    // the first size too small
  Size smaller;  // then another
  Size large;    // and at last large enough again
};

void PrintTo(const Shrinking& s, std::ostream* out) {
  *out << nameOf(s.small) << ", " << nameOf(s.smaller) << ", then " << nameOf(s.large);
}

class FootinchResized : public ::testing::TestWithParam<Shrinking> {};

TEST_P(FootinchResized, ShowsTheSizesWhileTooSmallAndTheSameScreenWithTheKeysTypedWhenLarge) {
  const Shrinking sizes = GetParam();
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'3");
  ASSERT_TRUE(fieldShows(t, "6'3"));
  std::vector<Cell> expected = t.snapshot();

  resize(t, sizes.small);
  ASSERT_TRUE(showsTooSmallNotice(t, sizes.small));
  t.type("4");
  resize(t, sizes.smaller);
  ASSERT_TRUE(showsTooSmallNotice(t, sizes.smaller));
  t.type("5");
  t.settle(kKeyHandled);
  ASSERT_TRUE(t.running());
  // The keys drew nothing over the notice.
  EXPECT_TRUE(showsTooSmallNotice(t, sizes.smaller));

  resize(t, sizes.large);
  typeInto(expected, "45", kFieldColumn + 3);
  EXPECT_TRUE(showsAgain(t, expected));
  t.type("-");
  EXPECT_TRUE(fieldShows(t, "6'345-"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FootinchResized,
                         ::testing::Values(Shrinking{{79, 43}, {80, 42}, {80, 43}},
                                           Shrinking{{40, 12}, {120, 42}, {100, 50}},
                                           Shrinking{{20, 5}, {79, 60}, {80, 43}}),
                         [](const auto& info) {
                           return nameOf(info.param.small) + "_" + nameOf(info.param.smaller) +
                                  "_then_" + nameOf(info.param.large);
                         });

TEST(FootinchResizedHelp, KeepsTheHelpPageShownAcrossAResize) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type("6'3-");
  ASSERT_TRUE(fieldShows(t, "6'3-"));
  t.type("h");
  ASSERT_TRUE(t.waitUntil([&] { return helpPageDrawn(t); }, kWait)) << t.dump();
  const std::vector<Cell> helpPage = t.snapshot();

  resize(t, {60, 20});
  ASSERT_TRUE(showsTooSmallNotice(t, {60, 20}));
  resize(t, kScreenSize);
  EXPECT_TRUE(showsAgain(t, helpPage));
  ASSERT_TRUE(t.running());
  // Still the page's wait: any key goes back, with the line typed before.
  t.type("x");
  EXPECT_TRUE(fieldShows(t, "6'3-"));
  EXPECT_FALSE(t.find(kHelpTitle).has_value()) << t.dump();
}

TEST(FootinchResizedQuit, QuitsWhileTooSmallAndGivesTheTerminalBack) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  resize(t, {60, 20});
  ASSERT_TRUE(showsTooSmallNotice(t, {60, 20}));
  t.type("q");
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(0)) << status.describe();
  expectTerminalGivenBack(t);
}

TEST(FootinchResizedFast, LosesNoKeyOverAHundredResizesInARow) {
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  // A key and Backspace: the field painted blank in the colours of typed text.
  t.type("9\x7f");
  ASSERT_TRUE(t.waitUntil([&] { return field(t) == padded("") && fieldInWhiteOnBlue(t); }, kWait))
      << t.dump();
  std::vector<Cell> expected = t.snapshot();

  // Groups of five keys, a digit, two slips and two Backspaces: each group
  // leaves its digit, and a key lost, or one out of its group, changes the line.
  std::string keys, line;
  for (int group = 0; group < 20; ++group) {
    const char digit = static_cast<char>('0' + group % 10);
    keys += {digit, '7', '8', '\x7f', '\x7f'};
    line += digit;
  }
  const Size sizes[] = {{60, 20}, kScreenSize, {100, 42}, {100, 50}};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    resize(t, sizes[i % 4]);
    t.type(std::string(1, keys[i]));
  }
  resize(t, kScreenSize);
  typeInto(expected, line);
  EXPECT_TRUE(fieldShows(t, line));
  EXPECT_TRUE(showsAgain(t, expected));
  ASSERT_TRUE(t.running());
  t.type("q");
  EXPECT_EQ(t.waitExit(kWait), ExitStatus::exited(0));
}

// ---------------------------------------------------------------------------
// Pasting

// 38 entries, each character typed with slips put right at once (a digit
// and Backspace) and each confirmed by one of the four confirm keys, then a
// line left open in the field: `length` keys, each of which shows in the end.
struct Paste {
  std::string keys;
  std::vector<int> entries;  // in inches
  std::string openLine;
};

Paste makePaste(std::size_t length) {
  Paste paste;
  std::vector<std::string> lines;
  std::size_t plain = 0;  // keys without the slips
  for (int slot = 1; slot <= 38; ++slot) {
    lines.push_back(std::to_string(slot) + "'" + std::to_string(slot % 12));
    paste.entries.push_back(slot * 12 + slot % 12);
    plain += lines.back().size() + 1;
  }
  paste.openLine = "1'2-3/4";
  // Slips come in pairs: the open line takes up an odd key left over.
  if ((length - plain - paste.openLine.size()) % 2 != 0) paste.openLine += '"';
  plain += paste.openLine.size();
  std::size_t characters = 0;
  for (const std::string& line : lines) characters += line.size();
  const std::size_t slips = (length - plain) / 2;

  const char confirmKeys[] = {'+', '\r', '=', ' '};
  std::size_t typed = 0;  // characters of the entries typed so far
  for (std::size_t n = 0; n < lines.size(); ++n) {
    for (char c : lines[n]) {
      paste.keys += c;
      // Spread evenly: character k gets the slips numbered k*s/c to (k+1)*s/c.
      const std::size_t first = typed * slips / characters;
      const std::size_t last = (typed + 1) * slips / characters;
      for (std::size_t slip = first; slip < last; ++slip)
        paste.keys += {static_cast<char>('0' + slip % 10), '\x7f'};
      ++typed;
    }
    paste.keys += confirmKeys[n % 4];
  }
  paste.keys += paste.openLine;
  return paste;
}

TEST(FootinchPaste, TakesTenThousandCharactersAsTenThousandKeysInOrderAndStaysResponsive) {
  const Paste paste = makePaste(10000);
  ASSERT_EQ(paste.keys.size(), 10000u);
  PtyTerminal t(footinch());
  ASSERT_TRUE(started(t));
  t.type(paste.keys);

  std::vector<std::string> tape;
  int total = 0;
  for (int inches : paste.entries) {
    total += inches;
    tape.push_back(" " + wholeInches(inches) + "    " + wholeInches(total));
  }
  using layout::kTapeColumn;
  using layout::kTapeLineWidth;
  // tape[0] is slot 1's line.
  const auto tapeRow = [](std::size_t index) {
    return layout::tapeRow(static_cast<int>(index) + 1);
  };
  const auto handled = [&] {
    return field(t) == padded(paste.openLine) &&
           t.text(tapeRow(tape.size() - 1), kTapeColumn, kTapeLineWidth) == tape.back();
  };
  ASSERT_TRUE(t.waitUntil(handled, Milliseconds(20000))) << t.dump();
  for (std::size_t slot = 0; slot < tape.size(); ++slot) {
    const int row = tapeRow(slot);
    EXPECT_EQ(t.text(row, kTapeColumn, kTapeLineWidth), tape[slot]) << "slot " << slot + 1;
    // Black on grey, the entry half on 15 and the total half on 7.
    EXPECT_TRUE(showIn(t, row, kTapeColumn, kTapeLineWidth, ShownColours{0, 7}));
  }

  t.type("\x1b");
  const ExitStatus status = t.waitExit(kWait);
  EXPECT_EQ(status, ExitStatus::exited(0)) << status.describe();
  expectTerminalGivenBack(t);
}

// ---------------------------------------------------------------------------
// A terminal that is closed under the program

enum class Place { MainScreen, HelpPage, StopReport };

struct Closing {
  const char* name;
  Place place;
  // The program's controlling terminal is hung up: footinch ends by SIGHUP.
  // A terminal that is not its controlling one just ends its input.
  bool controlling;
};

void PrintTo(const Closing& c, std::ostream* out) { *out << c.name; }

class FootinchClosedTerminal : public ::testing::TestWithParam<Closing> {};

TEST_P(FootinchClosedTerminal, EndsTheProgramPromptly) {
  const Closing closing = GetParam();
  PtyOptions options = closing.place == Place::StopReport ? footinch({80, 24}) : footinch();
  if (!closing.controlling)
    // A session of its own, without a controlling terminal; the shell that
    // waits for it ignores the hang-up and hands on its exit status.
    options.argv = {"/bin/sh", "-c", "trap '' HUP; exec setsid --wait \"$0\"", FOOTINCH_PROGRAM};
  PtyTerminal t(options);

  switch (closing.place) {
    case Place::MainScreen:
      ASSERT_TRUE(started(t));
      t.type("6'3");
      ASSERT_TRUE(fieldShows(t, "6'3"));
      break;
    case Place::HelpPage:
      ASSERT_TRUE(started(t));
      t.type("h");
      ASSERT_TRUE(t.waitUntil([&] { return t.find(kHelpTitle).has_value(); }, kWait)) << t.dump();
      break;
    case Place::StopReport:
      ASSERT_TRUE(
          t.waitUntil([&] { return t.find("Hit any key to return to system").has_value(); }, kWait))
          << t.dump();
      break;
  }
  // Without a controlling terminal the program is not the harness's child.
  const std::optional<pid_t> program = closing.controlling ? t.pid() : childOf(t.pid());
  ASSERT_TRUE(program.has_value());

  t.closeTerminal();
  // A second or two: long enough for a program that ends, too short for one
  // that spins.
  const ExitStatus status = t.waitExit(Milliseconds(2000));
  if (status.how == ExitStatus::How::TimedOut && !closing.controlling) kill(*program, SIGKILL);
  if (closing.controlling)
    EXPECT_EQ(status, ExitStatus::signalled(SIGHUP)) << status.describe();
  else
    EXPECT_EQ(status, ExitStatus::exited(1)) << status.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Places, FootinchClosedTerminal,
    ::testing::Values(Closing{"main_screen_hung_up", Place::MainScreen, true},
                      Closing{"help_page_hung_up", Place::HelpPage, true},
                      Closing{"stop_report_hung_up", Place::StopReport, true},
                      Closing{"main_screen_input_ends", Place::MainScreen, false},
                      Closing{"help_page_input_ends", Place::HelpPage, false},
                      Closing{"stop_report_input_ends", Place::StopReport, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace footinch::e2e
