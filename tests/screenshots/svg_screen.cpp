/*
 * Turns a screen into an SVG picture and reads the cells of such a picture back. screenToSvg
 * checks the colour numbers first, because the steps after it use them as array indexes. It then
 * writes the cells as escaped text in <metadata>, the coloured areas, the box lines and the
 * remaining glyphs, in that order, since SVG paints later elements over earlier ones. Each of
 * these steps scans the whole screen by itself and returns a string, with no state shared between
 * them. screenFromSvg looks only at the <metadata> text and ignores the shapes.
 */
#include "screenshots/svg_screen.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/utf8.h"

namespace footinch::screenshots {
namespace {

using testing::GoldenCell;
using testing::GoldenScreen;

constexpr int kColumns = GoldenScreen::kColumns;
// Block glyphs change colour at mid-height, so the areas are worked out in half rows of 16 / 2 = 8
// pixels.
constexpr int kHalfHeight = kCellHeight / 2;
constexpr std::string_view kFonts =
    "'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', monospace";
constexpr int kFontSize = 15;
constexpr int kBaseline = 12;  // from the top of a cell

// Colour letters of the embedded legend: printable ASCII but "|" (the layer
// lines' bars) and "#" (a legend line starting with it would be a comment).
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "!\"$%&'()*+,-./:;<=>?@[\\]^_`{}~";

// Text for XML content, the characters with a meaning in markup escaped.
void appendEscaped(std::string& out, std::string_view text) {
  // Quotes stay as they are. That is enough for element content, which is all the callers write
  // with it; an attribute value would need them escaped too.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

// Undoes appendEscaped in a single pass. A character put in for an entity is not looked at again,
// so "&amp;lt;" becomes "&lt;" and not "<".
std::string unescaped(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    // Also taken for an "&" that starts none of the known entities: it is copied as it stands.
    if (!replaced) out += text[i++];
  }
  return out;
}

// Two comment lines that number the columns. The "#" and two spaces are as wide as the "01|" in
// front of each row, so the digits stand over their cells.
std::string ruler() {
  std::string tens = "#  ";
  std::string units = "#  ";
  for (int column = 1; column <= kColumns; ++column) {
    // Only full tens get a digit: column 40 gives "4", columns 41 to 49 a blank.
    tens += column % 10 == 0 ? static_cast<char>('0' + column / 10 % 10) : ' ';
    units += static_cast<char>('0' + column % 10);
  }
  while (tens.back() == ' ') tens.pop_back();
  return tens + "\n" + units + "\n";
}

// Always two characters, 7 giving "07", so that the rows line up; meant for rows up to 99.
std::string rowNumber(int row) {
  return std::string(1, static_cast<char>('0' + row / 10)) + static_cast<char>('0' + row % 10);
}

// The cells in the golden-screen format: legend, glyph layer, colour layer.
std::string cellsText(const GoldenScreen& screen) {
  // Letters are handed out in reading order, "a" to the first pair met, "b" to the next. The same
  // screen therefore gets the same legend each time.
  std::map<std::pair<int, int>, char> letterOf;
  std::vector<std::pair<int, int>> pairs;  // in order of first appearance
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const GoldenCell& cell = screen.cell(row, column);
      const std::pair<int, int> colours{cell.foreground, cell.background};
      if (letterOf.count(colours)) continue;
      // Reached only for a pair not seen before, so a screen that uses exactly as many pairs as
      // there are letters still passes.
      if (pairs.size() == kLetters.size())
        throw std::invalid_argument("a picture names at most " + std::to_string(kLetters.size()) +
                                    " colour pairs");
      letterOf[colours] = kLetters[pairs.size()];
      pairs.push_back(colours);
    }
  }

