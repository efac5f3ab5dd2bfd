// Whether the terminal's window holds footinch's screen, and what shows when
// it does not: the window-size request, the too-small notice while a window
// that held the screen is too small, and the stop report when the window
// never held it. It only decides: the terminal is measured, asked and
// written to by the console.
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

  // The window's size at start as the terminal tells it; {} when it cannot.
  explicit SizeGate(TerminalSize start) : size_(start), start_(start) {}

  // Where the terminal could not tell its window's size at start: the size
  // it is taken to have (the one ncurses found).
  void startSizeIfUnknown(TerminalSize size);
  // The window has this size now.
  void follow(TerminalSize size) { size_ = size; }
  TerminalSize window() const { return size_; }
  TerminalSize start() const { return start_; }
  bool fits() const { return size_.columns >= wanted_.columns && size_.rows >= wanted_.rows; }

  // True once the window held the screen: from then on the screen keeps its
  // size, and a window that shrinks shows the too-small notice meanwhile.
  bool screenShown() const { return shown_; }
  // The screen needs `wanted`. std::nullopt when the window holds it;
  // otherwise the size to ask the terminal for: more, never less, so a wide
  // window keeps its width.
  std::optional<TerminalSize> sizeToAskFor(TerminalSize wanted);
  // Once the terminal had its time to follow the request: true when the
  // window holds the screen now, otherwise the stop report shows from now
  // on. Asked again during the stop, true once the window has grown to hold
  // the screen after all.
  bool holdsScreenAfterWait();

  // The lines shown instead of the screen, at the window's top left, each at
  // most as wide as the window; std::nullopt when the screen shows.
  std::optional<std::vector<std::string>> linesInstead() const;
  // After the stop report: why footinch stopped and how to run it, for
  // standard error once the screen is gone; "" when it did not stop.
  std::string stopReason() const;

 private:
  std::vector<std::string> tooSmallNotice() const;
  std::vector<std::string> stopReport() const;

  TerminalSize size_;   // the window now
  TerminalSize start_;  // and when footinch started
  TerminalSize wanted_;
  bool shown_ = false;
  bool stopped_ = false;
};

}  // namespace footinch
