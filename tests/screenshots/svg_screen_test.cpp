// The screen pictures, read back the way a browser would draw them: the
// rects and paths painted into a pixel grid, the text elements collected
// with their positions.
#include "screenshots/svg_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace footinch::screenshots {
namespace {

using testing::GoldenCell;
using testing::GoldenScreen;

// The classic PC palette, colour numbers 0 to 15.
constexpr std::array<const char*, 16> kClassicRgb = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// Looks in the test's own table and not in kPalette, so a wrong value there makes the drawing fail
// instead of agreeing with itself. The spelling must match exactly, capital letters included.
int colourNumberOf(const std::string& rgb) {
  for (std::size_t n = 0; n < kClassicRgb.size(); ++n)
    if (rgb == kClassicRgb[n]) return static_cast<int>(n);
  throw std::runtime_error(rgb + " is not a colour of the classic palette");
}

// Decodes UTF-8 without the code under test. It expects whole, well-formed sequences.
std::u32string decoded(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // The bytes E2 96 88 give 2, then 0x96, then 0x2588, which is █.
    char32_t c = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Knows only the three entities that screenToSvg writes; another one would stay in the text as it
// is and show up as extra glyphs.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}}) {
      if (text.substr(i).starts_with(entity)) {
        out += c;
        // One less than the entity's length, as the loop adds the last step.
        i += std::string_view(entity).size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

// The value of an attribute of the element on `line`; "" when it has none.
std::string attribute(std::string_view line, std::string_view name) {
  // The space in front keeps a short name from matching the end of a longer one: x=" also occurs
  // in viewBox=".
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t start = line.find(key);
  if (start == std::string_view::npos) return "";
  const std::size_t begin = start + key.size();
  return std::string(line.substr(begin, line.find('"', begin) - begin));
}

// Accepts only text that is a number to its end. stoi reads "12.5" as 12 and stops after two
// characters of four, which is refused here; for an empty text, such as a missing attribute, stoi
// itself throws.
int number(const std::string& text) {
  std::size_t used = 0;
  const int n = std::stoi(text, &used);
  if (used != text.size()) throw std::runtime_error("not a whole number: " + text);
  return n;
}

// A single glyph of a <text>, after unescaping and decoding, with the position and colour it is
// drawn in.
struct TextGlyph {
  double x;
  int y;
  char32_t glyph;
  // Taken from the <g> around the text; -1 when there is none.
  int colour;
};

// What a picture draws: its pixels after every rect and path, and its text.
struct Drawing {
  // draw fills this in the order of the file, so that a later shape covers an earlier one as in a
  // browser. Pixels lie row after row, and (x, y) is at y * width + x.
  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // colour numbers, -1 where nothing is painted
  int rects = 0;
  int strokes = 0;  // closed rectangles of the paths
  std::vector<TextGlyph> texts;
  std::string textContent;  // every <text>'s content as written, escapes kept

  int at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }

  void paint(int x0, int y0, int w, int h, int colour) {
    // A failed ASSERT returns from paint at once, so a shape outside the picture is reported and
    // nothing is written beyond the vector.
    ASSERT_TRUE(x0 >= 0 && y0 >= 0 && w > 0 && h > 0 && x0 + w <= width && y0 + h <= height)
        << "a shape outside the picture: " << x0 << "," << y0 << " " << w << "x" << h;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) pixels[static_cast<std::size_t>(y * width + x)] = colour;
  }
};

// Path data of closed rectangles, "M{x} {y}h{w}v{h}h-{w}z" each.
std::vector<std::array<int, 4>> rectanglesOf(const std::string& data) {
  std::vector<std::array<int, 4>> out;
  std::istringstream in(data);
  char m = 0, space = 0, h = 0, v = 0, back = 0, minus = 0, z = 0;
  int x = 0, y = 0, w = 0, height = 0, wBack = 0;
  // noskipws stays set on the stream, so a stray blank between the parts is read as a character
  // and refused. The loop ends when no further character is left.
  while (in >> std::noskipws >> m) {
    // The minus is read as a character of its own, which leaves wBack positive and comparable with
    // w. For "M1 5h8v2h-8z" the result is {1, 5, 8, 2}.
    if (!(in >> x >> space >> y >> h >> w >> v >> height >> back >> minus >> wBack >> z) ||
        m != 'M' || space != ' ' || h != 'h' || v != 'v' || back != 'h' || minus != '-' ||
        z != 'z' || wBack != w)
      throw std::runtime_error("path data that is not closed rectangles: " + data);
    out.push_back({x, y, w, height});
  }
  return out;
}

// Reads the picture line by line and not as general XML: it counts on each rect, path, colour
// group and text element starting its own line, and on rects, paths and texts ending there. Lines
// of other kinds, such as the outer groups, are passed over.
Drawing draw(const std::string& svg) {
  Drawing d;
  const std::size_t svgStart = svg.find("<svg ");
  if (svgStart == std::string::npos) throw std::runtime_error("no <svg> element");
  const std::string_view root(svg.data() + svgStart, svg.find('>', svgStart) - svgStart);
  d.width = number(attribute(root, "width"));
  d.height = number(attribute(root, "height"));
  EXPECT_EQ(attribute(root, "viewBox"),
            "0 0 " + std::to_string(d.width) + " " + std::to_string(d.height));
  // -1 is no colour number, so a pixel that no shape covers fails any comparison with an expected
  // colour.
  d.pixels.assign(static_cast<std::size_t>(d.width * d.height), -1);

  // Past the metadata, whose text is no part of the drawing.
  const std::size_t drawingStart = svg.find("</metadata>");
  std::istringstream lines(svg.substr(drawingStart == std::string::npos ? 0 : drawingStart));
  std::optional<int> textColour;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("<rect ")) {
      EXPECT_TRUE(line.ends_with("/>")) << line;
      ++d.rects;
      const std::string x = attribute(line, "x");
      const std::string y = attribute(line, "y");
      // A missing x or y counts as 0, which is its default in SVG.
      d.paint(x.empty() ? 0 : number(x), y.empty() ? 0 : number(y),
              number(attribute(line, "width")), number(attribute(line, "height")),
              colourNumberOf(attribute(line, "fill")));
    } else if (line.starts_with("<path ")) {
      EXPECT_TRUE(line.ends_with("/>")) << line;
      const int colour = colourNumberOf(attribute(line, "fill"));
      for (const auto& [x, y, w, h] : rectanglesOf(attribute(line, "d"))) {
        ++d.strokes;
        d.paint(x, y, w, h, colour);
      }
    } else if (line.starts_with("<g fill=")) {
      // Holds for the text lines that follow, until the next coloured group replaces it.
      textColour = colourNumberOf(attribute(line, "fill"));
    } else if (line.starts_with("<text ")) {
      EXPECT_TRUE(textColour) << "text outside a coloured group: " << line;
      const std::size_t begin = line.find('>') + 1;
      const std::size_t end = line.find("</text>", begin);
      if (end == std::string::npos || !line.ends_with("</text>"))
        throw std::runtime_error("a text element that does not end on its line: " + line);
      const std::string content = line.substr(begin, end - begin);
      d.textContent += content;
      const int y = number(attribute(line.substr(0, begin), "y"));
      std::istringstream xs(attribute(line.substr(0, begin), "x"));
      // Unescaped before it is decoded, so that "&lt;" counts as a single glyph and takes a single
      // x position.
      for (char32_t glyph : decoded(unescaped(content))) {
        double x = -1;
        EXPECT_TRUE(xs >> x) << "fewer x positions than glyphs: " << line;
        d.texts.push_back({x, y, glyph, textColour.value_or(-1)});
      }
      double extra = 0;
      // With the glyphs used up, one more read has to fail; a success means a position too many.
      EXPECT_FALSE(xs >> extra) << "more x positions than glyphs: " << line;
    }
  }
  return d;
}

