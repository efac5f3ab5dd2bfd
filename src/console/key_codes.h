// The PC scan codes of the keys without a character, as the sequences a
// terminal sends for them name them, and the characters of the numeric
// keypad in application mode.
#pragma once

#include <cstdint>
#include <optional>

namespace footinch {

// The modifiers a key was held with: xterm's modifier parameter (1 plus a
// bit set: 1 Shift, 2 Alt, 4 Ctrl; 0 or 1 for none), and whether an extra
// ESC came first (the rxvt family's Alt).
struct Modifiers {
  int parameter = 0;
  bool alt = false;
};

// Each of these gives 0 where the sequence names no key here.

// The key of a CSI or SS3 sequence that ends in `final`: ESC [ A, ESC O P,
// ESC [ 1 ; 5 A ...
std::uint8_t letterKey(unsigned char final, Modifiers modifiers);
// The key of ESC [ number ~ (ESC [ number ; modifier ~).
std::uint8_t tildeKey(int number, Modifiers modifiers);
// F1 to F5 as the Linux console sends them: ESC [ [ A to ESC [ [ E.
std::uint8_t linuxFunctionKey(unsigned char final, bool alt);
// Alt with the key that types `c` on a US keyboard (ESC c).
std::uint8_t altScanCode(unsigned char c);

// The character of the keypad key that sends ESC O `final` in application
// mode (Enter is 13); std::nullopt for any other `final`.
std::optional<char> keypadCharacter(unsigned char final);

}  // namespace footinch
