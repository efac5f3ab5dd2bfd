// The console on a real terminal, through ncursesw.
//
// The 80x43 grid is a ScreenBuffer; the terminal shows it at its top-left and
// is brought up to date only when no key is waiting, so a burst of keys costs
// one update. Keys are read as raw bytes and decoded by a KeyDecoder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace footinch {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output; nullptr with the
  // reason in `whyNot` when they are no usable terminal. Nothing of the
  // terminal is changed then.
  static std::unique_ptr<TerminalConsole> open(std::string& whyNot);

  // Gives the terminal back, if endProgram has not done so already.
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool setConsoleSize(int columns, int rows) override;
  void clearConsole() override;
  void setColour(int foreground, int background) override;
  void setCursor(int row, int column) override;
  void writeText(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void writeField(std::string_view text) override;
  std::optional<char> readKey() override;
  std::optional<std::string> pollKey() override;
  void waitForInput(int timeoutMs) override;
  void endProgram(int status) override;

 private:
  class Terminal;
  explicit TerminalConsole(std::unique_ptr<Terminal> terminal);

  std::unique_ptr<Terminal> terminal_;
};

}  // namespace footinch