// Makes a screen with one row for each string. A row shorter than the screen is filled up with
// blanks, so an empty string stands for a blank row. `colours` gets the row and column, counted
// from 1, with the glyph, and returns the whole cell.
GoldenScreen screenOf(const std::vector<std::u32string>& glyphs,
                      const std::function<GoldenCell(int, int, char32_t)>& colours) {
  return GoldenScreen::capture(
      [&](int row, int column) {
        const std::u32string& line = glyphs.at(static_cast<std::size_t>(row - 1));
        const char32_t glyph = column <= static_cast<int>(line.size())
                                   ? line[static_cast<std::size_t>(column - 1)]
                                   : U' ';
        return colours(row, column, glyph);
      },
      static_cast<int>(glyphs.size()), "fixture");
}

GoldenScreen plainScreen(const std::vector<std::u32string>& glyphs, int foreground,
                         int background) {
  return screenOf(glyphs, [&](int, int, char32_t glyph) {
    return GoldenCell{glyph, foreground, background};
  });
}

// A full screen of spaces, blocks and text in many colours, the same every time.
GoldenScreen mixedScreen(const std::u32string& glyphChoice) {
  // A fixed start value and unsigned arithmetic, which wraps round by definition, give the same
  // cells on each run.
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  std::vector<GoldenCell> cells;
  for (int i = 0; i < 43 * 80; ++i) {
    // A glyph that stands twice in `glyphChoice` comes up about twice as often, as the two leading
    // blanks of the callers do.
    const char32_t glyph = glyphChoice[next() % glyphChoice.size()];
    // Runs of one colour pair now and then, so that areas have to be joined.
    const int pair = next() % 3 == 0 && !cells.empty()
                         ? cells.back().foreground * 8 + cells.back().background
                         : static_cast<int>(next() % 88);
    // A pair from 0 to 87 splits into a foreground of 0 to 10 and a background of 0 to 7, so 29
    // gives 3 on 5. These 88 pairs still fit into the embedded legend, which has 92 letters.
    cells.push_back(GoldenCell{glyph, pair / 8, pair % 8});
  }
  return GoldenScreen::capture(
      [&](int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
      },
      43, "mixed");
}

