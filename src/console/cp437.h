// Code page 437, the character set of footinch's grid: the Unicode form of
// every code, and the glyphs footinch draws with their ASCII stand-ins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace footinch {

// Turns a UTF-8 text made of printable ASCII and the glyphs in use into code
// page 437 codes, one byte a cell. Any other character becomes '?'.
std::string cp437(std::string_view utf8);

// The Unicode character of a code page 437 code in use (printable ASCII as
// itself); U+FFFD for a code footinch never draws.
char32_t unicodeOf(std::uint8_t code);

// The full block, █: a cell of its foreground colour alone.
inline constexpr std::uint8_t kFullBlock = 0xDB;

// A one-cell plain ASCII stand-in, for terminals outside a UTF-8 locale.
char asciiStandIn(std::uint8_t code);

// The code page 437 code of a character a person typed: ASCII as itself, any
// character of the upper half (128 to 255) as its code; std::nullopt for a
// character the code page does not hold.
std::optional<std::uint8_t> typedCode(char32_t c);

}  // namespace footinch
