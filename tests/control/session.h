// A fresh calculator on a scripted console, run over keys typed in advance.
#pragma once

#include <string>

#include "control/calculator.h"
#include "support/scripted_console.h"

namespace footinch {

// Runs a fresh calculator over the keys typed; the run ends when they run out
// (or on quit).
struct Session {
  testing::ScriptedConsole console;
  Calculator calculator{console};
  int status = -1;

  explicit Session(const std::string& keys) { console.type(keys); }
  Session& run() {
    status = calculator.run();
    return *this;
  }
  const ProgramState& state() const { return calculator.state(); }

  std::string text(int row, int from, int to) const {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(console.screen.cell(row, c).code);
    return out;
  }
  std::string field() const { return text(10, 12, 33); }
  // True when every cell of row, from..to has these colours.
  bool coloured(int row, int from, int to, int fg, int bg) const {
    for (int c = from; c <= to; ++c) {
      const Cell& cell = console.screen.cell(row, c);
      if (cell.foreground != fg || cell.background != bg) return false;
    }
    return true;
  }
};

inline std::string field(const std::string& shown) {
  return shown + std::string(22 - shown.size(), ' ');
}

}  // namespace footinch