// The cell size is written out here and not taken from the header, so a change of kCellWidth or
// kCellHeight shows up as a failure.
int cellX(int column) { return (column - 1) * 9; }
int cellY(int row) { return (row - 1) * 16; }

struct HalvesCase {
  char32_t glyph;
  int foreground, background;
  int upper, lower;  // the colours the two halves show
};

TEST(SvgScreen, PaintsEachHalfOfACellInTheColourItShows) {
  const HalvesCase cases[] = {
      {U' ', 15, 1, 1, 1},    // a blank shows its background
      {U'█', 14, 1, 14, 14},  // a full block only its foreground
      {U'▀', 14, 1, 14, 1},   // an upper half block: foreground above
      {U'▄', 14, 0, 0, 14},   // a lower half block: foreground below
      {U'▄', 14, 6, 6, 14},   // the body between two key shadows
      {U'A', 15, 4, 4, 4},    // text lies on its background
  };
  for (const HalvesCase& c : cases) {
    SCOPED_TRACE(testing::describeGlyph(c.glyph) + " " + std::to_string(c.foreground) + " on " +
                 std::to_string(c.background));
    // The glyph stands on row 2, column 1, with blank cells above it and to its right. A shape
    // that reaches too far up or to the right would be painted over them.
    const GoldenScreen screen =
        screenOf({U"", std::u32string(1, c.glyph)}, [&](int row, int column, char32_t g) {
          return row == 2 && column == 1 ? GoldenCell{g, c.foreground, c.background}
                                         : GoldenCell{U' ', 7, 0};
        });
    const Drawing d = draw(screenToSvg(screen, "one cell"));
    // 80 columns of 9 pixels, and two rows of 16.
    ASSERT_EQ(d.width, 720);
    ASSERT_EQ(d.height, 32);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 9; ++x) {
        ASSERT_EQ(d.at(x, 16 + y), y < 8 ? c.upper : c.lower) << "pixel " << x << "," << y;
      }
    }
    // Its neighbours keep theirs.
    EXPECT_EQ(d.at(9, 20), 0);
    // This pixel is in the lowest line of row 1, right above the glyph; the one before it is the
    // first pixel column of the cell to the right.
    EXPECT_EQ(d.at(4, 15), 0);
  }
}

