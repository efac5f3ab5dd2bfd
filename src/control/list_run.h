// Adding up a list without a terminal: the dimensions given as arguments, or
// the lines of standard input, added up and the tape written to standard
// output in large blocks.
#pragma once

#include "control/command_line.h"

namespace footinch {

// Runs the list and returns the exit status: 0, or 1 when a line was bad, the
// input could not be read or the output could not be written.
int addUpList(const Arguments& arguments, RunKind kind);

}  // namespace footinch
