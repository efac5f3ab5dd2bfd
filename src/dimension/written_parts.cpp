// The parts of one length: its amounts, their fractions and its units.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "dimension/parser.h"
#include "dimension/written_reader.h"

namespace footinch::written {

// Token `stop` itself is not included. Blanks between the kept tokens stay in the text, since it
// is cut in one piece from the first to the last of them; a range of blanks alone gives an empty
// view.
std::string_view Reader::span(std::size_t first, std::size_t stop) const {
  while (first < stop && at(first).kind == Tok::Blank) ++first;
  while (stop > first && at(stop - 1).kind == Tok::Blank) --stop;
  if (first >= stop) return {};
  return text_.substr(at(first).begin, at(stop - 1).end - at(first).begin);
}

// Columns start at 1, so a secondPoint of 0 means there is none. That test goes first, so
// tokenValue is not given text with two points here.
bool Reader::checkNumber(const Token& t) {
  if (t.secondPoint != 0) return refuseAt(t.secondPoint, "a second decimal point");
  if (std::isinf(tokenValue(textOf(t)))) return refuse(t, "a number too large to hold");
  return true;
}

// Expects a Vulgar or a Number at i_, which readAmount has checked. On success i_ is past the
// fraction; false means that a refusal has been recorded.
bool Reader::readFraction(Fraction& f) {
  const Token& t = peek();
  if (t.kind == Tok::Vulgar) {
    // The figures come from the token, as the text holds one character and no digits to cut out.
    f = {true, false, t.numerator, t.denominator};
    ++i_;
    return true;
  }
  if (!checkNumber(t)) return false;
  if (!t.whole) return refuse(t, "a decimal in a fraction: a fraction is of whole numbers");
  f.present = true;
  f.numerator = textOf(t);
  ++i_;
  // Only a fraction joined by a minus gets here without a slash, as readAmount looks for the slash
  // in the other forms: 3-1 is 3 and 1/16. The denominator stays empty, and sixteenths tells
  // notationOf why.
  if (peek().kind != Tok::Slash) {
    f.sixteenths = true;
    return true;
  }
  const Token& slash = peek();
  ++i_;
  const Token& d = peek();
  // No blank is skipped after the slash, so 1/ 2 is refused here.
  if (d.kind != Tok::Number) return refuse(slash, "no denominator after the fraction slash");
  if (!checkNumber(d)) return false;
  if (!d.whole) return refuse(d, "a decimal in a fraction: a fraction is of whole numbers");
  // notationOf divides by this figure for a fraction of a foot, so 0 has to stop here.
  if (tokenValue(textOf(d)) == 0) return refuse(d, "a denominator of 0");
  f.denominator = textOf(d);
  ++i_;
  if (peek().kind == Tok::Slash) return refuse(peek(), "a second fraction slash");
  return true;
}

// True with a.present unset means that no number stands here, and the caller decides whether that
// is an error. False means a refusal.
bool Reader::readAmount(Amount& a) {
  const Token& t = peek();
  a.first = i_;
  if (t.kind == Tok::Vulgar) {
    a.present = true;
    return readFraction(a.fraction);
  }
  if (t.kind != Tok::Number) return true;  // none here
  a.present = true;
  // A slash right after the number makes it a numerator, so whole stays empty.
  if (at(i_ + 1).kind == Tok::Slash) return readFraction(a.fraction);  // 1/2
  if (!checkNumber(t)) return false;
  a.whole = textOf(t);
  ++i_;
  const Token& next = peek();
  const Token& after = at(i_ + 1);
  // A fraction can touch the whole number (4½), follow a minus (3-1/2, 3-1) or follow a blank (3
  // 1/2). After a blank a plain number needs its slash, so in 6 3 the 3 is left for
  // refuseWhatFollows. at() stops at the last token, so looking ahead cannot run off the end.
  const bool vulgar = next.kind == Tok::Vulgar;
  const bool byMinus =
      next.kind == Tok::Minus && (after.kind == Tok::Number || after.kind == Tok::Vulgar);
  const bool byBlank =
      next.kind == Tok::Blank &&
      ((after.kind == Tok::Number && at(i_ + 2).kind == Tok::Slash) || after.kind == Tok::Vulgar);
  if (!vulgar && !byMinus && !byBlank) return true;
  if (!t.whole) return refuse(next, "a fraction after a decimal number");
  // Steps over the minus or the blank; a fraction character that touches the number is already the
  // current token.
  if (!vulgar) ++i_;
  a.joinedByMinus = byMinus;
  return readFraction(a.fraction);
}

// Without a unit i_ stays put, before any blank, because refuseWhatFollows tells cases apart by
// that blank. millimetres is written only for a metric unit, and with the size of one unit, not
// yet the length.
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

// Reads a metric length, inches, or feet with optional inches, and leaves i_ at the first token it
// has no use for. Whether that token may stand there is for refuseWhatFollows to say.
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
  // Noted before readUnit moves i_, so that a complaint can point at the mark itself.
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
    // For 2.5 cm readUnit has left 10 here, and the product is 25.
    length.millimetres *= value;
    return true;
  }
  // A number without a unit counts as inches.
  if (unit != Unit::Feet) {
    length.inches = first;
    return true;
  }
  // 3-1/2' could be 3 1/2 feet or 3 feet and 1/2 inch, so it is refused with both spellings. For
  // 3-1' the numerator is written out as 1/16.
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
      // Going back lets refuseWhatFollows see the minus with its blanks and name both readings. A
      // blank before the minus alone does not lead here: 5' -9" reads on as 5'9".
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
    // Only 0 equals its own sixteenth, so 5'-0 passes: both readings give the same length.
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

}  // namespace footinch::written