TEST(SvgScreen, PaintsEveryPixelOfAFullMixedScreenInItsCellsColours) {
  // Holds no box glyph, so the picture must come out without any path. With x among the glyphs,
  // the test also shows that text leaves the background below it whole.
  const GoldenScreen screen = mixedScreen(U"  █▀▄x");
  const Drawing d = draw(screenToSvg(screen, "mixed"));
  ASSERT_EQ(d.width, 720);
  ASSERT_EQ(d.height, 688);
  EXPECT_EQ(d.strokes, 0);
  for (int row = 1; row <= 43; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const GoldenCell& cell = screen.cell(row, column);
      // Works out the halves from the glyph alone, without halvesOf, and so checks it
      // independently. Text is not painted into the pixels, hence an x expects its background in
      // both halves.
      const bool upperFore = cell.glyph == U'█' || cell.glyph == U'▀';
      const bool lowerFore = cell.glyph == U'█' || cell.glyph == U'▄';
      for (int y = 0; y < 16; ++y) {
        const int expected = (y < 8 ? upperFore : lowerFore) ? cell.foreground : cell.background;
        for (int x = 0; x < 9; ++x) {
          ASSERT_EQ(d.at(cellX(column) + x, cellY(row) + y), expected)
              << "row " << row << ", column " << column << ", pixel " << x << "," << y << ": "
              << testing::describeGlyph(cell.glyph) << " " << cell.foreground << " on "
              << cell.background;
        }
      }
    }
  }
}

TEST(SvgScreen, WritesEveryOtherGlyphAsTextAtItsOwnCell) {
  // Besides the shapes, this takes in the markup characters, both quotes, glyphs outside ASCII,
  // and the "|" and "#" that have a meaning in the embedded text.
  const GoldenScreen screen = mixedScreen(U"  █▀▄═║╔x<&>\"'½¼∙″|#-/");
  const std::string svg = screenToSvg(screen, "Q & A <1>");
  const Drawing d = draw(svg);

  // Sets, because the picture writes its text grouped by colour and not in reading order.
  std::set<std::tuple<int, int, char32_t, int>> expected;
  for (int row = 1; row <= 43; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const GoldenCell& cell = screen.cell(row, column);
      if (cell.glyph == U' ' || isBlockGlyph(cell.glyph) || isBoxGlyph(cell.glyph)) continue;
      expected.emplace(row, column, cell.glyph, cell.foreground);
    }
  }
  std::set<std::tuple<int, int, char32_t, int>> written;
  for (const TextGlyph& t : d.texts) {
    // The left edge of a cell, on the baseline 12 pixels below its top.
    const int column = static_cast<int>(t.x) / 9 + 1;
    // The division rounds down, so a slightly shifted glyph is still counted to its cell, and the
    // two exact checks below report the shift. For y 28 the row is 28 / 16 + 1 = 2, whose baseline
    // is 16 + 12 = 28.
    const int row = t.y / 16 + 1;
    EXPECT_EQ(t.x, cellX(column)) << testing::describeGlyph(t.glyph);
    EXPECT_EQ(t.y, cellY(row) + 12) << testing::describeGlyph(t.glyph);
    // Checked on insertion, as the set would silently swallow a glyph written twice at the same
    // place.
    EXPECT_TRUE(written.emplace(row, column, t.glyph, t.colour).second)
        << "row " << row << ", column " << column << " written twice";
  }
  EXPECT_EQ(written, expected);

  // Markup characters are escaped, in the text and in the title.
  EXPECT_EQ(d.textContent.find_first_of("<>"), std::string::npos);
  // textContent still has its escapes, so each "&" in it must be the start of an entity.
  for (std::size_t at = d.textContent.find('&'); at != std::string::npos;
       at = d.textContent.find('&', at + 1)) {
    const std::string_view rest = std::string_view(d.textContent).substr(at);
    EXPECT_TRUE(rest.starts_with("&lt;") || rest.starts_with("&gt;") || rest.starts_with("&amp;"))
        << rest.substr(0, 8);
  }
  EXPECT_NE(svg.find("<title>Q &amp; A &lt;1&gt;</title>"), std::string::npos);
}

