#include "dimension/tape.h"

#include <cmath>

namespace footinch {

int Tape::slot() const { return static_cast<int>(std::nearbyint(entryIndex)); }

void Tape::accumulateEntry() {
  // A second guard beside the parser's: the division below never divides by 0.
  if (denominatorPart == 0) denominatorPart = 16;
  const int n = slot();
  const int previous = static_cast<int>(std::nearbyint(entryIndex - 1));
  // Only slots 1 to 39 are ever written, each after the slot before it.
  if (n < 1 || n > kOverflowSlot || previous < 0 || previous >= n) return;

  // The single-precision parts, each step in double and in this order. The
  // steps are kept apart so that no two of them are fused into one rounding.
  const double feetInches = static_cast<double>(feetPart) * 12.0;
  const double wholeInches = feetInches + static_cast<double>(inchPart);
  const double fraction = static_cast<double>(numeratorPart) / static_cast<double>(denominatorPart);
  const double magnitude = wholeInches + fraction;
  const double entry = magnitude * static_cast<double>(entrySign);

  entries[static_cast<std::size_t>(n)] = entry;
  totals[static_cast<std::size_t>(n)] = totals[static_cast<std::size_t>(previous)] + entry;
}

void Tape::advanceEntryIndex() {
  entryIndex = entryIndex + 1;
  if (entryIndex > kLastShownSlot) entryIndex = kOverflowSlot;
}

}  // namespace footinch
