// The size of a terminal's window, in cells.
#pragma once

namespace footinch {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

}  // namespace footinch
