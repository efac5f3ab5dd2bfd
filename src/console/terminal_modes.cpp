#include "console/terminal_modes.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace footinch {

TerminalModes::TerminalModes(int fd) : fd_(fd) {
  if (tcgetattr(fd_, &original_) != 0)
    throw std::runtime_error(std::string("cannot read the terminal's settings: ") +
                             std::strerror(errno));
}

TerminalModes::~TerminalModes() { tcsetattr(fd_, TCSAFLUSH, &original_); }

void TerminalModes::enterRaw() {
  termios modes{};
  tcgetattr(fd_, &modes);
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
  tcsetattr(fd_, TCSADRAIN, &modes);
}

}  // namespace footinch
