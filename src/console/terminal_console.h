// The console on a real terminal, through ncursesw.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"

namespace footinch {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output; nullptr with the
  // reason in `whyNot` when they are no usable terminal.
  static std::unique_ptr<TerminalConsole> open(std::string& whyNot);
};

}  // namespace footinch
