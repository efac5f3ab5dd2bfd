#include "console/cp437.h"

#include <array>

#include "console/utf8.h"

namespace footinch {
namespace {

// One code of the upper half: its Unicode character and, for the glyphs
// footinch draws, the ASCII stand-in ('\0' for a code it never draws). Box
// lines become + = |, blocks # ^ _, the bullet *, the fractions +.
struct UpperCode {
  char16_t unicode;
  char standIn = '\0';
};

constexpr int kUpperHalfStart = 0x80;

// Codes 128 to 255, eight a row.
// clang-format off
constexpr std::array<UpperCode, 128> kUpperHalf{{
    // 80
    {0x00C7}, {0x00FC}, {0x00E9}, {0x00E2}, {0x00E4}, {0x00E0}, {0x00E5}, {0x00E7},
    {0x00EA}, {0x00EB}, {0x00E8}, {0x00EF}, {0x00EE}, {0x00EC}, {0x00C4}, {0x00C5},
    // 90
    {0x00C9}, {0x00E6}, {0x00C6}, {0x00F4}, {0x00F6}, {0x00F2}, {0x00FB}, {0x00F9},
    {0x00FF}, {0x00D6}, {0x00DC}, {0x00A2}, {0x00A3}, {0x00A5}, {0x20A7}, {0x0192},
    // A0: AB ½, AC ¼
    {0x00E1}, {0x00ED}, {0x00F3}, {0x00FA}, {0x00F1}, {0x00D1}, {0x00AA}, {0x00BA},
    {0x00BF}, {0x2310}, {0x00AC}, {0x00BD, '+'}, {0x00BC, '+'}, {0x00A1}, {0x00AB}, {0x00BB},
    // B0: BA ║, BB ╗, BC ╝
    {0x2591}, {0x2592}, {0x2593}, {0x2502}, {0x2524}, {0x2561}, {0x2562}, {0x2556},
    {0x2555}, {0x2563}, {0x2551, '|'}, {0x2557, '+'}, {0x255D, '+'}, {0x255C}, {0x255B}, {0x2510},
    // C0: C8 ╚, C9 ╔, CA ╩, CB ╦, CD ═
    {0x2514}, {0x2534}, {0x252C}, {0x251C}, {0x2500}, {0x253C}, {0x255E}, {0x255F},
    {0x255A, '+'}, {0x2554, '+'}, {0x2569, '+'}, {0x2566, '+'}, {0x2560}, {0x2550, '='}, {0x256C}, {0x2567},
    // D0: DB █, DC ▄, DF ▀
    {0x2568}, {0x2564}, {0x2565}, {0x2559}, {0x2558}, {0x2552}, {0x2553}, {0x256B},
    {0x256A}, {0x2518}, {0x250C}, {0x2588, '#'}, {0x2584, '_'}, {0x258C}, {0x2590}, {0x2580, '^'},
    // E0
    {0x03B1}, {0x00DF}, {0x0393}, {0x03C0}, {0x03A3}, {0x03C3}, {0x00B5}, {0x03C4},
    {0x03A6}, {0x0398}, {0x03A9}, {0x03B4}, {0x221E}, {0x03C6}, {0x03B5}, {0x2229},
    // F0: F9 ∙
    {0x2261}, {0x00B1}, {0x2265}, {0x2264}, {0x2320}, {0x2321}, {0x00F7}, {0x2248},
    {0x00B0}, {0x2219, '*'}, {0x00B7}, {0x221A}, {0x207F}, {0x00B2}, {0x25A0}, {0x00A0},
}};
// clang-format on

bool isPrintableAscii(char32_t c) { return c >= 0x20 && c < 0x7F; }

// The entry of a code footinch draws; nullptr for any other code.
const UpperCode* drawn(std::uint8_t code) {
  if (code < kUpperHalfStart) return nullptr;
  const UpperCode& entry = kUpperHalf[code - kUpperHalfStart];
  return entry.standIn != '\0' ? &entry : nullptr;
}

// No code of the upper half is 0: the lookup's answer when none holds a
// character.
constexpr std::uint8_t kNoUpperCode = 0;

// The upper-half code of a Unicode character, searched among the drawn
// glyphs only or among all 128; kNoUpperCode for none. A plain byte rather
// than a std::optional<std::uint8_t>: g++ -O3 loads an optional's byte
// whether or not it was written and picks it by a conditional move, which
// valgrind takes as a use of the unwritten byte in every code drawn after it.
std::uint8_t upperCodeOf(char32_t c, bool drawnOnly) {
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    const UpperCode& entry = kUpperHalf[i];
    if (entry.unicode == c && (!drawnOnly || entry.standIn != '\0'))
      return static_cast<std::uint8_t>(kUpperHalfStart + static_cast<int>(i));
  }
  return kNoUpperCode;
}

}  // namespace

std::string cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeUtf8At(utf8, i).value_or(U'\uFFFD');
    if (isPrintableAscii(c)) {
      out += static_cast<char>(c);
      continue;
    }
    const std::uint8_t code = upperCodeOf(c, true);
    out += code != kNoUpperCode ? static_cast<char>(code) : '?';
  }
  return out;
}

char32_t unicodeOf(std::uint8_t code) {
  if (isPrintableAscii(code)) return code;
  const UpperCode* entry = drawn(code);
  return entry ? entry->unicode : U'\uFFFD';
}

char asciiStandIn(std::uint8_t code) {
  if (isPrintableAscii(code)) return static_cast<char>(code);
  const UpperCode* entry = drawn(code);
  return entry ? entry->standIn : '?';
}

std::optional<std::uint8_t> typedCode(char32_t c) {
  if (c < kUpperHalfStart) return static_cast<std::uint8_t>(c);
  const std::uint8_t code = upperCodeOf(c, false);
  if (code == kNoUpperCode) return std::nullopt;
  return code;
}

}  // namespace footinch