  std::string out;
  out += "# The cells of this picture: " + std::to_string(screen.rows()) +
         " rows of 80, each cell's glyph and its colours as the terminal showed them\n"
         "# (text on background, colour numbers 0 to 15 of the PC palette).\n\n[legend]\n";
  for (const auto& [foreground, background] : pairs) {
    std::string line = std::string(1, letterOf[{foreground, background}]) + " = " +
                       std::to_string(foreground) + " on " + std::to_string(background);
    // The longest entry, such as "a = 15 on 15", has 12 characters, so the resize only pads, and
    // the names start in one column.
    line.resize(14, ' ');
    line += std::string(kColourNames[static_cast<std::size_t>(foreground)]) + " on " +
            std::string(kColourNames[static_cast<std::size_t>(background)]);
    out += line + "\n";
  }
  out += "\n[glyphs]\n" + ruler();
  for (int row = 1; row <= screen.rows(); ++row) {
    // The bars on both sides show where a row starts and ends, blanks included.
    out += rowNumber(row) + "|";
    for (int column = 1; column <= kColumns; ++column)
      appendUtf8(out, screen.cell(row, column).glyph);
    out += "|\n";
  }
  out += "\n[colours]\n" + ruler();
  for (int row = 1; row <= screen.rows(); ++row) {
    out += rowNumber(row) + "|";
    for (int column = 1; column <= kColumns; ++column) {
      const GoldenCell& cell = screen.cell(row, column);
      // The first scan has entered each pair of this screen, so the lookup finds a letter and adds
      // nothing to the map.
      out += letterOf[{cell.foreground, cell.background}];
    }
    out += "|\n";
  }
  return out;
}

// A rectangle in pixels, [x0, x1) by [y0, y1), in one colour.
struct Box {
  int x0, y0, x1, y1;
  // Used as an index into kPalette when written out. strokesOf leaves it 0, and boxLines fills in
  // the cell's foreground.
  int colour;
};

std::string rectElement(const Box& box) {
  return "<rect x=\"" + std::to_string(box.x0) + "\" y=\"" + std::to_string(box.y0) +
         "\" width=\"" + std::to_string(box.x1 - box.x0) + "\" height=\"" +
         std::to_string(box.y1 - box.y0) + "\" fill=\"" +
         std::string(kPalette[static_cast<std::size_t>(box.colour)]) + "\"/>\n";
}

// The colours of a cell's upper and lower halves: its background, but where a
// block glyph puts its foreground.
std::pair<int, int> halvesOf(const GoldenCell& cell) {
  // The glyphs handled here must be those of isBlockGlyph. One known only there would be left out
  // of the text and not painted either.
  switch (cell.glyph) {
    case U'█':
      return {cell.foreground, cell.foreground};
    case U'▀':
      return {cell.foreground, cell.background};
    case U'▄':
      return {cell.background, cell.foreground};
    default:
      return {cell.background, cell.background};
  }
}

// The coloured areas: one rect of the commonest colour under the whole
// picture, then each run of another colour along a half row, runs of the same
// columns and colour on the half rows below joined into one rect.
std::string colourAreas(const GoldenScreen& screen) {
  const int halfRows = screen.rows() * 2;
  std::vector<int> colourAt(static_cast<std::size_t>(halfRows * kColumns));
  std::array<int, 16> count{};
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const auto [upper, lower] = halvesOf(screen.cell(row, column));
      // Half rows count from 0, two to a row. Row 2, column 5 puts its upper half at 2 * 80 + 4 =
      // 164 and its lower half at 3 * 80 + 4 = 244.
      colourAt[static_cast<std::size_t>((2 * row - 2) * kColumns + column - 1)] = upper;
      colourAt[static_cast<std::size_t>((2 * row - 1) * kColumns + column - 1)] = lower;
      ++count[static_cast<std::size_t>(upper)];
      ++count[static_cast<std::size_t>(lower)];
    }
  }
  // max_element returns the first of equal counts, so a tie goes to the lower colour number and
  // the output stays the same from run to run.
  const int base = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());

  // In cells and half rows until written out.
  std::vector<Box> areas;
  std::map<std::tuple<int, int, int>, std::size_t> open;  // (x0, x1, colour) -> area ending here
  for (int half = 0; half < halfRows; ++half) {
    // Filled only with runs met on this half row. An area that is not continued drops out, and an
    // equal run further down starts a new rect instead of stretching the old one over the gap.
    std::map<std::tuple<int, int, int>, std::size_t> stillOpen;
    for (int x0 = 0; x0 < kColumns;) {
      const int colour = colourAt[static_cast<std::size_t>(half * kColumns + x0)];
      int x1 = x0 + 1;
      while (x1 < kColumns && colourAt[static_cast<std::size_t>(half * kColumns + x1)] == colour)
        ++x1;
      // Runs of the base colour need no rect of their own, as the one under the whole picture
      // already shows there.
      if (colour != base) {
        const std::tuple<int, int, int> key{x0, x1, colour};
        const auto above = open.find(key);
        if (above != open.end()) {
          // A window on rows 9 to 11 covers half rows 16 to 21. The first makes an area from 16 to
          // 17, and the next five move its end to 22, which gives a rect at y 16 * 8 = 128 with
          // height 6 * 8 = 48.
          areas[above->second].y1 = half + 1;
          stillOpen[key] = above->second;
        } else {
          // The map holds an index, not a pointer, because push_back may move the areas in memory.
          stillOpen[key] = areas.size();
          areas.push_back(Box{x0, half, x1, half + 1, colour});
        }
      }
      x0 = x1;
    }
    open = std::move(stillOpen);
  }

  // Must come first: the other rects are painted over it.
  std::string out = rectElement(Box{0, 0, kColumns * kCellWidth, halfRows * kHalfHeight, base});
  for (const Box& area : areas)
    out += rectElement(Box{area.x0 * kCellWidth, area.y0 * kHalfHeight, area.x1 * kCellWidth,
                           area.y1 * kHalfHeight, area.colour});
  return out;
}

