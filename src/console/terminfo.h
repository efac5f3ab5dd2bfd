// What the terminal database says about the terminal in TERM, asked before
// anything of the terminal is touched.
#pragma once

#include <string>

namespace footinch {

// "" when `term` names a terminal that can move its cursor to any cell;
// otherwise one line saying why footinch cannot run on it.
std::string cursorAddressingProblem(const char* term);

}  // namespace footinch
