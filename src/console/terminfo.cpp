// Kept apart from the console: <term.h> defines a macro for every terminfo
// capability (columns, lines, bell ...), which would clash with ordinary names.
#include "console/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace footinch {

std::string cursorAddressingProblem(const char* term) {
  if (term == nullptr || *term == '\0')
    return "TERM is not set; footinch needs a terminal that can move its cursor";
  const std::string name(term);
  int error = 0;
  // Only reads the database and the terminal's settings; changes nothing.
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    if (error == 1) return "the terminal TERM=" + name + " is a hardcopy terminal";
    if (error == -1) return "the terminal database (terminfo) cannot be found";
    return "no terminal description (terminfo entry) for TERM=" + name;
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return "the terminal TERM=" + name + " cannot move its cursor";
  return "";
}

bool hasAlternateScreen() {
  const char* smcup = tigetstr("smcup");
  return smcup != nullptr && smcup != reinterpret_cast<char*>(-1) && *smcup != '\0';
}

}  // namespace footinch
