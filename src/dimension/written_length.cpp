#include "dimension/written_length.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <vector>

#include "console/utf8.h"
#include "dimension/parser.h"
#include "dimension/tape.h"

namespace footinch {
namespace {

constexpr double kMillimetresPerInch = 25.4;

// Texts joined by append.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiBlank(char c) { return c == ' ' || c == '\t'; }

// ---- the short way: a line in the machine's notation ------------------------

constexpr std::size_t npos = std::string_view::npos;

// A number of digits with at most one point (at least one digit) at the
// start of a part.
struct PlainNumber {
  std::size_t start = 0, end = 0;  // its bytes; end is npos when there is no such number
  std::uint64_t whole = 0;         // the digits' value, when it has at most 15 and no point
  bool point = false;
  // At most 7 digits and no point: below 2^24, so `whole` is the part exactly
  // as single precision holds it.
  bool small() const { return !point && end - start <= 7; }
};

PlainNumber plainNumber(std::string_view text, std::size_t i, bool wholeOnly) {
  PlainNumber number;
  number.start = i;
  std::uint64_t whole = 0;
  for (; i < text.size(); ++i) {
    const auto digit = static_cast<unsigned>(text[i] - '0');
    if (digit < 10) {
      whole = whole * 10 + digit;
    } else if (text[i] == '.' && !number.point && !wholeOnly) {
      number.point = true;
    } else {
      break;
    }
  }
  const std::size_t length = i - number.start;
  number.end = length == (number.point ? 1u : 0u) || (i < text.size() && text[i] == '.') ? npos : i;
  number.whole = whole;
  return number;
}

// The value of a part as the machine's parser takes it (0 for a part not
// written): digits that a double holds exactly straight from their value,
// without reading them twice.
float partValue(std::string_view text, const PlainNumber& number) {
  const std::size_t length = number.end - number.start;
  if (!number.point && length <= 15) return static_cast<float>(static_cast<double>(number.whole));
  return tokenValue(text.substr(number.start, length));
}

}  // namespace

bool readPlainLength(std::string_view text, PlainLength& length) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isAsciiBlank(text[begin])) ++begin;
  while (end > begin && isAsciiBlank(text[end - 1])) --end;
  const std::string_view line = text.substr(begin, end - begin);

  // The parts as written; one not written is 0, its denominator 16.
  PlainNumber feet, inches, numerator, denominator;
  bool hasDenominator = false;
  std::size_t i = 0;
  const bool negative = i < line.size() && line[i] == '-';
  if (negative) ++i;
  PlainNumber number = plainNumber(line, i, false);
  if (number.end == npos) return false;
  i = number.end;
  bool hasInches = true;
  if (i < line.size() && line[i] == '/') {
    // A fraction alone: 3/4.
    if (number.point) return false;
    numerator = number;
    denominator = plainNumber(line, i + 1, true);
    if (denominator.end == npos) return false;
    hasDenominator = true;
    i = denominator.end;
    hasInches = false;
  } else if (i < line.size() && line[i] == '\'') {
    feet = number;
    hasInches = ++i < line.size();
    if (hasInches) {
      number = plainNumber(line, i, false);
      if (number.end == npos) return false;
      i = number.end;
    }
  }
  if (hasInches) {
    inches = number;
    if (i < line.size() && line[i] == '-') {
      if (number.point) return false;
      numerator = plainNumber(line, i + 1, true);
      if (numerator.end == npos) return false;
      i = numerator.end;
      if (i < line.size() && line[i] == '/') {
        denominator = plainNumber(line, i + 1, true);
        if (denominator.end == npos) return false;
        hasDenominator = true;
        i = denominator.end;
      }
    }
  }
  const std::size_t notationEnd = i;
  if (i < line.size() && line[i] == '"') ++i;
  if (i != line.size()) return false;

  length.written = line;
  length.notation = line.substr(0, notationEnd);
  const std::uint64_t d = hasDenominator ? denominator.whole : 16;
  if (feet.small() && inches.small() && numerator.small() && denominator.small() && d != 0 &&
      d <= 16 && (d & (d - 1)) == 0) {
    // Whole parts below 2^24 and a denominator that divides 16: every step of
    // the machine's arithmetic is exact, so the entry is a whole number of
    // sixteenths, counted here with integers (and without a division).
    const std::uint64_t sixteenths =
        (feet.whole * 12 + inches.whole) * 16 + (numerator.whole << (4 - std::countr_zero(d)));
    const double magnitude = static_cast<double>(sixteenths) / 16;
    length.entry = negative ? -magnitude : magnitude;
    return true;
  }
  DimensionParts parts;
  parts.hasEntry = true;
  parts.entrySign = negative ? -1 : 1;
  parts.feetPart = partValue(line, feet);
  parts.inchPart = partValue(line, inches);
  parts.numeratorPart = partValue(line, numerator);
  parts.denominatorPart = hasDenominator ? partValue(line, denominator) : 16;
  if (parts.denominatorPart == 0 || std::isinf(parts.feetPart) || std::isinf(parts.inchPart) ||
      std::isinf(parts.numeratorPart) || std::isinf(parts.denominatorPart))
    return false;
  length.entry = entryValue(parts);
  return true;
}

