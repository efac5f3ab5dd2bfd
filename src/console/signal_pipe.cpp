#include "console/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace footinch {
namespace {

// A signal handler can reach nothing but globals: these are the handlers'
// own, and nothing else uses them. The pipe's write end is made before any
// handler is put in and closed only after they are all taken out again.
int signalPipe[2] = {-1, -1};
// One flag for each signal that came and was not taken yet: however many
// signals arrive, each is kept, where bytes in a pipe would run out of room.
volatile sig_atomic_t pending[NSIG] = {};

// What a fault's handler puts back on the terminal. It is read only while
// faultRestoreReady is set, and that is cleared while it changes; the fences
// keep the compiler from moving the copy's plain stores and the handler's
// loads across the flag.
struct FaultRestore {
  int input = -1;
  int output = -1;
  termios settings{};
  char bytes[SignalPipe::kLongestRestore] = {};
  std::size_t length = 0;
};
FaultRestore faultRestore;
volatile sig_atomic_t faultRestoreReady = 0;

void onSignal(int number) {
  // Only async-signal-safe calls: write, and errno kept around it.
  const int savedErrno = errno;
  pending[number] = 1;
  // One byte wakes the wait; a full pipe (EAGAIN) wakes it already.
  const unsigned char wake = 0;
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &wake, 1);
  errno = savedErrno;
}

void onFault(int number) {
  // Only async-signal-safe calls, and nothing of the program's own state:
  // the terminal's settings and the bytes were prepared beforehand. A job
  // continued in the background leaves the terminal to the shell.
  if (faultRestoreReady != 0) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const int input = faultRestore.input;
    const pid_t foreground = tcgetpgrp(input);
    if (foreground < 0 || foreground == getpgrp()) {
      // At once: a terminal that takes no output must not hold this up.
      tcsetattr(input, TCSANOW, &faultRestore.settings);
      tcflush(input, TCIFLUSH);  // keys typed meanwhile are not the shell's
      [[maybe_unused]] const ssize_t written =
          write(faultRestore.output, faultRestore.bytes, faultRestore.length);
    }
  }
  // Put in with SA_RESETHAND and SA_NODEFER: the default action is in place
  // again, and the signal ends the process here, with its core dump.
  raise(number);
}

void closePipe() {
  for (int& fd : signalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// The signals whose default action ends the process, apart from SIGKILL,
// SIGPIPE and those of a fault in the program (see SignalPipe::ends); the
// real-time signals too.
constexpr int kEnding[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

}  // namespace

bool SignalPipe::ends(int number) {
  for (const int ending : kEnding)
    if (number == ending) return true;
  return number >= SIGRTMIN && number <= SIGRTMAX;
}

bool SignalPipe::isFault(int number) {
  return std::find(std::begin(kFaults), std::end(kFaults), number) != std::end(kFaults);
}

SignalPipe::SignalPipe() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("cannot make a pipe for signals: ") +
                             std::strerror(errno));
  for (volatile sig_atomic_t& flag : pending) flag = 0;
  try {
    for (int number = 1; number < NSIG; ++number) {
      if (number == kResized || number == kStop || number == kContinued || ends(number))
        change(number, onSignal, SA_RESTART);
      if (isFault(number)) change(number, onFault, SA_RESETHAND | SA_NODEFER);
      if (number == SIGPIPE) change(number, SIG_IGN, 0);
    }
  } catch (...) {
    restore();
    throw;
  }
}

void SignalPipe::putBack() { restore(); }

void SignalPipe::change(int number, void (*handler)(int), int flags) {
  struct sigaction found {};
  if (sigaction(number, nullptr, &found) != 0)
    throw std::runtime_error(std::string("cannot read the action of signal ") +
                             std::to_string(number) + ": " + std::strerror(errno));
  // An ignored signal was meant to be: nohup, or a shell's background job.
  // A window that changes size is followed all the same.
  if (found.sa_handler == SIG_IGN && number != kResized) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  if (sigaction(number, &action, &found_[static_cast<std::size_t>(number)]) != 0)
    throw std::runtime_error(std::string("cannot handle signal ") + std::to_string(number) + " (" +
                             strsignal(number) + "): " + std::strerror(errno));
  changed_.set(static_cast<std::size_t>(number));
}

void SignalPipe::restore() {
  noRestoreOnFault();
  for (int number = 1; number < NSIG; ++number)
    if (changed_.test(static_cast<std::size_t>(number)))
      sigaction(number, &found_[static_cast<std::size_t>(number)], nullptr);
  changed_.reset();
  closePipe();
}

int SignalPipe::fd() const { return signalPipe[0]; }

std::vector<int> SignalPipe::take() {
  // The pipe first: a signal that comes after a flag was looked at leaves a
  // byte behind, which wakes the next wait.
  std::array<unsigned char, 64> bytes{};
  while (read(signalPipe[0], bytes.data(), bytes.size()) > 0) {
  }
  std::vector<int> numbers;
  for (int number = 1; number < NSIG; ++number) {
    if (pending[number] == 0) continue;
    pending[number] = 0;
    numbers.push_back(number);
  }
  return numbers;
}

void SignalPipe::stopProcess() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(kStop, &stop, &ours);
  raise(kStop);  // the process stops here until it is continued
  sigaction(kStop, &ours, nullptr);
}

void SignalPipe::restoreOnFault(int input, int output, const termios& settings,
                                std::string_view bytes) {
  faultRestoreReady = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  faultRestore.input = input;
  faultRestore.output = output;
  faultRestore.settings = settings;
  faultRestore.length = std::min(bytes.size(), kLongestRestore);
  std::copy_n(bytes.data(), faultRestore.length, faultRestore.bytes);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  faultRestoreReady = 1;
}

void SignalPipe::noRestoreOnFault() { faultRestoreReady = 0; }

}  // namespace footinch
