#include "dimension/tape.h"

#include <cmath>

namespace footinch {

int Tape::slot() const { return static_cast<int>(std::nearbyint(entryIndex)); }

void Tape::accumulateEntry() {}
void Tape::advanceEntryIndex() {}

}  // namespace footinch