// The strokes of a double box line glyph within its cell: two lines each way
// it leads, the inner ones meeting where the glyph turns or branches.
std::vector<Box> strokesOf(char32_t glyph) {
  // Vertical lines cover x [1, 3) and [6, 8), horizontal lines y [5, 7) and [9, 11).
  constexpr int kLeft0 = 1, kLeft1 = 3, kRight0 = 6, kRight1 = 8;
  // Between the two lines of a pair lies a channel, x [3, 6) or y [7, 9), that shows the
  // background. The corners and branches below are cut so that it stays open.
  constexpr int kTop0 = 5, kTop1 = 7, kBottom0 = 9, kBottom1 = 11;
  constexpr int kW = kCellWidth, kH = kCellHeight;
  // Both helpers take the line's thickness first and its extent second, and put them into the
  // order that Box needs.
  const auto across = [](int y0, int y1, int x0, int x1) { return Box{x0, y0, x1, y1, 0}; };
  const auto down = [](int x0, int x1, int y0, int y1) { return Box{x0, y0, x1, y1, 0}; };
  switch (glyph) {
    case U'═':
      return {across(kTop0, kTop1, 0, kW), across(kBottom0, kBottom1, 0, kW)};
    case U'║':
      return {down(kLeft0, kLeft1, 0, kH), down(kRight0, kRight1, 0, kH)};
    case U'╔':
      // The outer pair shares the corner square x [1, 3), y [5, 7), and the inner pair starts at
      // (6, 9). Overlapping strokes do no harm, as they have one colour.
      return {across(kTop0, kTop1, kLeft0, kW), down(kLeft0, kLeft1, kTop0, kH),
              across(kBottom0, kBottom1, kRight0, kW), down(kRight0, kRight1, kBottom0, kH)};
    case U'╗':
      return {across(kTop0, kTop1, 0, kRight1), down(kRight0, kRight1, kTop0, kH),
              across(kBottom0, kBottom1, 0, kLeft1), down(kLeft0, kLeft1, kBottom0, kH)};
    case U'╚':
      return {across(kBottom0, kBottom1, kLeft0, kW), down(kLeft0, kLeft1, 0, kBottom1),
              across(kTop0, kTop1, kRight0, kW), down(kRight0, kRight1, 0, kTop1)};
    case U'╝':
      return {across(kBottom0, kBottom1, 0, kRight1), down(kRight0, kRight1, 0, kBottom1),
              across(kTop0, kTop1, 0, kLeft1), down(kLeft0, kLeft1, 0, kTop1)};
    case U'╦':
      // The upper line runs through, while the lower one is broken from x 3 to 6, where the
      // channel turns down between the two vertical lines.
      return {across(kTop0, kTop1, 0, kW), across(kBottom0, kBottom1, 0, kLeft1),
              across(kBottom0, kBottom1, kRight0, kW), down(kLeft0, kLeft1, kBottom0, kH),
              down(kRight0, kRight1, kBottom0, kH)};
    case U'╩':
      return {across(kBottom0, kBottom1, 0, kW), across(kTop0, kTop1, 0, kLeft1),
              across(kTop0, kTop1, kRight0, kW), down(kLeft0, kLeft1, 0, kTop1),
              down(kRight0, kRight1, 0, kTop1)};
    default:
      // An empty list is how isBoxGlyph recognises a glyph that is not a box line, so each glyph
      // with a case above counts as one.
      return {};
  }
}

