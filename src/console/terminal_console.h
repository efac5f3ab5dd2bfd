// The console on a real terminal, through ncursesw.
//
// The 80x43 grid is a ScreenBuffer; the terminal shows it at its top-left and
// is brought up to date only when no key is waiting, so a burst of keys costs
// one update. Keys are read as raw bytes and decoded by a KeyDecoder.
//
// The terminal itself, its settings, ncurses and the signals, is held by a
// TerminalSession, which takes it, suspends, resumes and gives it back in
// explicit steps; this class decides when.
#pragma once

#include <functional>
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
  static std::unique_ptr<TerminalConsole> take(std::string& whyNot);

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool setConsoleSize(int columns, int rows) override;
  std::optional<KeyOrPaste> readKey() override;
  std::optional<std::string> pollKey() override;
  void waitForInput(int timeoutMs) override;
  // Gives the terminal back; giveBack() tells what to say about it.
  void endProgram() override;

  // Gives the terminal back, unless endProgram has done so already, and
  // returns what is to be written on standard error now that the screen is
  // gone (why footinch stopped, if it did); "" when nothing.
  std::string giveBack();

  // What to write on standard error, in one write(2), should footinch end
  // by a signal: that path gives the terminal back and never returns to
  // main. Asked for once the terminal is given back (outside any signal
  // handler), so that it says what main would say at that moment, a tape
  // record's loss and its file deleted or replaced meanwhile included.
  // Empty: nothing.
  void sayOnSignal(std::function<std::string()> words) { wordsOnSignal_ = std::move(words); }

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
  // The window's size now, for a terminal taken again after a stop.
  void followWindow();
  void followResize();
  // The steps of setConsoleSize once the terminal was asked for a size: a
  // while for the window to follow, then, if it is still too small, the stop
  // report, until a key is pressed (false) or the window grows to hold the
  // screen after all (true).
  void waitForTheWindowToFollow();
  bool waitOutTheStopReport();
  // Reads the bytes the terminal has; the end of the controlling terminal's
  // input is its hang-up, and ends footinch by SIGHUP.
  void readTerminal();
  [[noreturn]] void endBySignal(int number);
  // Brings the terminal up to date with the grid (or shows why it cannot).
  void present();

  std::unique_ptr<Parts> parts_;
  std::function<std::string()> wordsOnSignal_;
};

}  // namespace footinch
