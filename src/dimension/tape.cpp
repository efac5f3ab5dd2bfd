#include "dimension/tape.h"

#include <cmath>
#include <limits>

namespace footinch {

int Tape::slot() const { return static_cast<int>(std::nearbyint(entryIndex)); }

void Tape::accumulateEntry() {
  // A second guard beside the parser's: the division below never divides by 0.
  if (parts.denominatorPart == 0) parts.denominatorPart = 16;
  accumulateValue(entryValue(parts));
}

void Tape::accumulateValue(double entry) {
  const int n = slot();
  const int previous = static_cast<int>(std::nearbyint(entryIndex - 1));
  // Only slots 1 to 39 are ever written, each after the slot before it.
  if (n < 1 || n > kOverflowSlot || previous < 0 || previous >= n) return;
  entries[static_cast<std::size_t>(n)] = entry;
  totals[static_cast<std::size_t>(n)] = totals[static_cast<std::size_t>(previous)] + entry;
}

double entryValue(const DimensionParts& parts) {
  const float denominator = parts.denominatorPart == 0 ? 16 : parts.denominatorPart;
  // The single-precision parts, step by step in this order, carried out in
  // extended precision (a 64-bit mantissa on x86-64) so that the quotient is
  // not rounded to double before the sum: in plain double the two would
  // round apart, and 1-2/3 would be stored one unit low. The entry is then
  // rounded to double when it is stored.
  using Wide = long double;
  static_assert(std::numeric_limits<Wide>::digits > std::numeric_limits<double>::digits,
                "the entry is summed in a type wider than double, so that it is rounded once");
  const Wide feetInches = static_cast<Wide>(parts.feetPart) * 12;
  const Wide wholeInches = feetInches + static_cast<Wide>(parts.inchPart);
  const Wide fraction = static_cast<Wide>(parts.numeratorPart) / static_cast<Wide>(denominator);
  const Wide magnitude = wholeInches + fraction;
  return static_cast<double>(magnitude * static_cast<Wide>(parts.entrySign));
}

void Tape::advanceEntryIndex() {
  entryIndex = entryIndex + 1;
  if (entryIndex > kLastShownSlot) entryIndex = kOverflowSlot;
}

}  // namespace footinch
