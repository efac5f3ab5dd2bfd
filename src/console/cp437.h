// The code page 437 glyphs footinch draws, and their Unicode and ASCII forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace footinch {

// Turns a UTF-8 text made of printable ASCII and the glyphs in use into code
// page 437 codes, one byte a cell. Any other character becomes '?'.
std::string cp437(std::string_view utf8);

// The Unicode character of a code page 437 code in use (printable ASCII as
// itself); U+FFFD for a code footinch never draws.
char32_t unicodeOf(std::uint8_t code);

// A one-cell plain ASCII stand-in, for terminals outside a UTF-8 locale.
char asciiStandIn(std::uint8_t code);

}  // namespace footinch
