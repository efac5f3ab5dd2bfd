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
// Its write end is set before any handler is put in and closed only after
// they are all taken out again.
int signalPipe[2] = {-1, -1};

void onSignal(int number) {
  // Only async-signal-safe calls: write, and errno saved around it.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(number);
  // A full pipe already holds a byte that will wake the wait; dropping this
  // one loses nothing.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

void closePipe() {
  for (int& fd : signalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

SignalPipe::SignalPipe() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("cannot make a pipe for signals: ") +
                             std::strerror(errno));
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kHandled.size(); ++i)
    sigaction(kHandled[i], &action, &oldActions_[i]);
}

SignalPipe::~SignalPipe() {
  for (std::size_t i = 0; i < kHandled.size(); ++i)
    sigaction(kHandled[i], &oldActions_[i], nullptr);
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

}  // namespace footinch
