// The entry tape: every confirmed entry in inches and the running total after
// it, in numbered slots. Slots 1 to 38 are shown; every entry past the 38th
// overwrites slot 39.
#pragma once

#include <array>

#include "dimension/parser.h"

namespace footinch {

struct Tape {
  static constexpr int kSlots = 40;  // slots 0 to 39; slot 0 stays 0
  static constexpr int kLastShownSlot = 38;
  static constexpr int kOverflowSlot = 39;

  std::array<double, kSlots> entries{};
  std::array<double, kSlots> totals{};
  float entryIndex = 0;  // the slot the next entry goes to, 1 to 39 while running

  // The dimension being evaluated, as the parser gives it: the four parts in
  // single precision and the sign (-1 while a line that began with a minus is
  // evaluated). A denominator of 0 stands for 16.
  DimensionParts parts;

  // Stores the entry made of the four parts and the sign in slot entryIndex,
  // with its running total.
  void accumulateEntry();
  // Stores `entry`, a length already in inches (a pasted line, a count or a
  // metric length, an entry read back from a record), in slot entryIndex with
  // its running total, by the same step as a typed one.
  void accumulateValue(double entry);
  // Moves entryIndex on by one, held at 39 once the 38 shown slots are used.
  void advanceEntryIndex();

  // entryIndex as a slot number (rounded to nearest).
  int slot() const;
};

// The entry a dimension makes, in inches: (feet x 12 + inches + numerator /
// denominator) x sign, from the single-precision parts, rounded to double once.
// A denominator of 0 counts as 16. Infinite or not a number only when a part
// is infinite (a token of 39 digits or more).
double entryValue(const DimensionParts& parts);

}  // namespace footinch
