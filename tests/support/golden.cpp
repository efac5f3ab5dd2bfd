/*
 * Turns the text form of a golden screen into a flat vector of cells, and compares such a screen
 * with one read cell by cell through a function. Parser walks the text line by line as a small
 * state machine: legend lines fill a map, glyph lines append cells, and colour lines then paint
 * those same cells by looking letters up in the map. Cells lie row after row, 80 to a row, and
 * parsing, capture and cell access all rely on that order. Faults in the text are thrown as
 * exceptions, while differences between screens come back as a report string.
 */
#include "support/golden.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "console/utf8.h"

namespace footinch::testing {
namespace {

std::string encodeUtf8(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

// Decodes a UTF-8 text into characters; nullopt when it is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
  std::u32string out;
  // The loop has no step of its own; it relies on decodeUtf8At moving i past the character it
  // read.
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<char32_t> c = decodeUtf8At(text, i);
    if (!c) return std::nullopt;
    out += *c;
  }
  return out;
}

// Good for one parse only: the section, the counters and the legend are never reset, and finish
// moves the cells out.
class Parser {
 public:
  explicit Parser(std::string_view name) : name_(name) {}

  std::vector<GoldenCell> parse(std::string_view text) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(begin, end - begin);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber_;
      takeLine(line);
      begin = end + 1;
    }
    return finish();
  }

 private:
  enum class Section { None, Legend, Glyphs, Colours };

  // Being noreturn, it lets callers go on as if the check had held, and keeps the None case in
  // takeLine from falling into the next one.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(name_ + ":" + std::to_string(lineNumber_) + ": " + what);
  }

  void takeLine(std::string_view line) {
    // This test comes before the section is looked at, so # can never serve as a colour letter:
    // its legend line would be skipped as a comment.
    if (line.empty() || line.front() == '#') return;
    if (line == "[legend]") return enter(Section::Legend, Section::None);
    if (line == "[glyphs]") return enter(Section::Glyphs, Section::Legend);
    if (line == "[colours]") return enter(Section::Colours, Section::Glyphs);
    switch (section_) {
      case Section::None:
        fail("text before the [legend] section");
      case Section::Legend:
        return legendLine(line);
      case Section::Glyphs:
        return glyphLine(line);
      case Section::Colours:
        return colourLine(line);
    }
  }

  // Each header names the one section that may precede it, so a repeated, skipped or misplaced
  // header fails on the same test.
  void enter(Section next, Section expectedBefore) {
    if (section_ != expectedBefore)
      fail("sections must come as [legend], [glyphs], [colours], each once");
    section_ = next;
  }

  // "f = 1 on 11  free text"
  void legendLine(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string letter, equals, on;
    int foreground = -1;
    int background = -1;
    // Extraction stops after the background number, which leaves the rest of the line as free
    // text. A letter outside ASCII takes several bytes and so fails the size test.
    if (!(in >> letter >> equals >> foreground >> on >> background) || letter.size() != 1 ||
        equals != "=" || on != "on")
      fail("a legend line reads like \"f = 1 on 11  what it is\"");
    if (foreground < 0 || foreground > 15 || background < 0 || background > 15)
      fail("colour numbers run from 0 to 15");
    if (letter[0] == '|' || static_cast<unsigned char>(letter[0]) <= ' ' ||
        static_cast<unsigned char>(letter[0]) >= 0x7F)
      fail("a colour letter is one printable ASCII character other than |");
    // The blank glyph is a filler; colourLine copies only the two colours from a legend entry.
    if (!legend_.emplace(letter[0], GoldenCell{U' ', foreground, background}).second)
      fail(std::string("colour letter '") + letter[0] + "' is given twice");
  }

  // "01|" + 80 cells + "|": the row number and the cells between the bars.
  std::u32string rowCells(std::string_view line, int expectedRow) {
    // The first bar ends the row number and the last character must be a second bar, so a | among
    // the cells is an ordinary glyph. For "01|", bar is 2 and the size 3 is below 4, so one bar
    // cannot count as both.
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos || line.size() < bar + 2 || line.back() != '|')
      fail("a layer line reads \"NN|\" + 80 cells + \"|\"");
    int row = 0;
    for (char c : line.substr(0, bar)) {
      if (c < '0' || c > '9') fail("a layer line starts with its row number");
      row = row * 10 + (c - '0');
    }
    if (bar == 0 || row != expectedRow)
      fail("expected row " + std::to_string(expectedRow) + " here");
    const std::optional<std::u32string> cells =
        decodeUtf8(line.substr(bar + 1, line.size() - bar - 2));
    if (!cells) fail("not valid UTF-8");
    // Counts characters, not bytes, since one glyph may take several bytes in UTF-8.
    if (static_cast<int>(cells->size()) != GoldenScreen::kColumns)
      fail("row " + std::to_string(row) + " has " + std::to_string(cells->size()) +
           " cells, not 80");
    return *cells;
  }

  void glyphLine(std::string_view line) {
    const std::u32string cells = rowCells(line, glyphRows_ + 1);
    for (char32_t c : cells) {
      if (c < U' ' || c == 0x7F) fail("a control character is no glyph");
      // The colours stay 0 on 0 until the colour layer reaches this cell; finish makes sure that
      // it did.
      cells_.push_back(GoldenCell{c, 0, 0});
    }
    ++glyphRows_;
  }

  void colourLine(std::string_view line) {
    const int row = colourRows_ + 1;
    // Must come before the cells are painted: it keeps the index below inside cells_.
    if (row > glyphRows_) fail("more colour rows than glyph rows");
    const std::u32string letters = rowCells(line, row);
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const char32_t letter = letters[static_cast<std::size_t>(column - 1)];
      // The range test must precede the narrowing cast, or U+0166 would be cut to 0x66 and pass
      // for the letter f.
      const auto found = letter < 0x80 ? legend_.find(static_cast<char>(letter)) : legend_.end();
      if (found == legend_.end())
        fail("column " + std::to_string(column) + ": '" + encodeUtf8(letter) +
             "' is not in the legend");
      GoldenCell& cell =
          cells_[static_cast<std::size_t>((row - 1) * GoldenScreen::kColumns + column - 1)];
      cell.foreground = found->second.foreground;
      cell.background = found->second.background;
    }
    ++colourRows_;
  }

  std::vector<GoldenCell> finish() {
    if (section_ != Section::Colours) fail("the [colours] section is missing");
    if (glyphRows_ == 0) fail("no rows");
    // Checked only at the end, so an overlong layer is reported with the last line's number, not
    // that of row 44.
    if (glyphRows_ > GoldenScreen::kMaxRows) fail("more than 43 rows");
    if (colourRows_ != glyphRows_)
      fail(std::to_string(glyphRows_) + " glyph rows but " + std::to_string(colourRows_) +
           " colour rows");
    return std::move(cells_);
  }

  std::string name_;
  int lineNumber_ = 0;
  Section section_ = Section::None;
  std::map<char, GoldenCell> legend_;
  std::vector<GoldenCell> cells_;
  int glyphRows_ = 0;
  int colourRows_ = 0;
};

