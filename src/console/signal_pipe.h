// The signals footinch answers itself. A handler may do almost nothing
// safely, so each only writes its signal's number into a pipe; the waits for
// input poll the pipe's other end and the real work is done outside the
// handler.
#pragma once

#include <signal.h>

#include <array>
#include <vector>

namespace footinch {

class SignalPipe {
 public:
  // The window changed size.
  static constexpr int kResized = SIGWINCH;
  // The signals that end the program once the terminal is given back.
  static constexpr std::array<int, 4> kEnding{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

  // Makes the pipe and puts in the handlers; throws std::runtime_error when
  // it cannot.
  SignalPipe();
  // The handlers found at start back in place, the pipe closed.
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // The end to poll: readable when a signal came.
  int fd() const;
  // The signals that came since the last call, oldest first.
  std::vector<int> take();

 private:
  static constexpr std::array<int, kEnding.size() + 1> kHandled{kResized, SIGTERM, SIGHUP, SIGINT,
                                                                SIGQUIT};
  std::array<struct sigaction, kHandled.size()> oldActions_{};
};

}  // namespace footinch
