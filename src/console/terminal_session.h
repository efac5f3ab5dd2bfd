// The terminal as footinch holds it, from taking it to giving it back: the
// one owner of its line settings, of the descriptors' flags, of the signal
// handlers, of ncurses and of the window-size request, in explicit steps.
//
// One record of the settings found is kept here; ncurses keeps copies of its
// own (it puts its "shell" copy back when it leaves the screen and its
// "program" copy when it takes it again), and both are made equal to the ones
// set here. Raw mode is set in one place, rawSettings().
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/painter.h"
#include "console/signal_pipe.h"
#include "console/terminal_size.h"

namespace footinch {

class TerminalSession {
 public:
  // Takes the terminal on `input` and `output` for the terminal type `term`:
  // the signal handlers first (ncurses puts in its own, which are not
  // async-signal-safe, only where it finds the default), the descriptors
  // blocking, ncurses started on the alternate screen, raw mode, bracketed
  // paste on, and what a fault in the program is to restore. Throws
  // std::runtime_error when the terminal cannot be taken; nothing is left
  // changed then.
  TerminalSession(const char* term, int input, int output);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // For a stop: the terminal back to the shell as at the end (the line
  // settings and the descriptors' flags as found), but the window keeps its
  // size and the signals stay answered.
  void suspend();
  // After a stop, in a window of `window`: the descriptors blocking, raw
  // mode, the screen taken again and everything drawn again.
  void resume(TerminalSize window);
  // After a stop that could not be caught (SIGSTOP): the terminal was never
  // given back, but the shell has had it meanwhile, its settings and its
  // screen. Taken again as by resume(); keys typed meanwhile are footinch's.
  void takeAgain(TerminalSize window);
  // The terminal as it was found: ncurses ended and its screen left, the
  // start size asked back where another was asked for, the line settings
  // (keys typed meanwhile dropped, not handed to the shell) and the
  // descriptors' flags as found, and the signal handlers last, so that a
  // signal meanwhile is only noted. Nothing else is called afterwards.
  void giveBack();
  bool givenBack() const { return givenBack_; }

  // Asks the terminal for a window of `size` (xterm's request; many
  // terminals ignore it); from then on the start size is asked back at the
  // end, after a fault too.
  void askForSize(TerminalSize size);
  // The window's size as the terminal tells it now; {} when it cannot tell.
  TerminalSize measure() const;
  // The window's size when the terminal was taken.
  TerminalSize startSize() const { return start_; }

  // Whether the end of the terminal's input is a hang-up that ends footinch
  // by SIGHUP: it is footinch's controlling terminal, and SIGHUP was not
  // ignored at start (nohup).
  bool hangUpEndsBySignal() const { return controlling_ && signals_.answers(SIGHUP); }

  SignalPipe& signals() { return signals_; }
  Painter& painter() { return *painter_; }

 private:
  termios rawSettings() const;
  void setLineSettings(const termios& settings, int when) const;
  // Brackets pastes on or off.
  void bracketPastes(bool on) const;
  void prepareFaultRestore();
  void writeToTerminal(const std::string& bytes) const;
  // The descriptors' flags as found, and blocking again as footinch runs
  // them (see the constructor).
  void putFlagsBack();
  void makeBlocking() const;
  void undoTake();

  int input_;
  int output_;
  SignalPipe signals_;
  std::vector<std::pair<int, int>> flagsFound_;  // descriptor, flags
  termios found_{};
  bool settingsFound_ = false;
  bool controlling_ = false;
  TerminalSize start_;
  bool askedForSize_ = false;
  std::optional<Painter> painter_;
  bool givenBack_ = false;
};

}  // namespace footinch
