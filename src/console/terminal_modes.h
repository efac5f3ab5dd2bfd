// The terminal's settings while footinch runs: its line settings raw, its
// descriptors blocking; both as they were found again at the end.
#pragma once

#include <termios.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace footinch {

class TerminalModes {
 public:
  // Remembers the line settings of the terminal on `fd`; throws
  // std::runtime_error when they cannot be read.
  explicit TerminalModes(int fd);
  // Puts back exactly the settings found; keys typed meanwhile are dropped,
  // not handed to the shell.
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Raw input on top of the settings now in force; throws std::runtime_error
  // when the terminal does not take them.
  void enterRaw();

 private:
  int fd_;
  termios found_{};
};

// Another program may have left the terminal non-blocking. ncurses would
// then retry a write that a stalled terminal cannot take in a tight loop, a
// processor core at full load, where a blocking write sleeps until the
// terminal reads again.
class BlockingDescriptors {
 public:
  // Clears O_NONBLOCK on each descriptor; throws std::runtime_error when it
  // cannot, with the flags found back in place.
  explicit BlockingDescriptors(std::initializer_list<int> fds);
  // The flags found, O_NONBLOCK included, back in place.
  ~BlockingDescriptors();
  BlockingDescriptors(const BlockingDescriptors&) = delete;
  BlockingDescriptors& operator=(const BlockingDescriptors&) = delete;

 private:
  void restore();

  std::vector<std::pair<int, int>> found_;  // descriptor, flags
};

}  // namespace footinch