namespace {

// 3, 3-1/4, 4', 6'3-1/2, 2.125', -6'3-1/2, 3-1, 3/4, 6'3": one pass, the parts
// straight from the digits. Anything else (or a part too large to hold) is
// left to the full reader: false.
bool readMachineNotation(std::string_view text, WrittenLength& result) {
  PlainLength plain;
  if (!readPlainLength(text, plain)) return false;
  result.kind = WrittenLength::Kind::Length;
  result.entry = plain.entry;
  result.notation.assign(plain.notation);
  result.machineNotation = true;
  return true;
}

// ---- the full reader: the characters into tokens ----------------------------

enum class Tok {
  End,
  Number,    // digits, with a point or more
  Blank,     // blanks, tabs, no-break and narrow no-break blanks
  FootMark,  // ' ′ ’
  InchMark,  // " ″ ”
  Minus,
  Slash,  // / or the fraction slash
  Vulgar,
  FootWord,  // ft, foot, feet
  InchWord,  // in, inch, inches
  Metric,    // mm, cm, m
  Times,     // x, ×
  At,
  Comma,
  Point,    // a full stop that is no part of a number
  Unknown,  // a character or a word that belongs to no length
};

struct Token {
  Tok kind = Tok::End;
  std::size_t begin = 0, end = 0;           // its bytes in the text
  std::size_t column = 0;                   // its first character's column, from 1
  bool whole = true;                        // a Number without a point
  std::size_t secondPoint = 0;              // the column of a Number's second point, 0 when none
  std::string_view numerator, denominator;  // a Vulgar fraction's
  double millimetres = 0;                   // a Metric unit's size
};

struct VulgarFraction {
  char32_t character;
  std::string_view numerator, denominator;
};

constexpr auto kVulgarFractions = std::to_array<VulgarFraction>({
    {U'\u00BC', "1", "4"}, {U'\u00BD', "1", "2"},  {U'\u00BE', "3", "4"}, {U'\u2150', "1", "7"},
    {U'\u2151', "1", "9"}, {U'\u2152', "1", "10"}, {U'\u2153', "1", "3"}, {U'\u2154', "2", "3"},
    {U'\u2155', "1", "5"}, {U'\u2156', "2", "5"},  {U'\u2157', "3", "5"}, {U'\u2158', "4", "5"},
    {U'\u2159', "1", "6"}, {U'\u215A', "5", "6"},  {U'\u215B', "1", "8"}, {U'\u215C', "3", "8"},
    {U'\u215D', "5", "8"}, {U'\u215E', "7", "8"},  {U'\u2189', "0", "3"},
});

struct UnitWord {
  std::string_view word;
  Tok kind;
  double millimetres;
};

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

std::vector<Token> tokensOf(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  std::size_t column = 1;
  while (i < text.size()) {
    Token t;
    t.begin = i;
    t.column = column;
    const char c = text[i];
    const bool afterWord = !tokens.empty() && (tokens.back().kind == Tok::FootWord ||
                                               tokens.back().kind == Tok::InchWord ||
                                               tokens.back().kind == Tok::Metric);
    if (isDigit(c) || (c == '.' && !afterWord && i + 1 < text.size() && isDigit(text[i + 1]))) {
      t.kind = Tok::Number;
      int points = 0;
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
    if (t.kind == Tok::Blank && !tokens.empty() && tokens.back().kind == Tok::Blank) {
      tokens.back().end = t.end;
    } else {
      tokens.push_back(t);
    }
  }
  Token end;
  end.begin = end.end = text.size();
  end.column = column;
  tokens.push_back(end);
  return tokens;
}

// The character or word that `t` covers as a complaint names it: 'x', or a
// control character by its number, or a byte that is no UTF-8 by its value,
// or a character beyond ASCII with its code point.
std::string nameOf(std::string_view text, const Token& t) {
  const std::string_view covered = text.substr(t.begin, t.end - t.begin);
  if (covered.size() > 20 && isLetter(covered.front())) {
    // A word that long is named by its start.
    return joined({"'", covered.substr(0, 16), "...'"});
  }
  const auto byte = static_cast<unsigned char>(covered.front());
  char name[40];
  if (byte >= 0x80) {
    std::size_t next = 0;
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

// ---- the full reader: the tokens into a length -------------------------------

// A fraction: 1/2, ½, or the machine's numerator in sixteenths (the 1 of 3-1).
struct Fraction {
  bool present = false;
  bool sixteenths = false;
  std::string_view numerator, denominator;
};

// A number with what belongs to it: 3, 2.125, 3 1/2, 4½, 3-1/2, 3-1, 1/2, ½.
struct Amount {
  bool present = false;
  std::size_t first = 0;       // its first token
  std::string_view whole;      // empty for a fraction alone
  bool joinedByMinus = false;  // the machine's 3-1/2
  Fraction fraction;
};

enum class Unit { None, Feet, Inches, Metric };

struct Length {
  bool metric = false;
  double millimetres = 0;  // a metric length's value
  bool hasUnit = false;    // a mark or a unit word somewhere
  Amount feet, inches;
};

class Reader {
 public:
  // `suggest`: a complaint about two readings may say how the line reads
  // as one length, found by reading it again (once: the reading again
  // suggests nothing, so a line of many minus signs is read in linear time).
  explicit Reader(std::string_view text, bool suggest = true)
      : text_(text), tokens_(tokensOf(text)), suggest_(suggest) {}

  WrittenLength read();

 private:
  const Token& at(std::size_t k) const { return tokens_[std::min(k, tokens_.size() - 1)]; }
  const Token& peek() const { return at(i_); }
  std::string_view textOf(const Token& t) const { return text_.substr(t.begin, t.end - t.begin); }
  // The text from the start of token `first` to the end of the one before
  // token `stop`, blanks at its ends left off.
  std::string_view span(std::size_t first, std::size_t stop) const;
  void skipBlanks() {
    if (peek().kind == Tok::Blank) ++i_;
  }
  bool refuse(const Token& t, std::string complaint) {
    return refuseAt(t.column, std::move(complaint));
  }
  bool refuseAt(std::size_t column, std::string complaint) {
    if (!refused_) {
      refused_ = true;
      column_ = column;
      complaint_ = std::move(complaint);
    }
    return false;
  }

  bool checkNumber(const Token& t);
  bool readFraction(Fraction& f);
  bool readAmount(Amount& a);
  Unit readUnit(double& millimetres);
  bool readLength(Length& length);
  bool refuseWhatFollows(const Length& length, std::size_t lengthStart);
  std::string notationOf(bool negative, const Length& length);

  std::string_view text_;
  std::vector<Token> tokens_;
  bool suggest_;
  std::size_t i_ = 0;
  bool refused_ = false;
  std::size_t column_ = 0;
  std::string complaint_;
};

std::string_view Reader::span(std::size_t first, std::size_t stop) const {
  while (first < stop && at(first).kind == Tok::Blank) ++first;
  while (stop > first && at(stop - 1).kind == Tok::Blank) --stop;
  if (first >= stop) return {};
  return text_.substr(at(first).begin, at(stop - 1).end - at(first).begin);
}

bool Reader::checkNumber(const Token& t) {
  if (t.secondPoint != 0) return refuseAt(t.secondPoint, "a second decimal point");
  if (std::isinf(tokenValue(textOf(t)))) return refuse(t, "a number too large to hold");
  return true;
}

bool Reader::readFraction(Fraction& f) {
  const Token& t = peek();
  if (t.kind == Tok::Vulgar) {
    f = {true, false, t.numerator, t.denominator};
    ++i_;
    return true;
  }
  if (!checkNumber(t)) return false;
  if (!t.whole) return refuse(t, "a decimal in a fraction: a fraction is of whole numbers");
  f.present = true;
  f.numerator = textOf(t);
  ++i_;
  if (peek().kind != Tok::Slash) {
    f.sixteenths = true;
    return true;
  }
  const Token& slash = peek();
  ++i_;
  const Token& d = peek();
  if (d.kind != Tok::Number) return refuse(slash, "no denominator after the fraction slash");
  if (!checkNumber(d)) return false;
  if (!d.whole) return refuse(d, "a decimal in a fraction: a fraction is of whole numbers");
  if (tokenValue(textOf(d)) == 0) return refuse(d, "a denominator of 0");
  f.denominator = textOf(d);
  ++i_;
  if (peek().kind == Tok::Slash) return refuse(peek(), "a second fraction slash");
  return true;
}

bool Reader::readAmount(Amount& a) {
  const Token& t = peek();
  a.first = i_;
  if (t.kind == Tok::Vulgar) {
    a.present = true;
    return readFraction(a.fraction);
  }
  if (t.kind != Tok::Number) return true;  // none here
  a.present = true;
  if (at(i_ + 1).kind == Tok::Slash) return readFraction(a.fraction);  // 1/2
  if (!checkNumber(t)) return false;
  a.whole = textOf(t);
  ++i_;
  const Token& next = peek();
  const Token& after = at(i_ + 1);
  const bool vulgar = next.kind == Tok::Vulgar;
  const bool byMinus =
      next.kind == Tok::Minus && (after.kind == Tok::Number || after.kind == Tok::Vulgar);
  const bool byBlank =
      next.kind == Tok::Blank &&
      ((after.kind == Tok::Number && at(i_ + 2).kind == Tok::Slash) || after.kind == Tok::Vulgar);
  if (!vulgar && !byMinus && !byBlank) return true;
  if (!t.whole) return refuse(next, "a fraction after a decimal number");
  if (!vulgar) ++i_;
  a.joinedByMinus = byMinus;
  return readFraction(a.fraction);
}

Unit Reader::readUnit(double& millimetres) {
  std::size_t k = i_;
  if (at(k).kind == Tok::Blank) ++k;  // a blank before a mark or a unit is nothing
  const Token& t = at(k);
  Unit unit = Unit::None;
  bool word = false;
  switch (t.kind) {
    case Tok::FootMark:
      unit = Unit::Feet;
      break;
    case Tok::InchMark:
      unit = Unit::Inches;
      break;
    case Tok::FootWord:
      unit = Unit::Feet;
      word = true;
      break;
    case Tok::InchWord:
      unit = Unit::Inches;
      word = true;
      break;
    case Tok::Metric:
      unit = Unit::Metric;
      millimetres = t.millimetres;
      word = true;
      break;
    default:
      return Unit::None;
  }
  i_ = k + 1;
  if (word && peek().kind == Tok::Point) ++i_;  // 5 ft. 3 in.
  return unit;
}

bool Reader::readLength(Length& length) {
  Amount first;
  if (!readAmount(first)) return false;
  if (!first.present) {
    const Token& t = peek();
    if (t.kind == Tok::Unknown) return refuse(t, nameOf(text_, t) + " is no part of a dimension");
    if (t.kind == Tok::End) return refuse(t, "no length");
    if (t.kind == Tok::FootMark || t.kind == Tok::InchMark)
      return refuse(t, "a mark with no number before it");
    return refuse(t, nameOf(text_, t) + " where a number belongs");
  }
  const std::size_t unitToken = i_ + (peek().kind == Tok::Blank ? 1 : 0);
  const Unit unit = readUnit(length.millimetres);
  length.hasUnit = unit != Unit::None;
  if (unit == Unit::Metric) {
    if (first.fraction.present)
      return refuse(at(first.first), "a fraction in a metric length: write it as a decimal");
    length.metric = true;
    double value = 0;
    std::from_chars(first.whole.data(), first.whole.data() + first.whole.size(), value,
                    std::chars_format::fixed);
    length.millimetres *= value;
    return true;
  }
  if (unit != Unit::Feet) {
    length.inches = first;
    return true;
  }
  if (first.joinedByMinus) {
    const std::string fraction =
        first.fraction.sixteenths
            ? joined({first.fraction.numerator, "/16"})
            : joined({first.fraction.numerator, "/", first.fraction.denominator});
    return refuse(at(unitToken),
                  joined({"a foot mark after inches and their fraction: write ", first.whole, " ",
                          fraction, "' for ", first.whole, " ", fraction, " feet, or ", first.whole,
                          "'-", fraction, "\" for ", first.whole,
                          first.whole == "1" ? " foot " : " feet ", fraction, " inch"}));
  }
  length.feet = first;
  if (peek().kind == Tok::Comma) ++i_;  // 16 feet, 6 inches
  const std::size_t beforeBlanks = i_;
  skipBlanks();
  // The architects' hyphen between the feet and the inches: 5'-9".
  const bool hyphen = peek().kind == Tok::Minus;
  const Token& hyphenToken = peek();
  if (hyphen) {
    ++i_;
    if (peek().kind == Tok::Blank) {
      i_ = beforeBlanks;  // 5' - 9" or 5'- 9": told apart by what follows
      return true;
    }
  }
  Amount second;
  if (!readAmount(second)) return false;
  if (!second.present) {
    if (hyphen) return refuse(hyphenToken, "nothing after the '-' that follows the feet");
    return true;
  }
  if (first.fraction.present)
    return refuse(at(second.first),
                  "inches after a fraction of a foot: write whole feet and inches, as 3'6");
  double millimetres = 0;
  const std::size_t inchUnitToken = i_ + (peek().kind == Tok::Blank ? 1 : 0);
  const Unit inchUnit = readUnit(millimetres);
  if (inchUnit == Unit::Feet) return refuse(at(inchUnitToken), "a second foot mark");
  if (inchUnit == Unit::Metric)
    return refuse(at(inchUnitToken), "feet and a metric unit: one system a line");
  if (inchUnit == Unit::Inches) length.hasUnit = true;
  if (hyphen && inchUnit == Unit::None && !second.fraction.present) {
    // 5'-9: 5' 9" as written, 5' 9/16" as the machine's keys read it.
    const float inches = tokenValue(second.whole);
    if (inches != inches / 16) {
      const std::string_view feet = first.whole;
      return refuse(hyphenToken,
                    joined({"two readings: ", feet, "' ", second.whole, "\", or ", feet, "' and ",
                            second.whole, "/16\" as the machine's keys read it; write ", feet, "' ",
                            second.whole, "\" for the first, ", feet, "'-", second.whole,
                            "/16 for the second"}));
    }
  }
  length.inches = second;
  return true;
}

bool Reader::refuseWhatFollows(const Length& length, std::size_t lengthStart) {
  const bool blankBefore = peek().kind == Tok::Blank;
  const std::size_t stop = i_;
  skipBlanks();
  const Token& t = peek();
  const Token& before = at(stop - 1);
  switch (t.kind) {
    case Tok::End:
      return true;
    case Tok::Unknown:
      return refuse(t, nameOf(text_, t) + " is no part of a dimension");
    case Tok::Minus: {
      std::size_t k = i_ + 1;
      const bool blankAfter = at(k).kind == Tok::Blank;
      if (blankAfter) ++k;
      if (at(k).kind == Tok::End) return refuse(t, "nothing after the '-'");
      if (at(k).kind == Tok::Slash) return refuse(t, "no numerator between '-' and '/'");
      if (!blankBefore && !blankAfter) break;
      // 3 - 1/2, 5' - 9": one length, or the second taken off the first.
      const std::string_view first = span(lengthStart, stop);
      const std::string_view second = span(k, tokens_.size() - 1);
      std::string complaint = joined({"two readings: one length, or ", second, " taken off ", first,
                                      "; write -", second, " on a line of its own to take it off"});
      const std::string together = joined({first, " ", second});
      if (suggest_ && Reader(together, false).read().kind == WrittenLength::Kind::Length)
        complaint.append(joined({", or ", together, " for one length"}));
      return refuse(t, std::move(complaint));
    }
    case Tok::Number:
    case Tok::Vulgar:
      if (length.metric)
        return refuse(t, "a number after a metric length: one length and one system a line");
      if (before.kind != Tok::Number && before.kind != Tok::Vulgar)
        return refuse(t, "a number after the unit: one length a line");
      if (blankBefore)
        return refuse(t, joined({"a blank between ", textOf(before), " and ", textOf(t),
                                 ": a blank only goes before a fraction (6 3/4), and feet take "
                                 "a foot mark (6'3)"}));
      break;
    case Tok::Metric:
      return refuse(t, "inches and a metric unit: one system a line");
    case Tok::FootWord:
    case Tok::InchWord:
      if (length.metric) return refuse(t, "a metric length and feet or inches: one system a line");
      [[fallthrough]];
    case Tok::FootMark:
      if (length.feet.present && (t.kind == Tok::FootMark || t.kind == Tok::FootWord))
        return refuse(t, "a second foot mark");
      if (t.kind == Tok::FootMark || t.kind == Tok::FootWord)
        return refuse(t, "a foot mark after the inches");
      break;
    case Tok::InchMark:
      return refuse(t,
                    length.inches.present ? "a second inch mark" : "an inch mark with no inches");
    case Tok::Slash:
      return refuse(t, "a second fraction slash");
    case Tok::Comma:
      if (!blankBefore && before.kind == Tok::Number && at(i_ + 1).kind == Tok::Number)
        return refuse(
            t, joined({"a comma between digits: write ", textOf(before), ".", textOf(at(i_ + 1)),
                       " for a decimal, or ", textOf(before), textOf(at(i_ + 1)), " without it"}));
      break;
    case Tok::Times:
    case Tok::At:
      return refuse(t, "a count goes first, as in 4 @ 2'11-3/4");
    default:
      break;
  }
  return refuse(t, nameOf(text_, t) + " out of place");
}

// The length as the machine's keys would type it: 5' 3 1/2" as 5'3-1/2, 1/2'
// as 6, 3 1/2' as 3'6.
std::string Reader::notationOf(bool negative, const Length& length) {
  std::string notation = negative ? "-" : "";
  const Amount& feet = length.feet;
  if (feet.present && !feet.fraction.present) notation.append(feet.whole).append("'");
  if (feet.present && feet.fraction.present) {
    // A fraction of a foot in whole inches and a fraction of an inch.
    const double numerator = tokenValue(feet.fraction.numerator);
    const double denominator = tokenValue(feet.fraction.denominator);
    if (numerator * 12 >= 0x1p53 || denominator >= 0x1p53) {
      refuse(at(feet.first), "a number too large to hold");
      return {};
    }
    const auto twelfths = static_cast<std::uint64_t>(numerator * 12);
    const auto d = static_cast<std::uint64_t>(denominator);
    std::array<char, 24> digits;
    const auto number = [&](std::uint64_t n) {
      const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
      return std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
    };
    if (!feet.whole.empty()) notation.append(feet.whole).append("'");
    notation.append(number(twelfths / d));
    if (twelfths % d != 0) {
      notation.append("-").append(number(twelfths % d));
      notation.append("/").append(number(d));
    }
    return notation;
  }
  const Amount& inches = length.inches;
  if (!inches.present) return notation;
  notation.append(inches.whole);
  if (inches.fraction.present) {
    if (!inches.whole.empty() || feet.present) notation.append("-");
    notation.append(inches.fraction.numerator);
    if (!inches.fraction.sixteenths) notation.append("/").append(inches.fraction.denominator);
  }
  return notation;
}

WrittenLength Reader::read() {
  WrittenLength result;
  bool onlyMinus = true;
  for (const Token& t : tokens_)
    if (t.kind != Tok::Minus && t.kind != Tok::Blank && t.kind != Tok::End) onlyMinus = false;
  if (onlyMinus) return result;  // no entry, as on the machine

  skipBlanks();
  bool negative = false;
  if (peek().kind == Tok::Minus) {
    negative = true;
    ++i_;
    skipBlanks();
    if (peek().kind == Tok::Minus) refuse(peek(), "a second minus sign");
  }

  // A count: 4 @ 2'11-3/4, 4 x 2'11-3/4".
  bool counted = false;
  double count = 0;
  std::size_t countToken = 0;
  bool byTimes = false;
  if (!refused_ && peek().kind == Tok::Number) {
    std::size_t k = i_ + 1;
    if (at(k).kind == Tok::Blank) ++k;
    if (at(k).kind == Tok::At || at(k).kind == Tok::Times) {
      const Token& n = peek();
      counted = true;
      countToken = i_;
      byTimes = at(k).kind == Tok::Times;
      if (!n.whole) {
        refuse(n, "a count of pieces is a whole number");
      } else if (checkNumber(n)) {
        std::from_chars(text_.data() + n.begin, text_.data() + n.end, count);
        if (count == 0) refuse(n, "a count of 0");
      }
      i_ = k + 1;
      skipBlanks();
      if (peek().kind == Tok::Minus)
        refuse(peek(), "a minus sign after the count: put it first, as in -4 @ 2'");
      if (peek().kind == Tok::End) refuse(at(k), "a count with no length after it");
    }
  }

  Length length;
  const std::size_t lengthStart = i_;
  if (!refused_ && readLength(length)) refuseWhatFollows(length, lengthStart);
  if (!refused_ && byTimes && !length.hasUnit) {
    const std::string_view n = textOf(at(countToken));
    const std::string_view size = span(lengthStart, tokens_.size() - 1);
    refuse(at(countToken),
           joined({n, " x ", size, " names a size of lumber or sheet, not a length: for ", n,
                   " pieces of ", size, " inches write ", n, " @ ", size}));
  }
  double entry = 0;
  std::string notation;
  if (!refused_) {
    if (length.metric) {
      entry = length.millimetres / kMillimetresPerInch;
      if (negative) entry = -entry;
    } else {
      notation = notationOf(negative, length);
      entry = entryValue(parseDimension(notation));
    }
    if (counted) {
      entry *= count;
      notation.clear();
    }
    if (length.metric) notation.clear();
    if (!std::isfinite(entry)) refuse(at(lengthStart), "a number too large to hold");
  }
  if (refused_) {
    result.kind = WrittenLength::Kind::Refused;
    result.column = column_;
    result.complaint = std::move(complaint_);
    return result;
  }
  result.kind = WrittenLength::Kind::Length;
  result.entry = entry;
  result.notation = std::move(notation);
  return result;
}

}  // namespace

WrittenLength readWrittenLengthInFull(std::string_view text) { return Reader(text).read(); }

WrittenLength readWrittenLength(std::string_view text) {
  WrittenLength result;
  if (readMachineNotation(text, result)) return result;
  return readWrittenLengthInFull(text);
}

}  // namespace footinch