// Joins the strokes of one colour on the same pixel rows that meet or overlap.
void joinAlongRows(std::vector<Box>& strokes) {
  // Brings strokes of one colour and the same pixel rows together, from left to right, so that a
  // single look at the last stroke kept is enough.
  std::sort(strokes.begin(), strokes.end(), [](const Box& a, const Box& b) {
    return std::tie(a.colour, a.y0, a.y1, a.x0, a.x1) < std::tie(b.colour, b.y0, b.y1, b.x0, b.x1);
  });
  std::vector<Box> out;
  for (const Box& stroke : strokes) {
    if (!out.empty()) {
      Box& last = out.back();
      if (last.colour == stroke.colour && last.y0 == stroke.y0 && last.y1 == stroke.y1 &&
          stroke.x0 <= last.x1) {
        // Touching is enough: [0, 9) and [9, 18) become [0, 18). The maximum keeps a stroke that
        // lies inside the last one from shortening it.
        last.x1 = std::max(last.x1, stroke.x1);
        continue;
      }
    }
    out.push_back(stroke);
  }
  strokes = std::move(out);
}

// Swaps rows and columns, which lets joinAlongRows join down the columns too. Applied twice, it
// gives the box back.
Box transposed(const Box& b) { return Box{b.y0, b.x0, b.y1, b.x1, b.colour}; }

// Joins strokes that continue each other, first along rows, then along
// columns; in order of colour, then from the top left.
std::vector<Box> joined(std::vector<Box> strokes) {
  // Rows come first, so a line of many ═ cells is one stroke before columns are looked at. After
  // the swap, two stacked ║ strokes, y [0, 16) and [16, 32), join into one of 32 pixels.
  joinAlongRows(strokes);
  std::transform(strokes.begin(), strokes.end(), strokes.begin(), transposed);
  joinAlongRows(strokes);
  std::transform(strokes.begin(), strokes.end(), strokes.begin(), transposed);
  // The joining leaves the strokes sorted by column. boxLines needs all strokes of a colour next
  // to each other to write a single path for it.
  std::sort(strokes.begin(), strokes.end(), [](const Box& a, const Box& b) {
    return std::tie(a.colour, a.y0, a.x0, a.y1, a.x1) < std::tie(b.colour, b.y0, b.x0, b.y1, b.x1);
  });
  return strokes;
}

// The box lines: one path a colour, one closed rectangle a joined stroke.
std::string boxLines(const GoldenScreen& screen) {
  std::vector<Box> strokes;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const GoldenCell& cell = screen.cell(row, column);
      for (Box stroke : strokesOf(cell.glyph)) {
        const int x = (column - 1) * kCellWidth;
        const int y = (row - 1) * kCellHeight;
        // Moves the stroke from its cell to its place in the picture; other glyphs yield no
        // strokes and are passed over.
        strokes.push_back(
            Box{x + stroke.x0, y + stroke.y0, x + stroke.x1, y + stroke.y1, cell.foreground});
      }
    }
  }
  std::string out;
  const std::vector<Box> lines = joined(std::move(strokes));
  for (std::size_t i = 0; i < lines.size();) {
    const int colour = lines[i].colour;
    out += "<path fill=\"" + std::string(kPalette[static_cast<std::size_t>(colour)]) + "\" d=\"";
    // Advances the outer loop's index as well, so the next path starts at the first stroke of
    // another colour.
    for (; i < lines.size() && lines[i].colour == colour; ++i) {
      const Box& b = lines[i];
      const std::string width = std::to_string(b.x1 - b.x0);
      // The upper line of a ╔ in the top left cell becomes "M1 5h8v2h-8z"; z draws the last side.
      // All rectangles run the same way round, so under SVG's default fill rule the places where
      // two of them overlap stay filled.
      out += 'M';
      out += std::to_string(b.x0);
      out += ' ';
      out += std::to_string(b.y0);
      out += 'h';
      out += width;
      out += 'v';
      out += std::to_string(b.y1 - b.y0);
      out += "h-";
      out += width;
      out += 'z';
    }
    out += "\"/>\n";
  }
  return out;
}

// What is neither blank nor drawn as a shape. Block and box glyphs must stay out, or they would be
// drawn a second time by the font.
bool isText(char32_t glyph) { return glyph != U' ' && !isBlockGlyph(glyph) && !isBoxGlyph(glyph); }

