// Kept apart from the console: <term.h> defines a macro for every terminfo
// capability (columns, lines, bell ...), which would clash with ordinary names.
#include "console/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace footinch {

std::string cursorAddressingProblem(const char* term) {
  if (term == nullptr || *term == '\0')
    return "TERM is not set; footinch needs a terminal that can move its cursor";
  const std::string name(term);
  // The terminal database takes no longer name (and reports one as a
  // database that cannot be found).
  constexpr std::size_t kLongestName = 512;
  if (name.size() > kLongestName)
    return "TERM is " + std::to_string(name.size()) +
           " characters long; no terminal's name is longer than " + std::to_string(kLongestName);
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

namespace {

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<char*>(-1) && *capability != '\0';
}

// A capability's sequence as bytes to write as they are: the delays some
// terminals ask for ($<5>, $<2*/>) left out.
std::string withoutDelays(const char* capability) {
  std::string bytes;
  for (const char* c = capability; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      if (const char* end = std::strchr(c, '>')) {
        c = end;
        continue;
      }
    }
    bytes += *c;
  }
  return bytes;
}

}  // namespace

std::string leaveScreenSequence() {
  std::string bytes;
  for (const char* name : {"rmcup", "cnorm"})
    if (const char* capability = tigetstr(name); present(capability))
      bytes += withoutDelays(capability);
  return bytes;
}

bool hasAlternateScreen() { return present(tigetstr("smcup")); }

void moveCursorHome() {
  const char* home = tigetstr("home");
  if (!present(home)) {
    const char* cup = tigetstr("cup");
    if (!present(cup)) return;
    home = tiparm(cup, 0, 0);
  }
  // Through tputs, for the delays some terminals' sequences ask for.
  tputs(home, 1, std::putchar);
  std::fflush(stdout);
}

}  // namespace footinch
