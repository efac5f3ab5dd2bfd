// footinch: an adding machine for feet, inches and fractions of an inch.
#include <cstdio>

#include "console/terminal_console.h"
#include "control/calculator.h"

int main() {
  std::string whyNot;
  auto console = footinch::TerminalConsole::open(whyNot);
  if (!console) {
    std::fprintf(stderr, "footinch: %s\n", whyNot.c_str());
    return 1;
  }
  footinch::Calculator calculator(*console);
  return calculator.run();
}