// The other glyphs as text: a <text> for each run of them in one colour, each
// glyph placed at the left edge of its own cell, grouped by colour.
std::string texts(const GoldenScreen& screen) {
  std::array<std::string, 16> byColour;
  for (int row = 1; row <= screen.rows(); ++row) {
    // No step in the loop head: a blank or shape advances the column by one, a run by its length.
    for (int column = 1; column <= kColumns;) {
      const GoldenCell& first = screen.cell(row, column);
      if (!isText(first.glyph)) {
        ++column;
        continue;
      }
      std::string xs;
      std::string glyphs;
      // A blank, a shape or another foreground ends the run; a change of background does not,
      // since the areas already show it.
      for (; column <= kColumns && isText(screen.cell(row, column).glyph) &&
             screen.cell(row, column).foreground == first.foreground;
           ++column) {
        if (!xs.empty()) xs += ' ';
        // One position for each glyph, so the width of the font in use does not matter. Columns 3
        // and 4 give x="18 27", and on row 2 the baseline is 16 + 12 = 28.
        xs += std::to_string((column - 1) * kCellWidth);
        appendUtf8(glyphs, screen.cell(row, column).glyph);
      }
      std::string& out = byColour[static_cast<std::size_t>(first.foreground)];
      out += "<text x=\"" + xs + "\" y=\"" + std::to_string((row - 1) * kCellHeight + kBaseline) +
             "\">";
      appendEscaped(out, glyphs);
      out += "</text>\n";
    }
  }
  std::string out;
  for (std::size_t colour = 0; colour < byColour.size(); ++colour) {
    // A colour without text gets no empty group.
    if (byColour[colour].empty()) continue;
    out += "<g fill=\"" + std::string(kPalette[colour]) + "\">\n" + byColour[colour] + "</g>\n";
  }
  return out;
}

}  // namespace

bool isBlockGlyph(char32_t glyph) { return glyph == U'█' || glyph == U'▀' || glyph == U'▄'; }

// Asks strokesOf itself, so the glyphs left out of the text are exactly those that have strokes.
bool isBoxGlyph(char32_t glyph) { return !strokesOf(glyph).empty(); }

std::string screenToSvg(const GoldenScreen& screen, std::string_view title) {
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const GoldenCell& cell = screen.cell(row, column);
      // kPalette, kColourNames and the arrays by colour are indexed without a further check, so
      // this loop has to finish before anything is written.
      if (cell.foreground < 0 || cell.foreground > 15 || cell.background < 0 ||
          cell.background > 15)
        throw std::invalid_argument("cell " + std::to_string(row) + "," + std::to_string(column) +
                                    ": colour numbers run from 0 to 15");
    }
  }
  const std::string width = std::to_string(kColumns * kCellWidth);
  const std::string height = std::to_string(screen.rows() * kCellHeight);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\">\n<title>";
  appendEscaped(out, title);
  out += "</title>\n<metadata>\n";
  // Escaped as a whole, because a glyph or a legend letter may itself be "<" or "&".
  appendEscaped(out, cellsText(screen));
  out += "</metadata>\n<g shape-rendering=\"crispEdges\">\n";
  out += colourAreas(screen);
  out += boxLines(screen);
  out += "</g>\n<g font-family=\"" + std::string(kFonts) + "\" font-size=\"" +
         std::to_string(kFontSize) + "\">\n";
  out += texts(screen);
  out += "</g>\n</svg>\n";
  return out;
}

GoldenScreen screenFromSvg(std::string_view svg, std::string_view name) {
  constexpr std::string_view kOpen = "<metadata>";
  constexpr std::string_view kClose = "</metadata>";
  const std::size_t open = svg.find(kOpen);
  // Without an opening tag this is npos as well, so the one check below covers both tags. The
  // search cannot stop in the title, where screenToSvg writes "<" as an entity.
  const std::size_t close = open == std::string_view::npos ? open : svg.find(kClose, open);
  if (close == std::string_view::npos)
    throw std::runtime_error(std::string(name) + ": the picture carries no cells (no <metadata>)");
  const std::size_t begin = open + kOpen.size();
  return GoldenScreen::parse(unescaped(svg.substr(begin, close - begin)), name);
}

}  // namespace footinch::screenshots
