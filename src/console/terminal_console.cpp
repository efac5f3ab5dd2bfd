#include "console/terminal_console.h"

namespace footinch {

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& whyNot) {
  whyNot = "the terminal console is not built yet";
  return nullptr;
}

}  // namespace footinch
