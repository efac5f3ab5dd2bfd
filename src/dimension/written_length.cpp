#include "dimension/written_length.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

#include "dimension/parser.h"
#include "dimension/plain_length.h"
#include "dimension/tape.h"
#include "dimension/written_tokens.h"

namespace footinch {
namespace {

using namespace written;

constexpr double kMillimetresPerInch = 25.4;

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
