#include "console/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace footinch {
namespace {

// The one global of the program: a signal handler can reach nothing else.
// Its write end is made before any handler is put in and closed only after
// they are all taken out again.
int signalPipe[2] = {-1, -1};

void onSignal(int number) {
  // Only async-signal-safe calls: write, and errno kept around it.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(number);
  // A full pipe already holds bytes that will wake the wait; this one is
  // lost only when as many signals are waiting as the pipe holds bytes.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = savedErrno;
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

}  // namespace

bool SignalPipe::ends(int number) {
  for (const int ending : kEnding)
    if (number == ending) return true;
  return number >= SIGRTMIN && number <= SIGRTMAX;
}

SignalPipe::SignalPipe() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("cannot make a pipe for signals: ") +
                             std::strerror(errno));
  try {
    for (int number = 1; number < NSIG; ++number) {
      if (number == kResized || number == kStop || number == kContinued || ends(number))
        change(number, onSignal);
      if (number == SIGPIPE) change(number, SIG_IGN);
    }
  } catch (...) {
    restore();
    throw;
  }
}

SignalPipe::~SignalPipe() { restore(); }

void SignalPipe::change(int number, void (*handler)(int)) {
  struct sigaction found {};
  if (sigaction(number, nullptr, &found) != 0)
    throw std::runtime_error(std::string("cannot read the action of signal ") +
                             std::to_string(number) + ": " + std::strerror(errno));
  // An ignored signal was meant to be: nohup, or a shell's background job.
  if (found.sa_handler == SIG_IGN && number != kResized) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(number, &action, &found_[static_cast<std::size_t>(number)]) != 0)
    throw std::runtime_error(std::string("cannot handle signal ") + std::to_string(number) + " (" +
                             strsignal(number) + "): " + std::strerror(errno));
  changed_.set(static_cast<std::size_t>(number));
}

void SignalPipe::restore() {
  for (int number = 1; number < NSIG; ++number)
    if (changed_.test(static_cast<std::size_t>(number)))
      sigaction(number, &found_[static_cast<std::size_t>(number)], nullptr);
  changed_.reset();
  closePipe();
}

int SignalPipe::fd() const { return signalPipe[0]; }

std::vector<int> SignalPipe::take() {
  std::vector<int> numbers;
  std::array<unsigned char, 64> bytes{};
  for (ssize_t n = 0; (n = read(signalPipe[0], bytes.data(), bytes.size())) > 0;)
    numbers.insert(numbers.end(), bytes.begin(), bytes.begin() + n);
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

}  // namespace footinch
