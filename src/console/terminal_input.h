// The keyboard: bytes read straight from the terminal and decoded into
// keystrokes, with the clock and the look at bytes still waiting that tell a
// lone Esc from the start of a key's sequence.
#pragma once

#include <optional>

#include "console/key_decoder.h"

namespace footinch {

class TerminalInput {
 public:
  TerminalInput(int fd, KeyDecoder::Settings settings) : fd_(fd), decoder_(settings) {}

  struct Ready {
    bool input = false;  // bytes, or the terminal's end, can be read
    bool other = false;  // the other descriptor waited on is readable
  };
  // Waits at most timeoutMs (-1: no limit) until the terminal or `other` has
  // something to read.
  Ready wait(int timeoutMs, int other);
  // Reads the bytes there are; the terminal's end ends the input for good.
  void read();

  // The next whole keystroke or paste, if there is one. An unfinished
  // sequence is one as it stands once the escape delay (for a paste, the
  // paste wait) has passed since its last byte was read and the terminal has
  // no byte waiting.
  std::optional<Decoded> next();
  bool hasKey() const { return decoder_.hasKey(); }
  // Milliseconds until an unfinished sequence or paste is taken as it stands
  // (a lone Esc is the Esc key); std::nullopt when nothing is unfinished.
  std::optional<int> msUntilTimeout() const;
  // The terminal is gone: no more bytes, ever.
  bool closed() const { return closed_; }

 private:
  void close();
  // A byte (or the terminal's end) can be read at once.
  bool byteWaiting() const;

  int fd_;
  KeyDecoder decoder_;
  bool closed_ = false;
};

}  // namespace footinch
