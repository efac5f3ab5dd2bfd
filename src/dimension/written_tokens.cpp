/*
 * Cuts a line into numbers, words, marks and blanks for the Reader, without judging whether they
 * make sense together. What it does not know becomes an Unknown token, which the Reader refuses
 * under the name that nameOf gives. The tokens cover the text in order and without gaps, and an
 * empty token closes the list, so the Reader can look ahead and cut out text by offsets. Typeset
 * marks come out as the same kinds as their keyboard forms.
 */
#include "dimension/written_tokens.h"

#include <array>
#include <cstdio>
#include <optional>

#include "console/utf8.h"

namespace footinch::written {
namespace {

// Plain range tests, so no locale matters and a byte of 0x80 or more matches neither, whether char
// is signed or not.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The figures are kept as digits in text, so that the Reader can handle ½ like a typed 1/2.
struct VulgarFraction {
  char32_t character;
  std::string_view numerator, denominator;
};

// Each character here has both figures; U+215F, a 1 over an open denominator, is not listed and
// comes out as Unknown.
constexpr auto kVulgarFractions = std::to_array<VulgarFraction>({
    {U'\u00BC', "1", "4"}, {U'\u00BD', "1", "2"},  {U'\u00BE', "3", "4"}, {U'\u2150', "1", "7"},
    {U'\u2151', "1", "9"}, {U'\u2152', "1", "10"}, {U'\u2153', "1", "3"}, {U'\u2154', "2", "3"},
    {U'\u2155', "1", "5"}, {U'\u2156', "2", "5"},  {U'\u2157', "3", "5"}, {U'\u2158', "4", "5"},
    {U'\u2159', "1", "6"}, {U'\u215A', "5", "6"},  {U'\u215B', "1", "8"}, {U'\u215C', "3", "8"},
    {U'\u215D', "5", "8"}, {U'\u215E', "7", "8"},  {U'\u2189', "0", "3"},
});

// millimetres is the length of one metric unit, and 0 for the other words.
struct UnitWord {
  std::string_view word;
  Tok kind;
  double millimetres;
};

// The words must be in lower case, as sameWord lowers only the written side. A run of letters is
// looked up whole, so ftin is unknown. The x is here because it is a letter too.
constexpr auto kUnitWords = std::to_array<UnitWord>({
    {"ft", Tok::FootWord, 0},
    {"foot", Tok::FootWord, 0},
    {"feet", Tok::FootWord, 0},
    {"in", Tok::InchWord, 0},
    {"inch", Tok::InchWord, 0},
    {"inches", Tok::InchWord, 0},
    {"mm", Tok::Metric, 1},
    {"cm", Tok::Metric, 10},
    {"m", Tok::Metric, 1000},
    {"x", Tok::Times, 0},
});

bool sameWord(std::string_view written, std::string_view word) {
  if (written.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c =
        written[i] >= 'A' && written[i] <= 'Z' ? static_cast<char>(written[i] + 32) : written[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<Token> tokensOf(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  std::size_t column = 1;
  // Each pass has to move i on or the loop would not end; for characters beyond ASCII that is left
  // to decodeUtf8At.
  while (i < text.size()) {
    Token t;
    t.begin = i;
    t.column = column;
    const char c = text[i];
    // In 5 ft.3 in the point ends the abbreviation, so it must not begin the number .3; after a
    // blank, as in 5 ft .3, it does.
    const bool afterWord = !tokens.empty() && (tokens.back().kind == Tok::FootWord ||
                                               tokens.back().kind == Tok::InchWord ||
                                               tokens.back().kind == Tok::Metric);
    if (isDigit(c) || (c == '.' && !afterWord && i + 1 < text.size() && isDigit(text[i + 1]))) {
      t.kind = Tok::Number;
      int points = 0;
      // A second point does not end the number: 1.2.3 at the start of a line is one token with
      // secondPoint at column 4, where checkNumber refuses it. Digits and points are one byte
      // each, so the byte offset is also the column offset.
      for (; i < text.size() && (isDigit(text[i]) || text[i] == '.'); ++i) {
        if (text[i] != '.') continue;
        if (++points == 2) t.secondPoint = column + (i - t.begin);
        t.whole = false;
      }
    } else if (isLetter(c)) {
      while (i < text.size() && isLetter(text[i])) ++i;
      const std::string_view word = text.substr(t.begin, i - t.begin);
      t.kind = Tok::Unknown;
      for (const UnitWord& unit : kUnitWords) {
        if (!sameWord(word, unit.word)) continue;
        t.kind = unit.kind;
        t.millimetres = unit.millimetres;
      }
    } else if (static_cast<unsigned char>(c) < 0x80) {
      ++i;
      switch (c) {
        case ' ':
        case '\t':
          t.kind = Tok::Blank;
          break;
        case '\'':
          t.kind = Tok::FootMark;
          break;
        case '"':
          t.kind = Tok::InchMark;
          break;
        case '-':
          t.kind = Tok::Minus;
          break;
        case '/':
          t.kind = Tok::Slash;
          break;
        case '@':
          t.kind = Tok::At;
          break;
        case ',':
          t.kind = Tok::Comma;
          break;
        case '.':
          t.kind = Tok::Point;
          break;
        default:
          t.kind = Tok::Unknown;
      }
    } else {
      const std::optional<char32_t> u = decodeUtf8At(text, i);
      t.kind = Tok::Unknown;
      if (u) {
        switch (*u) {
          case U'\u00A0':
          case U'\u202F':
            t.kind = Tok::Blank;
            break;
          case U'\u2032':
          case U'\u2019':
            t.kind = Tok::FootMark;
            break;
          case U'\u2033':
          case U'\u201D':
            t.kind = Tok::InchMark;
            break;
          case U'\u2044':
            t.kind = Tok::Slash;
            break;
          case U'\u00D7':
            t.kind = Tok::Times;
            break;
          default:
            for (const VulgarFraction& f : kVulgarFractions) {
              if (f.character != *u) continue;
              t.kind = Tok::Vulgar;
              t.numerator = f.numerator;
              t.denominator = f.denominator;
            }
        }
      }
    }
    t.end = i;
    // A character a column: every byte but UTF-8's continuation bytes.
    for (std::size_t k = t.begin; k < t.end; ++k)
      if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) ++column;
    // A run of blanks becomes one token, which skipBlanks and the Reader's looks ahead count on,
    // as they step over a single Blank. No-break spaces join the run too.
    if (t.kind == Tok::Blank && !tokens.empty() && tokens.back().kind == Tok::Blank) {
      tokens.back().end = t.end;
    } else {
      tokens.push_back(t);
    }
  }
  // Added even for an empty text, since at() needs at least one token. Its column is one past the
  // last character, so a complaint about something missing points there.
  Token end;
  end.begin = end.end = text.size();
  end.column = column;
  tokens.push_back(end);
  return tokens;
}

// The token must cover at least one byte, as front() is called on its text; the Reader deals with
// End before it asks for a name.
std::string nameOf(std::string_view text, const Token& t) {
  const std::string_view covered = text.substr(t.begin, t.end - t.begin);
  // These letters are one byte each, so the cut cannot split a character. A long number is given
  // in full.
  if (covered.size() > 20 && isLetter(covered.front())) {
    // A word that long is named by its start.
    return joined({"'", covered.substr(0, 16), "...'"});
  }
  const auto byte = static_cast<unsigned char>(covered.front());
  char name[40];
  if (byte >= 0x80) {
    std::size_t next = 0;
    // The characters from U+0080 to U+009F are controls with nothing to show, so they are named by
    // their first byte, as are bytes that do not decode.
    if (const std::optional<char32_t> c = decodeUtf8At(covered, next); c && *c >= 0xA0) {
      std::snprintf(name, sizeof name, " (U+%04X)", static_cast<unsigned>(*c));
      return joined({"'", covered, "'", name});
    }
    std::snprintf(name, sizeof name, "the byte 0x%02X", byte);
    return name;
  }
  if (byte < 0x20 || byte == 0x7F) {
    std::snprintf(name, sizeof name, "the control character %u", byte);
    return name;
  }
  return joined({"'", covered, "'"});
}

}  // namespace footinch::written
