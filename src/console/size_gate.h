// Whether the terminal's window holds footinch's screen, and what shows when
// it does not: the window-size request, the too-small notice while a window
// that held the screen is too small, and the stop report when the window
// never held it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/terminal_size.h"

namespace footinch {

class SizeGate {
 public:
  // How long a terminal may take to follow the window-size request.
  static constexpr int kResizeWaitMs = 300;
  // How often the size is looked at meanwhile, for terminals that change it
  // without a SIGWINCH.
  static constexpr int kResizeLookMs = 20;

  // The window's size as the terminal on `fd` tells it.
  explicit SizeGate(int fd);
  // When footinch asked the terminal for a size, asks for the size the
  // window had at start. After the stop report, says on standard error why
  // footinch stopped, where it can still be read once the screen is gone.
  ~SizeGate();
  SizeGate(const SizeGate&) = delete;
  SizeGate& operator=(const SizeGate&) = delete;

  // The window's size as the terminal tells it now; {} when it cannot tell.
  TerminalSize measure() const;
  // Where the terminal cannot tell its window's size: the size it is taken
  // to have, from the start.
  void assume(TerminalSize size);
  // The window has this size now.
  void follow(TerminalSize size) { size_ = size; }
  TerminalSize window() const { return size_; }
  bool fits() const { return size_.columns >= wanted_.columns && size_.rows >= wanted_.rows; }

  // True once the window held the screen: from then on the screen keeps its
  // size, and a window that shrinks shows the too-small notice meanwhile.
  bool open() const { return open_; }
  // The screen needs `wanted`. True when the window holds it; otherwise the
  // terminal is asked for a window that does, and false.
  bool request(TerminalSize wanted);
  // After the wait for the terminal: true when the window holds the screen
  // now, otherwise the stop report shows from now on. Asked again during the
  // stop, true once the window has grown to hold the screen after all.
  bool decide();

  // The lines shown instead of the screen, at the window's top left, each at
  // most as wide as the window; std::nullopt when the screen shows.
  std::optional<std::vector<std::string>> linesInstead() const;

 private:
  std::vector<std::string> tooSmallNotice() const;
  std::vector<std::string> stopReport() const;

  int fd_;
  TerminalSize size_;   // the window now
  TerminalSize start_;  // and when footinch started
  TerminalSize wanted_;
  bool open_ = false;
  bool stopped_ = false;
  bool asked_ = false;  // the terminal was asked for a size
};

}  // namespace footinch
