#include "console/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "console/terminfo.h"

namespace footinch {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that is gone takes nothing more
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// xterm's window-size request.
std::string sizeRequest(TerminalSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

// Bracketed paste: the terminal marks the start and end of a paste, so
// that a pasted line is not taken for keys typed.
constexpr std::string_view kPastesBracketed = "\x1b[?2004h";
constexpr std::string_view kPastesPlain = "\x1b[?2004l";

}  // namespace

TerminalSession::TerminalSession(const char* term, int input, int output)
    : input_(input), output_(output) {
  try {
    // Another program may have left the terminal non-blocking. ncurses would
    // then retry a write that a stalled terminal cannot take in a tight
    // loop, a processor core at full load, where a blocking write sleeps
    // until the terminal reads again.
    for (const int fd : {input_, output_}) {
      const int flags = fcntl(fd, F_GETFL);
      if (flags < 0) fail("cannot read the terminal's file flags");
      flagsFound_.emplace_back(fd, flags);
      if ((flags & O_NONBLOCK) != 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        fail("cannot make the terminal blocking");
    }
    if (tcgetattr(input_, &found_) != 0) fail("cannot read the terminal's settings");
    settingsFound_ = true;
    // Only the controlling terminal has a foreground process group.
    controlling_ = tcgetpgrp(input_) >= 0;
    start_ = measure();
    painter_.emplace(term, start_);
    // Where the terminal cannot tell its window's size, the one ncurses found.
    if (start_ == TerminalSize{}) start_ = painter_->size();
    // Raw once what was written so far has gone out, and ncurses' copy for
    // its resume made the same.
    setLineSettings(rawSettings(), TCSADRAIN);
    painter_->resumeInTheseModes();
    bracketPastes(true);
    prepareFaultRestore();
  } catch (...) {
    undoTake();
    throw;
  }
}

void TerminalSession::undoTake() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  if (settingsFound_) tcsetattr(input_, TCSAFLUSH, &found_);
  putFlagsBack();
  signals_.putBack();
}

termios TerminalSession::rawSettings() const {
  termios modes = found_;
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
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);     // a line feed moves only down, as ncurses
                                                      // draws (it cleared this itself at start)
  modes.c_cflag |= CS8;                               // eight-bit bytes
  modes.c_cc[VMIN] = 1;                               // a read returns as soon as one byte is there
  modes.c_cc[VTIME] = 0;                              // and waits for no more
  return modes;
}

void TerminalSession::setLineSettings(const termios& settings, int when) const {
  if (tcsetattr(input_, when, &settings) != 0) fail("cannot set the terminal's settings");
}

void TerminalSession::bracketPastes(bool on) const {
  writeToTerminal(std::string(on ? kPastesBracketed : kPastesPlain));
}

void TerminalSession::writeToTerminal(const std::string& bytes) const { writeAll(output_, bytes); }

void TerminalSession::prepareFaultRestore() {
  std::string bytes(kPastesPlain);
  bytes += leaveScreenSequence();
  if (askedForSize_) bytes += sizeRequest(start_);
  signals_.restoreOnFault(input_, output_, found_, bytes);
}

void TerminalSession::suspend() {
  // The terminal goes back to the shell as at the end; keys typed meanwhile
  // are dropped.
  bracketPastes(false);
  painter_->leave();
  tcsetattr(input_, TCSAFLUSH, &found_);
  putFlagsBack();
}

void TerminalSession::resume(TerminalSize window) {
  // Not refused loudly: a terminal hung up while footinch was stopped is
  // found by the next read, and ncurses sets its copy of these anyway.
  makeBlocking();
  const termios raw = rawSettings();
  tcsetattr(input_, TCSADRAIN, &raw);
  painter_->resume(window);
  bracketPastes(true);
}

void TerminalSession::takeAgain(TerminalSize window) {
  painter_->leave();
  resume(window);
}

void TerminalSession::giveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  // Left for a stop and never taken again, the terminal was given back then.
  if (!painter_->left()) bracketPastes(false);
  painter_->end();
  if (askedForSize_) writeToTerminal(sizeRequest(start_));
  // A job that ends in the background (it was stopped and is continued
  // there) gave the settings back at the stop; a change now would only stop
  // it again, and the terminal is the shell's meanwhile. A terminal that is
  // nobody's controlling one has no foreground.
  const pid_t foreground = tcgetpgrp(input_);
  if (foreground < 0 || foreground == getpgrp()) tcsetattr(input_, TCSAFLUSH, &found_);
  putFlagsBack();
  signals_.putBack();
}

void TerminalSession::putFlagsBack() {
  // In reverse: where two descriptors share one open file, the first one's
  // flags, as they were before anything changed, are set last.
  for (auto it = flagsFound_.rbegin(); it != flagsFound_.rend(); ++it)
    fcntl(it->first, F_SETFL, it->second);
}

void TerminalSession::makeBlocking() const {
  for (const auto& [fd, flags] : flagsFound_)
    if ((flags & O_NONBLOCK) != 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void TerminalSession::askForSize(TerminalSize size) {
  writeToTerminal(sizeRequest(size));
  askedForSize_ = true;
  prepareFaultRestore();
}

TerminalSize TerminalSession::measure() const {
  winsize ws{};
  if (ioctl(output_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  return {};
}

}  // namespace footinch
