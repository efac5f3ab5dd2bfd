/*
 * Turns one hand-written line into an entry in inches, or into a complaint with its column. A line
 * that readMachineNotation accepts is done at once; any other goes to a Reader, whose read() works
 * through the tokens from left to right: sign, count, length, then a check that nothing is left
 * over. Feet and inches are rewritten in the machine's notation and valued by parseDimension,
 * while a metric length is divided straight into inches. The first refusal is kept in the Reader
 * and later ones are ignored, so the later stages test refused_ before they go on.
 */
#include "dimension/written_length.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "dimension/parser.h"
#include "dimension/plain_length.h"
#include "dimension/tape.h"
#include "dimension/written_reader.h"

namespace footinch {

using namespace written;

namespace {

constexpr double kMillimetresPerInch = 25.4;

}  // namespace

namespace written {

// Runs after readLength has succeeded, so at least one token has been used and stop - 1 is a valid
// index. True means that at most a blank was left; any other token is refused with a complaint
// fitted to what stands before it. read() ignores the result and looks at refused_ instead.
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
      // A minus with no blank on either side, as the second one in 3-1/2-1/4, gets the general
      // complaint at the end.
      if (!blankBefore && !blankAfter) break;
      // 3 - 1/2, 5' - 9": one length, or the second taken off the first.
      const std::string_view first = span(lengthStart, stop);
      const std::string_view second = span(k, tokens_.size() - 1);
      std::string complaint = joined({"two readings: one length, or ", second, " taken off ", first,
                                      "; write -", second, " on a line of its own to take it off"});
      const std::string together = joined({first, " ", second});
      // The joined text is offered only if it reads as a length: 3 - 1/2 gives 3 1/2, but 3 - 2
      // gives 3 2, which is refused. The inner Reader gets false for suggest, which stops it from
      // starting a further one.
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
      // The 3 of 6 3 arrives here because readAmount takes a number after a blank as a fraction
      // only when a slash follows it.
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
      // An inch word falls through to here as well, so the kind is tested again; it ends in the
      // general complaint.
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
      // The comma of 1,200 may be a decimal comma or part a long number, so both spellings are
      // offered, 1.200 and 1200, and neither is assumed.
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
    // Below 2^53 the multiplication by 12 is exact and both casts fit. After this refusal read()
    // still parses the empty string returned here, but refused_ makes it drop the value.
    if (numerator * 12 >= 0x1p53 || denominator >= 0x1p53) {
      refuse(at(feet.first), "a number too large to hold");
      return {};
    }
    const auto twelfths = static_cast<std::uint64_t>(numerator * 12);
    const auto d = static_cast<std::uint64_t>(denominator);
    std::array<char, 24> digits;
    // The view points into digits, which the next call overwrites, so each result is appended
    // before number is called again.
    const auto number = [&](std::uint64_t n) {
      const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
      return std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
    };
    if (!feet.whole.empty()) notation.append(feet.whole).append("'");
    // 2 1/8' gives 12 / 8, which is 1 inch with 4 left over, so 2'1-4/8; the fraction is not
    // reduced. The divisor is not 0, as readFraction refuses that. The inches need no look on this
    // path, since readLength refuses them after a fraction of a foot.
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
    // The '-' parts the fraction from what precedes it: 5' 1/2" becomes 5'-1/2, while 1/2" alone
    // stays 1/2.
    if (!inches.whole.empty() || feet.present) notation.append("-");
    notation.append(inches.fraction.numerator);
    // A numerator in sixteenths has no denominator text, so 3-1 goes out as 3-1.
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
  // A number is a count only if @ or a times sign follows, with at most one blank token between.
  // Otherwise i_ has not moved and the same number is read as the length.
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
  // 2 x 4 is refused, while 2 x 4' and 2 @ 4 pass.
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
      // A metric length has no notation to carry the sign, so it is applied here: -254 mm gives
      // -10.
      entry = length.millimetres / kMillimetresPerInch;
      if (negative) entry = -entry;
    } else {
      notation = notationOf(negative, length);
      entry = entryValue(parseDimension(notation));
    }
    if (counted) {
      // 4 @ 2'11-3/4 gives 4 * 35.75 = 143. The notation describes a single piece, so it is
      // cleared.
      entry *= count;
      notation.clear();
    }
    if (length.metric) notation.clear();
    // Tested after the multiplication, since a count and a length that each fit can overflow
    // together.
    if (!std::isfinite(entry)) refuse(at(lengthStart), "a number too large to hold");
  }
  // Refusals from all the stages end here, with entry and notation left at their defaults.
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

}  // namespace written

WrittenLength readWrittenLengthInFull(std::string_view text) { return Reader(text).read(); }

// The full reader builds its own result, so whatever readMachineNotation left in this one on a
// false return is dropped.
WrittenLength readWrittenLength(std::string_view text) {
  WrittenLength result;
  if (readMachineNotation(text, result)) return result;
  return readWrittenLengthInFull(text);
}

}  // namespace footinch