// Which cell edges a double line glyph leads out of.
struct LeadsCase {
  char32_t glyph;
  bool left, right, up, down;
};

// The painted runs along a line of pixels: where each starts, and its length.
std::vector<std::pair<int, int>> runs(const Drawing& d, int x, int y, int dx, int dy, int length,
                                      int colour) {
  // Steps `length` pixels from (x, y) by (dx, dy) and collects the stretches in `colour`. Down the
  // left edge of a ═ this gives {5, 2} and {9, 2}, its two lines.
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < length; ++i) {
    const bool painted = d.at(x + i * dx, y + i * dy) == colour;
    if (!painted) continue;
    // The pixel directly follows the last run, so it makes that run longer; after a gap a new one
    // starts.
    if (!out.empty() && out.back().first + out.back().second == i)
      ++out.back().second;
    else
      out.push_back({i, 1});
  }
  return out;
}

struct Channel {
  bool left = false, right = false, up = false, down = false;
};

// Which edges of the cell at pixel (x, y) the background around its middle
// pixel reaches, without leaving the cell.
Channel channelFromTheMiddle(const Drawing& d, int x, int y, int background) {
  Channel out;
  // Pixel (4, 8) lies in the channel between the lines, x [3, 6) and y [7, 9), whichever way the
  // glyph leads. The fill spreads from there to side neighbours only, not diagonally.
  std::vector<std::pair<int, int>> todo = {{4, 8}};
  std::set<std::pair<int, int>> seen(todo.begin(), todo.end());
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    // A pixel of a line stops the fill here: it is taken from the list, but its neighbours are not
    // added.
    if (d.at(x + px, y + py) != background) continue;
    out.left = out.left || px == 0;
    out.right = out.right || px == 8;
    out.up = out.up || py == 0;
    out.down = out.down || py == 15;
    // `seen` takes each pixel once, which is what makes the loop end.
    for (const auto& [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}})
      if (nx >= 0 && nx < 9 && ny >= 0 && ny < 16 && seen.insert({nx, ny}).second)
        todo.push_back({nx, ny});
  }
  return out;
}

TEST(SvgScreen, DrawsEachDoubleLineGlyphAsTwoLinesWhereverItLeads) {
  const LeadsCase cases[] = {
      {U'═', true, true, false, false}, {U'║', false, false, true, true},
      {U'╔', false, true, false, true}, {U'╗', true, false, false, true},
      {U'╚', false, true, true, false}, {U'╝', true, false, true, false},
      {U'╦', true, true, false, true},  {U'╩', true, true, true, false},
  };
  for (const LeadsCase& c : cases) {
    SCOPED_TRACE(testing::describeGlyph(c.glyph));
    EXPECT_TRUE(isBoxGlyph(c.glyph));
    // The glyph stands on the middle row in column 2, so it has blank cells on all sides, and a
    // stroke that leaves the cell would be seen in them.
    const GoldenScreen screen = plainScreen({U"", std::u32string{U' ', c.glyph}, U""}, 1, 3);
    const Drawing d = draw(screenToSvg(screen, "one glyph"));
    EXPECT_TRUE(d.texts.empty());
    const int x = cellX(2), y = cellY(2);
    // An edge the glyph leads to must show both lines as separate runs, the other edges none at
    // all.
    const auto lines = [&](bool leads) { return leads ? 2u : 0u; };
    EXPECT_EQ(runs(d, x, y, 0, 1, 16, 1).size(), lines(c.left)) << "left edge";
    EXPECT_EQ(runs(d, x + 8, y, 0, 1, 16, 1).size(), lines(c.right)) << "right edge";
    EXPECT_EQ(runs(d, x, y, 1, 0, 9, 1).size(), lines(c.up)) << "top edge";
    EXPECT_EQ(runs(d, x, y + 15, 1, 0, 9, 1).size(), lines(c.down)) << "bottom edge";
    // The channel between the two lines runs from the middle of the cell out
    // of exactly the edges the glyph leads to: no line crosses it, and it
    // does not leak out of a side where the lines turn.
    const Channel channel = channelFromTheMiddle(d, x, y, 3);
    EXPECT_EQ(channel.left, c.left) << "channel to the left edge";
    EXPECT_EQ(channel.right, c.right) << "channel to the right edge";
    EXPECT_EQ(channel.up, c.up) << "channel to the top edge";
    EXPECT_EQ(channel.down, c.down) << "channel to the bottom edge";
    // The cells around stay background.
    for (int px = 0; px < 720; ++px) {
      ASSERT_EQ(d.at(px, 15), 3) << "row 1, pixel " << px;
      ASSERT_EQ(d.at(px, 32), 3) << "row 3, pixel " << px;
    }
    EXPECT_EQ(d.at(x - 1, y + 6), 3);
    // y + 6 is within the upper horizontal line, y [5, 7), so a stroke that runs too far to a side
    // would show at these two pixels.
    EXPECT_EQ(d.at(x + 9, y + 6), 3);
  }
}

