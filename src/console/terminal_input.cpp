#include "console/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace footinch {
namespace {

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What poll reports when a read will not block: bytes, or the terminal's end.
constexpr short kReadable = POLLIN | POLLHUP | POLLERR | POLLNVAL;

}  // namespace

TerminalInput::Ready TerminalInput::wait(int timeoutMs, int other) {
  if (closed_) return {false, false};
  std::array<pollfd, 2> fds{{{fd_, POLLIN, 0}, {other, POLLIN, 0}}};
  if (poll(fds.data(), fds.size(), timeoutMs) < 0) {
    if (errno != EINTR && errno != EAGAIN) close();
    return {false, true};  // a signal may have come
  }
  return {(fds[0].revents & kReadable) != 0, fds[1].revents != 0};
}

void TerminalInput::read() {
  std::array<char, 4096> bytes{};
  const ssize_t n = ::read(fd_, bytes.data(), bytes.size());
  if (n > 0) {
    decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)), nowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // End of file or EIO: the terminal was closed. Never read again, so that
    // nothing spins on a dead descriptor.
    close();
  }
}

std::optional<Decoded> TerminalInput::next() {
  const std::int64_t now = nowMs();
  // The terminal is asked only when the answer matters: nothing whole is
  // queued and an unfinished sequence's delay is over.
  const bool waiting = !decoder_.hasKey() && decoder_.msUntilTimeout(now) == 0 && byteWaiting();
  return decoder_.next(now, waiting);
}

bool TerminalInput::byteWaiting() const {
  if (closed_) return false;
  pollfd fd{fd_, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & kReadable) != 0;
}

std::optional<int> TerminalInput::msUntilTimeout() const {
  return decoder_.msUntilTimeout(nowMs());
}

void TerminalInput::close() {
  closed_ = true;
  decoder_.finish();
}

}  // namespace footinch
