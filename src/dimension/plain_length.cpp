#include "dimension/plain_length.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "dimension/parser.h"
#include "dimension/tape.h"

namespace footinch {
namespace {

bool isAsciiBlank(char c) { return c == ' ' || c == '\t'; }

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

namespace written {

bool readMachineNotation(std::string_view text, WrittenLength& result) {
  PlainLength plain;
  if (!readPlainLength(text, plain)) return false;
  result.kind = WrittenLength::Kind::Length;
  result.entry = plain.entry;
  result.notation.assign(plain.notation);
  result.machineNotation = true;
  return true;
}

}  // namespace written
}  // namespace footinch