// The glyphs whose lines must go on in the cell to the right. In the frame below each of them has
// a box glyph there.
bool leadsRight(char32_t g) {
  return g == U'═' || g == U'╔' || g == U'╚' || g == U'╦' || g == U'╩';
}
bool leadsDown(char32_t g) { return g == U'║' || g == U'╔' || g == U'╗' || g == U'╦'; }

TEST(SvgScreen, JoinsDoubleLinesFromCellToCellWithoutAStep) {
  const std::vector<std::u32string> frame = {
      U"╔══╦══╗",
      U"║  ║  ║",
      U"╠  ║  ║",  // ╠ is no glyph in use: it is text, and nothing joins it
      U"╚══╩══╝",
  };
  const GoldenScreen screen = plainScreen(frame, 14, 1);
  const Drawing d = draw(screenToSvg(screen, "frame"));
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 7; ++column) {
      const char32_t glyph = screen.cell(row, column).glyph;
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column) + " " +
                   testing::describeGlyph(glyph));
      if (leadsRight(glyph)) {
        // Compares the last pixel column of this cell with the first of the next. Equal runs mean
        // that the lines meet with the same place and thickness.
        const auto here = runs(d, cellX(column) + 8, cellY(row), 0, 1, 16, 14);
        const auto there = runs(d, cellX(column + 1), cellY(row), 0, 1, 16, 14);
        EXPECT_EQ(here.size(), 2u);
        EXPECT_EQ(here, there) << "the lines step at the right edge";
      }
      // The last row has nothing below it, and the ║ above ╠ has no line to join, so both are left
      // out.
      if (leadsDown(glyph) && row < 4 && isBoxGlyph(screen.cell(row + 1, column).glyph)) {
        const auto here = runs(d, cellX(column), cellY(row) + 15, 1, 0, 9, 14);
        const auto there = runs(d, cellX(column), cellY(row + 1), 1, 0, 9, 14);
        EXPECT_EQ(here.size(), 2u);
        EXPECT_EQ(here, there) << "the lines step at the bottom edge";
      }
    }
  }
  // Above ╠ the lines of ║ end at the edge; ╠ itself is a text glyph.
  EXPECT_EQ(runs(d, cellX(1), cellY(3), 1, 0, 9, 14).size(), 0u);
  // All other glyphs of the frame are shapes or blanks, so ╠ must be the only text.
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0].glyph, U'╠');
}

