#include "dimension/tape_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "console/screen_layout.h"
#include "dimension/tape_half.h"

namespace footinch {
namespace {

using namespace tape_half;

// The limit message stands on the row of the last shown slot.
static_assert(layout::kLimitRow == layout::tapeRow(Tape::kLastShownSlot));

// A half: the sign (the total's in a run of 4), the feet, "'", then the
// inches, numerator and denominator, each followed by its mark.
constexpr int kHalfAfterSign = kFeetWidth + 1 + 3 * (kFigureWidth + 1);
static_assert(layout::kTapeEntryWidth == 1 + kHalfAfterSign);
static_assert(layout::kTapeLineWidth == layout::kTapeEntryWidth + 4 + kHalfAfterSign);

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
  // division by 12, truncated. Below 2^24 feet this is |v| - shownFeet * 12;
  // above it the single-precision feet are no longer whole feet, so the
  // inches stay 0 to 11 only this way. Below 2^63 inches it is the remainder
  // of the whole inches as an integer (the fraction never makes up an inch),
  // which is fast enough for a list of a million lines; above, fmod gives it
  // without rounding.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  f.shownInches = magnitude < kTwoTo63
                      ? static_cast<float>(static_cast<std::uint64_t>(std::trunc(magnitude)) % 12)
                      : static_cast<float>(std::trunc(std::fmod(magnitude, 12.0)));
  const double sixteenths = std::fabs((value - std::trunc(value)) * 16.0);
  f.shownNumerator = static_cast<float>(roundSixteenths ? std::nearbyint(sixteenths) : sixteenths);
  f.shownDenominator = 16;
  reduceSixteenths(f);
  return f;
}

// The digits of a whole number held in single precision, every one exact.
std::string wholeDigits(float magnitude) {
  char buffer[64];
  // Below 2^64 the whole number is held exactly by an unsigned integer, whose
  // digits come far faster (a list of a million lines writes eight fields a line).
  constexpr float kTwoTo64 = 18446744073709551616.0f;
  const auto result =
      magnitude < kTwoTo64
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(magnitude))
          : std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                          std::chars_format::fixed, 0);
  return std::string(buffer, result.ptr);
}

// One half of a tape line, piece by piece in writing order: the sign columns,
// then the feet, "'", the inches, "-", the numerator, "/", the denominator and
// the double quote. The writer takes texts (`text`) and numeric fields
// (`field`, a value and its width).
template <class Writer>
void layOutHalf(std::string_view sign, const ShownFigures& f, Writer& writer) {
  writer.text(sign);
  writer.field(f.shownFeet, kFeetWidth);
  writer.text("'");
  writer.field(f.shownInches, kFigureWidth);
  writer.text("-");
  writer.field(f.shownNumerator, kFigureWidth);
  writer.text("/");
  writer.field(f.shownDenominator, kFigureWidth);
  writer.text("\"");
}

// Negative zero counts as 0 or more: no minus.
std::string_view entrySignColumns(double entry) { return entry >= 0 ? " " : "-"; }
std::string_view totalSignColumns(double total) { return total >= 0 ? "    " : "   -"; }

// On the console, a numeric field is written without the fit rule.
struct ConsoleWriter {
  Console& console;
  void text(std::string_view text) { console.writeText(text); }
  void field(float value, int width) { console.writeField(numericField(value, width)); }
};

struct TextWriter {
  std::string& out;
  void text(std::string_view text) { out += text; }
  void field(float value, int width) { appendNumericField(out, value, width); }
};

void writeHalf(Console& console, std::string_view sign, const ShownFigures& f) {
  ConsoleWriter writer{console};
  layOutHalf(sign, f, writer);
}

void appendHalf(std::string& out, std::string_view sign, const ShownFigures& f) {
  TextWriter writer{out};
  layOutHalf(sign, f, writer);
}

}  // namespace

ShownFigures splitEntry(double value) { return split(value, false); }
ShownFigures splitTotal(double value) { return split(value, true); }

void reduceSixteenths(ShownFigures& figures) {
  for (const Reduction& r : kReductions) {
    if (figures.shownNumerator != r.sixteenths) continue;
    figures.shownNumerator = r.numerator;
    figures.shownDenominator = r.denominator;
    // A whole inch carries into the inches only, never on into the feet.
    if (r.sixteenths == 16) figures.shownInches = figures.shownInches + 1;
    return;
  }
}

namespace {
// The smallest whole number that no longer fits a field of 0 to 4 columns.
constexpr float kFitsWidth[] = {1, 10, 100, 1000, 10000};
// A field that is negative, too wide or no number; `whole` is value rounded.
std::string wideField(float value, float whole, int width);
}  // namespace

std::string numericField(float value, int width) {
  std::string field;
  appendNumericField(field, value, width);
  return field;
}

void appendNumericField(std::string& out, float value, int width) {
  // Halves away from zero, on the exact value. A value that rounds to zero is
  // written as 0, without a minus.
  const float whole = std::round(value);
  if (whole >= 0 && width <= 4 && whole < kFitsWidth[width]) {
    // The common case, at a list's speed: the digits right-aligned in the field.
    char cells[4] = {' ', ' ', ' ', ' '};
    auto rest = static_cast<unsigned>(whole);
    int i = width;
    do {
      cells[--i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    out.append(cells, static_cast<std::size_t>(width));
    return;
  }
  out += wideField(value, whole, width);
}

namespace {

std::string wideField(float value, float whole, int width) {
  if (std::isnan(value)) return "%NAN";
  if (std::isinf(value)) return value < 0 ? "%-INF" : "%INF";

  const bool negative = whole < 0;
  const std::string digits = wholeDigits(std::fabs(whole));
  const std::string sign = negative ? "-" : "";
  const int length = static_cast<int>(digits.size()) + (negative ? 1 : 0);

  if (length <= width) {
    std::string field(static_cast<std::size_t>(width - length), ' ');
    return field.append(sign).append(digits);
  }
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

}  // namespace
void appendEntryHalfByFields(std::string& out, double entry) {
  appendHalf(out, entrySignColumns(entry), splitEntry(entry));
}

void appendTotalHalfByFields(std::string& out, double total) {
  appendHalf(out, totalSignColumns(total), splitTotal(total));
}

void appendEntryHalf(std::string& out, double entry) {
  if (!appendWholeSixteenths(out, kEntrySignColumns, entry)) appendEntryHalfByFields(out, entry);
}

void appendTotalHalf(std::string& out, double total) {
  if (!appendWholeSixteenths(out, kTotalSignColumns, total)) appendTotalHalfByFields(out, total);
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
