// A fresh calculator on a scripted console (`Keyboard`, a ScriptedConsole or
// one derived from it), run over keys typed in advance.
// The run ends when the keys run out (the keyboard then counts as gone) or on
// quit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/screen_buffer.h"
#include "console/screen_layout.h"
#include "control/calculator.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace footinch::testing {

template <typename Keyboard>
struct CalculatorRunOn {
  // Types `keys`, lets `prepare` set the console up or type keys a string
  // cannot hold (keys without a character), and runs the calculator.
  explicit CalculatorRunOn(std::string_view keys,
                           const std::function<void(Keyboard&)>& prepare = nullptr) {
    console.type(keys);
    if (prepare) prepare(console);
    status = calculator.run();
  }
  CalculatorRunOn(const CalculatorRunOn&) = delete;
  CalculatorRunOn& operator=(const CalculatorRunOn&) = delete;

  const ScreenBuffer& screen() const { return console.screen; }
  const ProgramState& state() const { return calculator.state(); }
  const Tape& tape() const { return calculator.state().tape; }
  // The input field's cells, as text.
  std::string field() const {
    return rowText(screen(), layout::kFieldRow, layout::kFieldColumn, layout::kFieldWidth);
  }
  // Every cell of the input field in `foreground` on `background`.
  ::testing::AssertionResult fieldColoured(int foreground, int background) const {
    return coloured(screen(), layout::kFieldRow, layout::kFieldColumn, layout::kFieldWidth,
                    foreground, background);
  }

  Keyboard console;
  Calculator calculator{console};
  int status = -1;  // what run() returned
};

// The run on the plain scripted console.
using CalculatorRun = CalculatorRunOn<ScriptedConsole>;

// What the input field shows for a typed line: the line and blanks after it.
inline std::string fieldOf(std::string line) {
  line.resize(static_cast<std::size_t>(layout::kFieldWidth), ' ');
  return line;
}

}  // namespace footinch::testing
