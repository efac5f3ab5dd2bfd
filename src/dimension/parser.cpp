#include "dimension/parser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace footinch {

float tokenValue(std::string_view token) {
  // The number is the leading digits with at most one point; a second point,
  // or anything that is not a digit, ends it.
  std::size_t end = 0;
  bool point = false;
  bool digits = false;
  bool wholeDigitAboveZero = false;
  for (; end < token.size(); ++end) {
    const char c = token[end];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (!point && c != '0') wholeDigitAboveZero = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;  // empty, or a point alone
  if (!point && end <= 15) {
    // Whole digits that a double holds exactly, as a list of a million lines
    // has them: the same value, without the general conversion.
    std::uint64_t whole = 0;
    for (std::size_t i = 0; i < end; ++i)
      whole = whole * 10 + static_cast<unsigned>(token[i] - '0');
    return static_cast<float>(static_cast<double>(whole));
  }

  // Decimal to double (correctly rounded, whatever the locale), then to single.
  double value = 0;
  const char* first = token.data();
  // With a digit in it the token always reads as a number; the only error is
  // its size.
  if (std::from_chars(first, first + end, value, std::chars_format::fixed).ec ==
      std::errc::result_out_of_range) {
    // Only a line far longer than the display holds gets here: a number too
    // big for a double is infinite, one too small is 0.
    value = wholeDigitAboveZero ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return static_cast<float>(value);
}

namespace {

// The parser's states: which part the digits being typed belong to.
enum class ParserState {
  NewStart,     // no mark met yet in this line
  inches,       // the feet are taken; digits now typed are inches
  Numerator,    // the inches are taken; digits now typed are the numerator
  Denominator,  // the numerator is taken; digits now typed are the denominator
};

// One evaluation's working data: the token collected since the last mark, the
// state, and the parts the commit steps fill.
struct Evaluation {
  std::string token;
  ParserState parserState = ParserState::NewStart;
  DimensionParts parts;

  // Each commit fills one part from the token, empties the token and moves the
  // state on, whatever the state it is in.
  void commitFeet() {
    parts.feetPart = tokenValue(token);
    token.clear();
    parserState = ParserState::inches;
  }
  void commitInches() {
    parts.inchPart = tokenValue(token);
    token.clear();
    parserState = ParserState::Numerator;
  }
  void commitNumerator() {
    parts.numeratorPart = tokenValue(token);
    token.clear();
    parserState = ParserState::Denominator;
  }
  void commitDenominator() {
    parts.denominatorPart = tokenValue(token);
    if (parts.denominatorPart == 0) parts.denominatorPart = 16;
    token.clear();
    parserState = ParserState::NewStart;
  }
};

}  // namespace

DimensionParts parseDimension(std::string_view line) {
  Evaluation e;

  // Any number of leading minus signs subtract the whole dimension once.
  while (!line.empty() && line.front() == '-') {
    e.parts.entrySign = -1;
    line.remove_prefix(1);
  }
  if (line.empty()) return e.parts;  // no entry
  e.parts.hasEntry = true;

  for (const char c : line) {
    if ((c >= '0' && c <= '9') || c == '.') e.token += c;
    if (c == '\'') e.commitFeet();
    if (c == '-') e.commitInches();
    if (c == '/') e.commitNumerator();
    // Anything else (in practice the double quote) is skipped.
  }

  // The end of the line: separate tests one after another, each on the state
  // the one before left, so every line runs through to the denominator.
  if (e.parserState == ParserState::inches) e.commitInches();
  if (e.parserState == ParserState::NewStart) e.commitInches();
  if (e.parserState == ParserState::Numerator) e.commitNumerator();
  if (e.parserState == ParserState::Denominator) e.commitDenominator();
  return e.parts;
}

}  // namespace footinch
