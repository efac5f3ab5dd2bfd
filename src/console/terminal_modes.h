// The terminal's line settings: remembered as they were found, raw while
// footinch runs, and as they were found again at the end.
#pragma once

#include <termios.h>

namespace footinch {

class TerminalModes {
 public:
  // Remembers the settings of the terminal on `fd`; throws std::runtime_error
  // when they cannot be read.
  explicit TerminalModes(int fd);
  // Puts back exactly the settings found; keys typed meanwhile are dropped,
  // not handed to the shell.
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Raw input on top of the settings now in force.
  void enterRaw();

 private:
  int fd_;
  termios original_{};
};

}  // namespace footinch