TEST(SvgScreen, DrawsNeighboursOfOneColourAsOneShape) {
  // A cyan screen with a blue window of 24 by 3 cells: one rect for each.
  const GoldenScreen window =
      screenOf(std::vector<std::u32string>(43), [](int row, int column, char32_t) {
        const bool inside = row >= 9 && row <= 11 && column >= 10 && column <= 33;
        return GoldenCell{U' ', 1, inside ? 1 : 3};
      });
  // The window has the same run on each of its six half rows, so these must join into one rect
  // over the base rect.
  EXPECT_EQ(draw(screenToSvg(window, "window")).rects, 2);

  // A whole-screen frame: four sides of two straight lines each.
  const auto line = [](char32_t left, char32_t middle, char32_t right) {
    std::u32string out(80, middle);
    out.front() = left;
    out.back() = right;
    return out;
  };
  // All 42 rows start as side walls; the first and last are then replaced by the top and bottom.
  std::vector<std::u32string> frame(42, line(U'║', U' ', U'║'));
  frame.front() = line(U'╔', U'═', U'╗');
  frame.back() = line(U'╚', U'═', U'╝');
  const Drawing d = draw(screenToSvg(plainScreen(frame, 1, 7), "frame"));
  EXPECT_EQ(d.rects, 1);
  // The outer and the inner rectangle have four sides each. A side is a single stroke although up
  // to 80 cells add to it, and strokes that cross at a corner stay apart, as they share neither
  // rows nor columns.
  EXPECT_EQ(d.strokes, 8);
}

TEST(SvgScreen, CarriesItsCellsForReadingBack) {
  const GoldenScreen screen = mixedScreen(U"  █▀▄═║╔╝╦╩x<&>\"'½¼∙″|#-/");
  const std::string svg = screenToSvg(screen, "mixed");
  // Glyphs such as < and & are escaped there too.
  const std::size_t cells = svg.find("<metadata>") + 10;
  // 10 is the length of "<metadata>". A bare "<" in this stretch would be taken for the start of a
  // tag.
  EXPECT_EQ(svg.substr(cells, svg.find("</metadata>") - cells).find('<'), std::string::npos);
  const GoldenScreen back = screenFromSvg(svg, "mixed.svg");
  ASSERT_EQ(back.rows(), 43);
  // The name comes from the argument of screenFromSvg and not from the title in the picture.
  EXPECT_EQ(back.name(), "mixed.svg");
  EXPECT_EQ(
      testing::compareScreen(back, [&](int row, int column) { return screen.cell(row, column); }),
      "");
  // The same cells always make the same bytes.
  EXPECT_EQ(screenToSvg(mixedScreen(U"  █▀▄═║╔╝╦╩x<&>\"'½¼∙″|#-/"), "mixed"), svg);
}

TEST(SvgScreen, SaysWhichPictureCarriesNoCellsOrUnreadableOnes) {
  const std::string plain = "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>";
  EXPECT_THROW(
      {
        try {
          screenFromSvg(plain, "old.svg");
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("old.svg"), std::string::npos) << e.what();
          // Thrown on, so that EXPECT_THROW still sees the exception: the inner catch checks the
          // message, the outer macro the type.
          throw;
        }
      },
      std::runtime_error);

  std::string damaged = screenToSvg(plainScreen({U"abc"}, 7, 0), "one row");
  // Takes one glyph out of the first row of the glyph layer, which leaves 79 between the bars. The
  // tags stay whole, so the error has to come from reading the cells and not from the search for
  // <metadata>.
  damaged.replace(damaged.find("01|abc"), 6, "01|ab");
  EXPECT_THROW(
      {
        try {
          screenFromSvg(damaged, "damaged.svg");
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("damaged.svg"), std::string::npos) << e.what();
          throw;
        }
      },
      std::runtime_error);
}

TEST(SvgScreen, RefusesColourNumbersOutsideThePalette) {
  // 16 and -1 lie just outside the range, one as a foreground and one as a background, so both
  // halves of the check are used.
  for (const GoldenCell& cell : {GoldenCell{U'x', 16, 0}, GoldenCell{U'x', 7, -1}}) {
    // Built outside EXPECT_THROW, so that only an exception from screenToSvg satisfies the test.
    const GoldenScreen screen = screenOf({U"x"}, [&](int, int, char32_t) { return cell; });
    EXPECT_THROW(screenToSvg(screen, "bad"), std::invalid_argument);
  }
}

}  // namespace
}  // namespace footinch::screenshots
