// footinch: an adding machine for feet, inches and fractions of an inch.
#include <cstdio>
#include <exception>
#include <string>

#include "console/terminal_console.h"
#include "control/calculator.h"

int main() {
  std::string whyNot;
  auto console = footinch::TerminalConsole::open(whyNot);
  if (!console) {
    std::fprintf(stderr, "footinch: %s\n", whyNot.c_str());
    return 1;
  }
  try {
    footinch::Calculator calculator(*console);
    return calculator.run();
  } catch (const std::exception& error) {
    console.reset();  // the terminal back as it was, then the message on it
    std::fprintf(stderr, "footinch: %s\n", error.what());
    return 1;
  }
}
