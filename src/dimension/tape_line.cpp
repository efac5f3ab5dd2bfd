#include "dimension/tape_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "console/screen_layout.h"

namespace footinch {
namespace {

constexpr int kFeetWidth = 4;    // "####"
constexpr int kFigureWidth = 2;  // "##": inches, numerator, denominator

constexpr int kBlack = 0;
constexpr int kRed = 4;
constexpr int kEntryBackground = 15;
constexpr int kTotalBackground = 7;

// Feet, inches and sixteenths of a value. The total's sixteenths are rounded to
// a whole number (ties to even) before the reduction; the entry's are not.
ShownFigures split(double value, bool roundSixteenths) {
  ShownFigures f;
  if (!std::isfinite(value)) {
    // Only a line far longer than the display holds gets here.
    f.shownFeet = static_cast<float>(std::fabs(value));
    return f;
  }
  const double magnitude = std::fabs(value);
  f.shownFeet = static_cast<float>(std::fabs(std::trunc(value / 12.0)));
  // The inches come from the whole feet held exactly: the remainder of the
  // division by 12, which double arithmetic gives without rounding. Below
  // 2^24 feet this is |v| - shownFeet * 12; above it the single-precision feet
  // are no longer whole feet, so the inches stay 0 to 11 only this way.
  f.shownInches = static_cast<float>(std::trunc(std::fmod(magnitude, 12.0)));
  const double sixteenths = std::fabs((value - std::trunc(value)) * 16.0);
  f.shownNumerator = static_cast<float>(roundSixteenths ? std::nearbyint(sixteenths) : sixteenths);
  f.shownDenominator = 16;
  reduceSixteenths(f);
  return f;
}

// The digits of a whole number held in single precision, every one exact.
std::string wholeDigits(float magnitude) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                                    std::chars_format::fixed, 0);
  return std::string(buffer, result.ptr);
}

// One half of a tape line, piece by piece in writing order: the sign columns,
// then the feet, "'", the inches, "-", the numerator, "/", the denominator and
// the double quote. `write(text, isField)` is told which pieces are numeric
// fields.
template <class Write>
void layOutHalf(std::string_view sign, const ShownFigures& f, Write&& write) {
  write(sign, false);
  write(numericField(f.shownFeet, kFeetWidth), true);
  write("'", false);
  write(numericField(f.shownInches, kFigureWidth), true);
  write("-", false);
  write(numericField(f.shownNumerator, kFigureWidth), true);
  write("/", false);
  write(numericField(f.shownDenominator, kFigureWidth), true);
  write("\"", false);
}

// Negative zero counts as 0 or more: no minus.
std::string_view entrySignColumns(double entry) { return entry >= 0 ? " " : "-"; }
std::string_view totalSignColumns(double total) { return total >= 0 ? "    " : "   -"; }

void writeHalf(Console& console, std::string_view sign, const ShownFigures& f) {
  layOutHalf(sign, f, [&](std::string_view text, bool isField) {
    if (isField)
      console.writeField(text);
    else
      console.writeText(text);
  });
}

void appendHalf(std::string& out, std::string_view sign, const ShownFigures& f) {
  layOutHalf(sign, f, [&](std::string_view text, bool) { out += text; });
}

}  // namespace

ShownFigures splitEntry(double value) { return split(value, false); }
ShownFigures splitTotal(double value) { return split(value, true); }

void reduceSixteenths(ShownFigures& figures) {
  struct Reduction {
    float sixteenths, numerator, denominator;
  };
  static constexpr Reduction kReductions[] = {
      {2, 1, 8}, {4, 1, 4}, {6, 3, 8}, {8, 1, 2}, {10, 5, 8}, {12, 3, 4}, {14, 7, 8}, {16, 0, 16},
  };
  for (const Reduction& r : kReductions) {
    if (figures.shownNumerator != r.sixteenths) continue;
    figures.shownNumerator = r.numerator;
    figures.shownDenominator = r.denominator;
    // A whole inch carries into the inches only, never on into the feet.
    if (r.sixteenths == 16) figures.shownInches = figures.shownInches + 1;
    return;
  }
}

std::string numericField(float value, int width) {
  if (std::isnan(value)) return "%NAN";
  if (std::isinf(value)) return value < 0 ? "%-INF" : "%INF";

  // Halves away from zero, on the exact value. A value that rounds to zero is
  // written as 0, without a minus.
  const float whole = std::round(value);
  const bool negative = whole < 0;
  const std::string digits = wholeDigits(std::fabs(whole));
  const std::string sign = negative ? "-" : "";
  const int length = static_cast<int>(digits.size()) + (negative ? 1 : 0);

  if (length <= width)
    return std::string(static_cast<std::size_t>(width - length), ' ') + sign + digits;
  if (length - width <= 4) return std::string("%").append(sign).append(digits);

  // Five or more columns too wide: a mantissa of width - 1 digits, rounded
  // half up on the digits dropped, and a power of ten.
  const std::size_t mantissaDigits = static_cast<std::size_t>(std::max(width - 1, 1));
  std::string mantissa = digits.substr(0, mantissaDigits);
  int exponent = static_cast<int>(digits.size() - mantissaDigits);
  if (digits[mantissaDigits] >= '5') {
    int i = static_cast<int>(mantissa.size()) - 1;
    for (; i >= 0 && mantissa[static_cast<std::size_t>(i)] == '9'; --i) {
      mantissa[static_cast<std::size_t>(i)] = '0';
    }
    if (i >= 0) {
      ++mantissa[static_cast<std::size_t>(i)];
    } else {
      // 999.6 becomes 100 with the power one up.
      mantissa.insert(mantissa.begin(), '1');
      mantissa.pop_back();
      ++exponent;
    }
  }
  std::string field = negative ? "%-" : "% ";
  field += mantissa;
  field += "E+";
  if (exponent < 10) field += '0';
  field += std::to_string(exponent);
  return field;
}

void appendEntryHalf(std::string& out, double entry) {
  appendHalf(out, entrySignColumns(entry), splitEntry(entry));
}

void appendTotalHalf(std::string& out, double total) {
  appendHalf(out, totalSignColumns(total), splitTotal(total));
}

void writeTapeLine(Console& console, const Tape& tape) {
  if (tape.entryIndex > Tape::kLastShownSlot) {
    console.setCursor(layout::kLimitRow, layout::kTapeColumn);
    console.setColour(kBlack, kTotalBackground);
    console.writeText(kLimitMessage);
    return;
  }
  const int n = tape.slot();  // 1 to 38 here: the calculator starts the tape at slot 1
  const double entry = tape.entries[static_cast<std::size_t>(n)];
  const double total = tape.totals[static_cast<std::size_t>(n)];

  console.setCursor(layout::tapeRow(n), layout::kTapeColumn);
  console.setColour(entry >= 0 ? kBlack : kRed, kEntryBackground);
  writeHalf(console, entrySignColumns(entry), splitEntry(entry));
  console.setColour(total >= 0 ? kBlack : kRed, kTotalBackground);
  writeHalf(console, totalSignColumns(total), splitTotal(total));
}

}  // namespace footinch
