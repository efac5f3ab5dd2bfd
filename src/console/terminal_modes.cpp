#include "console/terminal_modes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace footinch {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

TerminalModes::TerminalModes(int fd) : fd_(fd) {
  if (tcgetattr(fd_, &found_) != 0) fail("cannot read the terminal's settings");
}

TerminalModes::~TerminalModes() {
  // A job that ends in the background (it was stopped and is continued
  // there) gave the settings back at the stop; a change now would only stop
  // it again, and the terminal is the shell's meanwhile. A terminal that is
  // nobody's controlling one has no foreground.
  const pid_t foreground = tcgetpgrp(fd_);
  if (foreground < 0 || foreground == getpgrp()) tcsetattr(fd_, TCSAFLUSH, &found_);
}

void TerminalModes::enterRaw() {
  termios modes{};
  if (tcgetattr(fd_, &modes) != 0) fail("cannot read the terminal's settings");
  // Every key reaches footinch as it was typed:
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IXON | IXOFF             // Ctrl+S and Ctrl+Q are keys, no flow control
                             | ICRNL | INLCR | IGNCR  // Enter stays CR, Ctrl+J stays LF
                             | ISTRIP | INPCK         // all eight bits of every byte
                             | BRKINT | PARMRK);      // a break is no signal, no marks
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO        // nothing typed is shown by the terminal
                                          | ICANON    // bytes come at once, not by the line
                                          | ISIG      // Ctrl+C, Ctrl+Z, Ctrl+\ are keys
                                          | IEXTEN);  // Ctrl+V and Ctrl+O are not eaten
  modes.c_cflag |= CS8;                               // eight-bit bytes
  modes.c_cc[VMIN] = 1;                               // a read returns as soon as one byte is there
  modes.c_cc[VTIME] = 0;                              // and waits for no more
  if (tcsetattr(fd_, TCSADRAIN, &modes) != 0) fail("cannot set the terminal's settings");
}

BlockingDescriptors::BlockingDescriptors(std::initializer_list<int> fds) {
  for (const int fd : fds) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) found_.emplace_back(fd, flags);
    if (flags < 0 || ((flags & O_NONBLOCK) != 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
      const std::string why = std::string(flags < 0 ? "cannot read the terminal's file flags"
                                                    : "cannot make the terminal blocking") +
                              ": " + std::strerror(errno);
      restore();
      throw std::runtime_error(why);
    }
  }
}

BlockingDescriptors::~BlockingDescriptors() { restore(); }

void BlockingDescriptors::restore() {
  // In reverse: where two descriptors share one open file, the first one's
  // flags, as they were before anything changed, are set last.
  for (auto it = found_.rbegin(); it != found_.rend(); ++it) fcntl(it->first, F_SETFL, it->second);
  found_.clear();
}

}  // namespace footinch