std::string describeCell(const GoldenCell& cell) {
  return describeGlyph(cell.glyph) + " " + std::to_string(cell.foreground) + " on " +
         std::to_string(cell.background);
}

std::string rowGlyphs(const std::function<GoldenCell(int)>& cellAt) {
  std::string out = "|";
  for (int column = 1; column <= GoldenScreen::kColumns; ++column)
    out += encodeUtf8(cellAt(column).glyph);
  return out + "|";
}

}  // namespace

GoldenScreen GoldenScreen::load(const std::string& path) {
  // Binary mode leaves line endings as they are in the file; the parser drops a carriage return
  // itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path);
}

GoldenScreen GoldenScreen::parse(std::string_view text, std::string_view name) {
  GoldenScreen screen;
  screen.name_ = std::string(name);
  screen.cells_ = Parser(name).parse(text);
  return screen;
}

GoldenScreen GoldenScreen::capture(const CellReader& cells, int rows, std::string_view name) {
  if (rows < 1 || rows > kMaxRows) throw std::out_of_range("a screen has 1 to 43 rows");
  GoldenScreen screen;
  screen.name_ = std::string(name);
  // The reader is called row by row, left to right, which is the order indexOf expects.
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= kColumns; ++column) screen.cells_.push_back(cells(row, column));
  return screen;
}

