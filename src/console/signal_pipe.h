// The signals footinch answers itself. A handler may do almost nothing
// safely, so each only marks its signal as pending and writes one byte into a
// pipe to wake the waits for input, which poll the pipe's other end; the real
// work is done outside the handler: a resize is followed, a stop gives the
// terminal back first, and every signal that would end the process ends it
// once the terminal is given back.
//
// The signals of a fault in the program itself are the exception: nothing can
// be trusted after them, so their handler puts the terminal back at once from
// what was prepared for it, and then lets the signal end the process.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <bitset>
#include <string_view>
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
  // Whether the signal's default action ends the process and footinch ends
  // by it once the terminal is given back. SIGKILL cannot be caught, and the
  // signals of a fault (see isFault) are answered in their handler. SIGPIPE
  // is ignored meanwhile: a write to a closed terminal fails like any other
  // error.
  static bool ends(int number);
  // SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT: a fault in the program itself.
  static bool isFault(int number);

  // Makes the pipe and puts in the handlers for the signals above, except
  // for those found ignored, which stay ignored. The faults' handler does
  // nothing until restoreOnFault has been told what to restore. Throws
  // std::runtime_error when it cannot; nothing is changed then.
  SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // The actions found at start back in place, the pipe closed. Signals that
  // came meanwhile are no longer answered.
  void putBack();

  // The end to poll: readable when a signal came.
  int fd() const;
  // The signals that came since the last call, each once however often it
  // came, in the order of their numbers.
  std::vector<int> take();
  // Whether footinch answers the signal (it was not ignored at start).
  bool answers(int number) const { return changed_.test(static_cast<std::size_t>(number)); }

  // Stops the process as a stop signal does by default, and returns once it
  // is continued (at once where no one could continue it: a process group
  // whose shell is gone is not stopped).
  void stopProcess();

  // On a fault, the handler sets `settings` on the terminal's `input` and
  // writes `bytes` (at most kLongestRestore of them) to its `output` before
  // the signal ends the process. Called again whenever what is to be
  // restored changes.
  static constexpr std::size_t kLongestRestore = 256;
  void restoreOnFault(int input, int output, const termios& settings, std::string_view bytes);
  // No restore on a fault any more: the terminal is given back already.
  void noRestoreOnFault();

 private:
  void change(int number, void (*handler)(int), int flags);
  void restore();

  std::array<struct sigaction, NSIG> found_{};
  std::bitset<NSIG> changed_;
};

}  // namespace footinch
