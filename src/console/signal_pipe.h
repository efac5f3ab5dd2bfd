// The signals footinch answers itself. A handler may do almost nothing
// safely, so each only writes its signal's number into a pipe; the waits for
// input poll the pipe's other end and the real work is done outside the
// handler: a resize is followed, a stop gives the terminal back first, and
// every signal that would end the process ends it once the terminal is given
// back.
#pragma once

#include <signal.h>

#include <array>
#include <bitset>
#include <vector>

namespace footinch {

class SignalPipe {
 public:
  // The window changed size.
  static constexpr int kResized = SIGWINCH;
  // A stop asked for from outside (kill -TSTP; Ctrl+Z itself is a key).
  static constexpr int kStop = SIGTSTP;
  // Continued after a stop: after SIGSTOP, which cannot be caught, the
  // terminal was never given back, and the shell has had it meanwhile.
  static constexpr int kContinued = SIGCONT;
  // Whether the signal's default action ends the process. SIGKILL cannot be
  // caught, and the signals of a fault in the program itself (SIGSEGV,
  // SIGBUS, SIGFPE, SIGILL, SIGABRT) keep their default action: nothing can
  // be trusted after them. SIGPIPE is ignored meanwhile: a write to a closed
  // terminal fails like any other error.
  static bool ends(int number);

  // Makes the pipe and puts in the handlers for the signals above, except
  // for those found ignored, which stay ignored. Throws std::runtime_error
  // when it cannot; nothing is changed then.
  SignalPipe();
  // The actions found at start back in place, the pipe closed.
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // The end to poll: readable when a signal came.
  int fd() const;
  // The signals that came since the last call, oldest first.
  std::vector<int> take();

  // Stops the process as a stop signal does by default, and returns once it
  // is continued (at once where no one could continue it: a process group
  // whose shell is gone is not stopped).
  void stopProcess();

 private:
  void change(int number, void (*handler)(int));
  void restore();

  std::array<struct sigaction, NSIG> found_{};
  std::bitset<NSIG> changed_;
};

}  // namespace footinch