void GoldenScreen::setCell(int row, int column, const GoldenCell& cell) {
  cells_[indexOf(row, column)] = cell;
}

const GoldenCell& GoldenScreen::cell(int row, int column) const {
  return cells_[indexOf(row, column)];
}

// Row 2, column 3 gives 80 + 3 - 1 = 82. A screen without cells has no rows, so every position
// throws.
std::size_t GoldenScreen::indexOf(int row, int column) const {
  if (row < 1 || row > rows() || column < 1 || column > kColumns)
    throw std::out_of_range("golden cell " + std::to_string(row) + "," + std::to_string(column));
  return static_cast<std::size_t>((row - 1) * kColumns + column - 1);
}

std::string describeGlyph(char32_t glyph) {
  std::string out(1, '\'');
  out += encodeUtf8(glyph);
  out += '\'';
  if (glyph >= 0x80 || glyph < 0x20) {
    // Eight hex digits, the most a 32-bit value needs, take 12 bytes here with the prefix and the
    // terminator.
    char code[16];
    std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(glyph));
    out += code;
  }
  return out;
}

GoldenCell seenAs(const GoldenCell& cell) {
  if (cell.glyph != U'\u2588') return cell;
  return GoldenCell{U' ', cell.foreground, cell.foreground};
}

std::string compareScreen(const GoldenScreen& expected, const CellReader& actual,
                          const CompareOptions& options) {
  const auto wanted = [&](GoldenCell cell) {
    // Full blocks leave first, so their foreground is never lowered by 8: a block in 12 becomes a
    // blank 12 on 12 even with backgroundAsShown, whereas a plain cell on 11 becomes one on 3.
    if (cell.glyph == U'\u2588') return seenAs(cell);
    // A background 8 to 15 shows as the number minus 8; anything outside the
    // palette (a reader's mark for an unknown colour) stays as it is, so it
    // never passes for a palette colour.
    if (options.backgroundAsShown && cell.background >= 8 && cell.background <= 15)
      cell.background -= 8;
    return cell;
  };
  int differing = 0;
  int firstRow = 0;
  std::ostringstream cells;
  for (int row = 1; row <= expected.rows(); ++row) {
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const GoldenCell want = wanted(expected.cell(row, column));
      const GoldenCell got = seenAs(actual(row, column));
      // Glyph and both colours must agree, so two blanks on the same background still differ if
      // their foregrounds do.
      if (want == got) continue;
      if (differing == 0) firstRow = row;
      // Counting goes on past the limit, so that the report can give the full number.
      if (differing < options.cellsReported)
        cells << "  row " << row << ", column " << column << ": expected " << describeCell(want)
              << ", actual " << describeCell(got) << "\n";
      ++differing;
    }
  }
  if (differing == 0) return "";
  std::ostringstream report;
  report << expected.name() << ": " << differing
         << (differing == 1 ? " cell differs" : " cells differ")
         << (options.backgroundAsShown ? " (backgrounds as shown)" : "") << "\n"
         << cells.str();
  if (differing > options.cellsReported)
    report << "  ... and " << differing - options.cellsReported << " more\n";
  const auto want = [&](int column) { return wanted(expected.cell(firstRow, column)); };
  // Reads the row through the reader a second time, so the reader must still give the same cells
  // as in the loop above. Full blocks appear as blanks in both pictures, and two rows that differ
  // only in colour look alike.
  const auto got = [&](int column) { return seenAs(actual(firstRow, column)); };
  report << "row " << firstRow << " expected " << rowGlyphs(want) << "\n"
         << "row " << firstRow << " actual   " << rowGlyphs(got) << "\n";
  return report.str();
}

}  // namespace footinch::testing
