// The golden-screen files: what the loader accepts, what it refuses and why,
// and what the comparer reports.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace footinch::testing {
namespace {

// A two-row golden text: row 1 "╔═…═╗" in blue on cyan, row 2 "ab" then
// spaces, 'a' in yellow on black shadow colours (14 on 8).
std::string twoRows() {
  // Row 1 is 1 + 78 + 1 = 80 cells, yet each box character takes three bytes in UTF-8, so a loader
  // that counted bytes would refuse this row.
  std::string top = "╔";
  for (int i = 0; i < 78; ++i) top += "═";
  top += "╗";
  return "# a comment\n"
         "[legend]\n"
         "f = 1 on 11  frame\n"
         "u = 14 on 8  shadow\n"
         "\n"
         "[glyphs]\n"
         "01|" +
         top +
         "|\n"
         "02|ab" +
         std::string(78, ' ') +
         "|\n"
         "[colours]\n"
         "01|" +
         std::string(80, 'f') +
         "|\n"
         "02|u" +
         std::string(79, 'f') + "|\n";
}

TEST(GoldenLoader, ReadsGlyphsAndColoursCellByCell) {
  const GoldenScreen screen = GoldenScreen::parse(twoRows(), "two.golden");
  ASSERT_EQ(screen.rows(), 2);
  EXPECT_EQ(screen.cell(1, 1), (GoldenCell{U'\u2554', 1, 11}));
  EXPECT_EQ(screen.cell(1, 40), (GoldenCell{U'\u2550', 1, 11}));
  EXPECT_EQ(screen.cell(1, 80), (GoldenCell{U'\u2557', 1, 11}));
  EXPECT_EQ(screen.cell(2, 1), (GoldenCell{U'a', 14, 8}));
  // Colour row 2 is one 'u' and then 79 'f', so only column 1 has the shadow colours and 'b'
  // already takes 1 on 11.
  EXPECT_EQ(screen.cell(2, 2), (GoldenCell{U'b', 1, 11}));
  EXPECT_EQ(screen.cell(2, 80), (GoldenCell{U' ', 1, 11}));
  // Rows and columns count from 1, so row 3 of two and column 81 of 80 are the first positions
  // past the end.
  EXPECT_THROW(screen.cell(3, 1), std::out_of_range);
  EXPECT_THROW(screen.cell(1, 81), std::out_of_range);
}

TEST(GoldenLoader, AcceptsWindowsLineEnds) {
  std::string text;
  for (char c : twoRows()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  EXPECT_EQ(GoldenScreen::parse(text, "crlf.golden").cell(2, 1), (GoldenCell{U'a', 14, 8}));
}

// One edit to a valid text and the error it must cause. Changing a single line keeps the refusal
// tied to that one mistake.
struct BrokenFile {
  const char* what;
  std::string from;  // a line of twoRows() to replace (whole line, without "\n")
  // Empty means the line is removed together with its line end, not left blank.
  std::string to;
  std::string message;  // expected in the error, with the line number
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenFile. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenFile& b, std::ostream* os) { *os << b.what; }

class GoldenLoaderRefuses : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(GoldenLoaderRefuses, NamingFileAndLine) {
  const BrokenFile& b = GetParam();
  std::string text = twoRows();
  // The added "\n" makes the match run to the end of a line. If twoRows() changes and a case's
  // line is no longer there, the assertion below stops that case and shows the line it sought.
  const std::size_t at = text.find(b.from + "\n");
  ASSERT_NE(at, std::string::npos) << b.from;
  text.replace(at, b.from.size() + 1, b.to.empty() ? "" : b.to + "\n");
  try {
    GoldenScreen::parse(text, "two.golden");
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    // Only part of the message is compared, so its remaining wording may change. An exception of
    // another type is not caught here and fails the test.
    EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
  }
}

const std::string kRow2 = "02|ab" + std::string(78, ' ') + "|";
const std::string kColours2 = "02|u" + std::string(79, 'f') + "|";

INSTANTIATE_TEST_SUITE_P(
    Table, GoldenLoaderRefuses,
    ::testing::Values(
        BrokenFile{"legend without 'on'", "u = 14 on 8  shadow", "u = 14 8",
                   "two.golden:4: a legend"},
        BrokenFile{"colour past 15", "u = 14 on 8  shadow", "u = 16 on 8",
                   "two.golden:4: colour numbers"},
        BrokenFile{"letter given twice", "u = 14 on 8  shadow", "f = 14 on 8",
                   "two.golden:4: colour letter 'f'"},
        BrokenFile{"row of 79 cells", kRow2, "02|ab" + std::string(77, ' ') + "|",
                   "two.golden:8: row 2 has 79 cells"},
        BrokenFile{"row of 81 cells", kRow2, "02|ab" + std::string(79, ' ') + "|",
                   "two.golden:8: row 2 has 81 cells"},
        BrokenFile{"closing bar lost", kRow2, "02|ab" + std::string(78, ' '),
                   "two.golden:8: a layer line"},
        BrokenFile{"row numbered wrongly", kRow2, "03|ab" + std::string(78, ' ') + "|",
                   "two.golden:8: expected row 2"},
        BrokenFile{"letter not in the legend", kColours2, "02|x" + std::string(79, 'f') + "|",
                   "two.golden:11: column 1: 'x' is not in the legend"},
        BrokenFile{"colour row missing", kColours2, "", "2 glyph rows but 1 colour rows"},
        BrokenFile{"colours before glyphs", "[glyphs]", "[colours]",
                   "two.golden:6: sections must come"},
        BrokenFile{"no legend heading", "[legend]", "", "two.golden:2: text before the [legend]"},
        BrokenFile{"broken UTF-8", kRow2, "02|\xE2\x95" + std::string(79, ' ') + "|",
                   "two.golden:8: not valid UTF-8"}));

TEST(GoldenLoader, NamesAFileThatCannotBeRead) {
  EXPECT_THROW(GoldenScreen::load("no/such/file.golden"), std::runtime_error);
}

// An actual screen: the golden two rows, with chosen cells changed.
CellReader changed(const GoldenScreen& base, int row, int column, GoldenCell cell) {
  // The base screen is held by reference and must outlive the reader; the replacement cell is
  // copied.
  return [&base, row, column, cell](int r, int c) {
    return r == row && c == column ? cell : base.cell(r, c);
  };
}

TEST(GoldenComparer, SaysNothingWhenEveryCellMatches) {
  const GoldenScreen screen = GoldenScreen::parse(twoRows(), "two.golden");
  EXPECT_EQ(compareScreen(screen, [&](int r, int c) { return screen.cell(r, c); }), "");
}

TEST(GoldenComparer, ReportsTheFirstDifferingCellReadably) {
  const GoldenScreen screen = GoldenScreen::parse(twoRows(), "two.golden");
  // Column 41 lies within the 78 '═' of columns 2 to 79. The colours stay 1 on 11, so the glyph
  // alone makes the difference.
  const std::string report = compareScreen(screen, changed(screen, 1, 41, {U'\u2566', 1, 11}));
  EXPECT_NE(report.find("two.golden: 1 cell differs"), std::string::npos) << report;
  EXPECT_NE(
      report.find(
          "row 1, column 41: expected '\u2550' U+2550 1 on 11, actual '\u2566' U+2566 1 on 11"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find("row 1 actual   |\u2554"), std::string::npos) << report;
}

TEST(GoldenComparer, ReportsAColourDifferenceAlone) {
  const GoldenScreen screen = GoldenScreen::parse(twoRows(), "two.golden");
  const std::string report = compareScreen(screen, changed(screen, 2, 1, {U'a', 14, 0}));
  // A plain ASCII glyph is reported without its code point, unlike the box characters in the test
  // above.
  EXPECT_NE(report.find("row 2, column 1: expected 'a' 14 on 8, actual 'a' 14 on 0"),
            std::string::npos)
      << report;
}

TEST(GoldenComparer, CountsAllDifferencesButListsOnlyTheFirst) {
  const GoldenScreen screen = GoldenScreen::parse(twoRows(), "two.golden");
  const std::string report = compareScreen(
      screen,
      [](int, int) {
        return GoldenCell{U'x', 7, 0};
      },
      CompareOptions{false, 3});
  // No golden cell is 'x' in 7 on 0, so all 2 x 80 = 160 cells differ. With a limit of 3, columns
  // 1 to 3 of row 1 are listed and 160 - 3 = 157 are left to the closing count.
  EXPECT_NE(report.find("160 cells differ"), std::string::npos) << report;
  EXPECT_NE(report.find("row 1, column 3:"), std::string::npos) << report;
  EXPECT_EQ(report.find("row 1, column 4:"), std::string::npos) << report;
  EXPECT_NE(report.find("... and 157 more"), std::string::npos) << report;
}

TEST(GoldenComparer, CanCompareBackgroundsAsTheyShow) {
  const GoldenScreen screen = GoldenScreen::parse(twoRows(), "two.golden");
  // 14 on 8 shows as yellow on black, the same as 14 on 0; 1 on 11 as 1 on 3.
  const CellReader shownByATerminal = [&](int r, int c) {
    GoldenCell cell = screen.cell(r, c);
    // Clearing the bit worth 8 turns 8 into 0 and 11 into 3.
    cell.background &= 7;
    return cell;
  };
  // Without the option backgrounds are compared exactly, so the same reader must fail here and
  // pass on the next line.
  EXPECT_NE(compareScreen(screen, shownByATerminal), "");
  EXPECT_EQ(compareScreen(screen, shownByATerminal, CompareOptions{true, 8}), "");
  // A foreground is never folded: 14 is not 6.
  EXPECT_NE(compareScreen(screen, changed(screen, 2, 1, {U'a', 6, 8}), CompareOptions{true, 8}),
            "");
  // A colour outside the palette (a reader's mark for "unknown") never passes
  // for one: -8 is not 0, 16 is not 8.
  EXPECT_NE(compareScreen(screen, changed(screen, 2, 1, {U'a', 14, -8}), CompareOptions{true, 8}),
            "");
  // A bare "& 7" would turn -8 and 16 into 0, just as it does the expected 8, so folding must
  // apply only to backgrounds from 0 to 15.
  EXPECT_NE(compareScreen(screen, changed(screen, 2, 1, {U'a', 14, 16}), CompareOptions{true, 8}),
            "");
}

// A full block shows only its foreground, as a blank in that colour does;
// the half blocks show both colours and keep their glyphs.
TEST(GoldenComparer, TakesAFullBlockAndABlankInItsColourForTheSameCell) {
  const GoldenScreen two = GoldenScreen::parse(twoRows(), "two.golden");
  GoldenScreen screen =
      GoldenScreen::capture([&](int r, int c) { return two.cell(r, c); }, 2, "blocks");
  // The block's background of 1 is hidden, so the checks below accept a blank on 14 or a block on
  // 0, but refuse a blank on 1, which would show colour 1.
  screen.setCell(2, 1, {U'\u2588', 14, 1});
  screen.setCell(2, 2, {U'\u2580', 14, 1});
  EXPECT_EQ(compareScreen(screen, changed(screen, 2, 1, {U' ', 14, 14})), "");
  EXPECT_EQ(compareScreen(screen, changed(screen, 2, 1, {U'\u2588', 14, 0})), "");
  EXPECT_NE(compareScreen(screen, changed(screen, 2, 1, {U' ', 14, 1})), "");
  EXPECT_NE(compareScreen(screen, changed(screen, 2, 2, {U' ', 14, 14})), "");
  // Read from a terminal, the block's colour is a foreground, shown as itself:
  // yellow, never brown.
  const auto shownByATerminal = [&](GoldenCell blockCell) -> CellReader {
    // The cell is copied because the parameter is gone once the outer lambda returns; the screen
    // is a local of the test and outlives every reader made here.
    return [&screen, blockCell](int r, int c) {
      // The block's cell is returned before the masking below, which would turn a background of 14
      // into 6.
      if (r == 2 && c == 1) return blockCell;
      GoldenCell cell = screen.cell(r, c);
      cell.background &= 7;
      return cell;
    };
  };
  EXPECT_EQ(compareScreen(screen, shownByATerminal({U' ', 14, 14}), CompareOptions{true, 8}), "");
  // For an ordinary cell 6 would match an expected background of 14 under this option. Here the 14
  // is the block's foreground, which is not folded, so 6 must differ.
  EXPECT_NE(compareScreen(screen, shownByATerminal({U' ', 14, 6}), CompareOptions{true, 8}), "");
}

TEST(GoldenScreenEdits, CaptureAndSetCellMakeAnExpectedScreen) {
  const GoldenScreen screen = GoldenScreen::parse(twoRows(), "two.golden");
  GoldenScreen expected =
      GoldenScreen::capture([&](int r, int c) { return screen.cell(r, c); }, 2, "captured");
  EXPECT_EQ(compareScreen(expected, [&](int r, int c) { return screen.cell(r, c); }), "");
  // The edit is made to the expected side. Glyph, foreground and background all change, yet the
  // report counts one cell, under the name given to capture.
  expected.setCell(2, 2, {U'c', 15, 9});
  EXPECT_NE(compareScreen(expected, [&](int r, int c) { return screen.cell(r, c); })
                .find("captured: 1 cell differs"),
            std::string::npos);
}

}  // namespace
}  // namespace footinch::testing
