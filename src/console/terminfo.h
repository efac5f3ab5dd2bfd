// What the terminal database says about the terminal in TERM, asked before
// anything of the terminal is touched.
#pragma once

#include <string>

namespace footinch {

// "" when `term` names a terminal that can move its cursor to any cell;
// otherwise one line saying why footinch cannot run on it.
std::string cursorAddressingProblem(const char* term);

// Whether the terminal ncurses is running on has an alternate screen, which
// gives back what the user's screen held when the program leaves it.
bool hasAlternateScreen();

// The bytes that leave the alternate screen (where there is one) and show
// the cursor on the terminal ncurses runs on, to be written without ncurses.
std::string leaveScreenSequence();

// Moves the cursor of the terminal ncurses runs on to the top left, at once.
void moveCursorHome();

}  // namespace footinch
