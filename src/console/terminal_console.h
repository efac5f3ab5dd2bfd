// The console on a real terminal, through ncursesw.
//
// The 80x43 grid is a ScreenBuffer; the terminal shows it at its top-left and
// is brought up to date only when no key is waiting, so a burst of keys costs
// one update. Keys are read as raw bytes and decoded by a KeyDecoder.
//
// The terminal is held by parts that each own one thing and give it back in
// their destructors: its line settings, the signal handlers, ncurses and the
// picture, the window's size, the keyboard. This class decides the order of
// things; giving the terminal back is destroying the parts.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/buffered_console.h"
#include "console/key_decoder.h"

namespace footinch {

class TerminalConsole : public BufferedConsole {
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
  std::optional<KeyOrPaste> readKey() override;
  std::optional<std::string> pollKey() override;
  void waitForInput(int timeoutMs) override;
  void endProgram() override;

  // What to write on standard error, in one write(2), should footinch end
  // by a signal: that path gives the terminal back and never returns to
  // main. Empty: nothing. Kept up to date by whoever has something to report
  // (a tape record's shortfall).
  void prepareReportOnSignal(std::string text) { reportOnSignal_ = std::move(text); }

 private:
  struct Parts;
  explicit TerminalConsole(std::unique_ptr<Parts> parts);

  // The next keystroke or paste if one is there, without waiting;
  // std::nullopt also once the terminal is gone.
  std::optional<Decoded> takeWaitingKey();
  // The next keystroke or paste, waiting as long as it takes; std::nullopt
  // once the terminal is gone.
  std::optional<Decoded> waitForKey();
  // Waits until the terminal has bytes or a signal came, at most timeoutMs
  // (-1: no limit), and answers the signals. True when bytes (or the
  // terminal's end) may be read.
  bool waitForTerminal(int timeoutMs);
  void handleSignals();
  // Gives the terminal back, stops the process, and takes the terminal again
  // once it is continued.
  void stopUntilContinued();
  // Takes the terminal again, in the window's size now, and draws everything.
  void takeTerminalAgain();
  void followResize();
  [[noreturn]] void endBySignal(int number);
  // Brings the terminal up to date with the grid (or shows why it cannot).
  void present();

  std::unique_ptr<Parts> parts_;
  std::string reportOnSignal_;
};

}  // namespace footinch
