// The short way of readWrittenLength: a line in the machine's notation as it
// stands, read in one pass. Included by the reader's own files only.
#pragma once

#include <string_view>

#include "dimension/written_length.h"

namespace footinch::written {

// 3, 3-1/4, 4', 6'3-1/2, 2.125', -6'3-1/2, 3-1, 3/4, 6'3": one pass, the parts
// straight from the digits. Anything else (or a part too large to hold) is
// left to the full reader: false.
bool readMachineNotation(std::string_view text, WrittenLength& result);

}  // namespace footinch::written
