#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "dimension/tape_half.h"
#include "dimension/tape_line.h"

namespace footinch {
namespace tape_half {
namespace {

// Whole sixteenths, the common case of a list, at a list's speed: the
// figures from integers and tables in one pass, the same text as the fields
// give. Up to 10^8 feet, so that the feet take their field or its "%" form.
constexpr std::uint64_t kQuickFeetLimit = 100000000;

// The fraction's cells, numerator and denominator ("·1", "·2"), for 0 to 15
// whole sixteenths, reduced by kReductions.
constexpr auto kFractionCells = [] {
  std::array<std::array<char, 4>, 16> cells{};
  for (int n = 0; n < 16; ++n) {
    int numerator = n, denominator = 16;
    for (const Reduction& r : kReductions) {
      if (r.sixteenths == static_cast<float>(n)) {
        numerator = static_cast<int>(r.numerator);
        denominator = static_cast<int>(r.denominator);
      }
    }
    cells[static_cast<std::size_t>(n)] = {
        numerator < 10 ? ' ' : static_cast<char>('0' + numerator / 10),
        static_cast<char>('0' + numerator % 10),
        denominator < 10 ? ' ' : static_cast<char>('0' + denominator / 10),
        static_cast<char>('0' + denominator % 10)};
  }
  return cells;
}();

// "00" to "99", two digits a step.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes `value`'s digits to end at `end`, two a step from the table.
void digitsBefore(char* end, std::uint32_t value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(end - 2, &kDigitPairs[2 * value], 2);
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
}

// The number of digits of `value`, below 10^8.
int digitCount(std::uint32_t value) {
  int count = 1;
  for (std::uint32_t power = 10; count < 8 && value >= power; power *= 10) ++count;
  return count;
}

// The half of a value that is a whole number of sixteenths, written into
// `cells` (room for kQuickHalfSize) after `signColumns` sign columns (1 or 4,
// the last a minus for a negative value); nullptr, with nothing of use
// written, for any other value. Every cell is stored at a fixed place but the
// feet's digits past the field.
char* writeWholeSixteenths(char* cells, int signColumns, double value) {
  const double sixteenths = std::fabs(value) * 16;
  if (!(sixteenths < static_cast<double>(kQuickFeetLimit) * 192)) return nullptr;
  // Below the limit the whole sixteenths are held exactly by a signed
  // integer, whose conversions are single instructions.
  const auto whole = static_cast<std::int64_t>(sixteenths);
  if (static_cast<double>(whole) != sixteenths) return nullptr;
  // The feet as their single-precision figure holds them: rounded past 2^24.
  const auto feet = static_cast<std::int64_t>(static_cast<float>(whole / 192));
  if (feet >= static_cast<std::int64_t>(kQuickFeetLimit)) return nullptr;  // the power-of-ten form
  const auto inches = static_cast<unsigned>(whole / 16 % 12);

  // Negative zero counts as 0 or more: no minus.
  std::memcpy(cells, "    ", 4);
  if (value < 0) cells[signColumns - 1] = '-';
  char* o = cells + signColumns;
  // The feet right-aligned in their four cells, or "%" and all their digits.
  std::memcpy(o, "    ", 4);
  char* const feetEnd =
      feet < 10000 ? o + kFeetWidth : o + 1 + digitCount(static_cast<std::uint32_t>(feet));
  if (feet >= 10000) *o = '%';
  digitsBefore(feetEnd, static_cast<std::uint32_t>(feet));
  o = feetEnd;
  const std::array<char, 4>& fraction = kFractionCells[static_cast<std::size_t>(whole % 16)];
  o[0] = '\'';
  o[1] = inches < 10 ? ' ' : '1';
  o[2] = static_cast<char>('0' + inches % 10);
  o[3] = '-';
  o[4] = fraction[0];
  o[5] = fraction[1];
  o[6] = '/';
  o[7] = fraction[2];
  o[8] = fraction[3];
  o[9] = '"';
  return o + 10;
}

}  // namespace

bool appendWholeSixteenths(std::string& out, int signColumns, double value) {
  char cells[kQuickHalfSize];
  const char* end = writeWholeSixteenths(cells, signColumns, value);
  if (end == nullptr) return false;
  out.append(cells, static_cast<std::size_t>(end - cells));
  return true;
}

}  // namespace tape_half

char* writeEntryHalfQuickly(char* cells, double entry) {
  return tape_half::writeWholeSixteenths(cells, tape_half::kEntrySignColumns, entry);
}

char* writeTotalHalfQuickly(char* cells, double total) {
  return tape_half::writeWholeSixteenths(cells, tape_half::kTotalSignColumns, total);
}

}  // namespace footinch
