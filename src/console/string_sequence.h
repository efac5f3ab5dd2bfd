// The string sequences a terminal sends: OSC (an operating system command,
// or a terminal's reply to one), DCS, SOS, PM and APC. Each runs from its
// opener to its terminator ST (ESC \, or 0x9C where 8-bit forms are read;
// BEL also ends an OSC) and is typed by nobody, whatever it holds.
#pragma once

#include <cstddef>

namespace footinch {

class StringSequence {
 public:
  // A string ends after this many bytes even without its terminator.
  static constexpr std::size_t kLongest = 4096;

  // Whether `byte` opens a string: after ESC (']', 'P', 'X', '^', '_'), or
  // as an 8-bit C1 byte (0x9D, 0x90, 0x98, 0x9E, 0x9F).
  static bool opensAfterEscape(unsigned char byte);
  static bool opensAsEightBit(unsigned char byte);

  // A string opened by `opener`, in its 8-bit form or not; `eightBitSt`: the
  // 8-bit ST ends it as well.
  StringSequence(unsigned char opener, bool eightBit, bool eightBitSt);

  enum class Step {
    More,   // the byte is the string's
    Ended,  // the byte ended it, and was its last
    // ESC came, then this byte, which is no ST: the string ended before the
    // ESC, and the ESC with this byte begin anew.
    EndedBeforeEscape,
  };
  Step take(unsigned char byte);

  // Nothing has come after the opener.
  bool empty() const { return length_ == 0 && !afterEscape_; }
  unsigned char opener() const { return opener_; }
  bool eightBit() const { return eightBit_; }

 private:
  unsigned char opener_;
  bool eightBit_;
  bool eightBitSt_;
  bool endsAtBel_;
  bool afterEscape_ = false;  // the last byte was an ESC, which may begin ST
  std::size_t length_ = 0;    // bytes after the opener, its terminator aside
};

}  // namespace footinch
