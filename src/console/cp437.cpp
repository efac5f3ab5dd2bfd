#include "console/cp437.h"

#include <array>

namespace footinch {
namespace {

struct Glyph {
  std::uint8_t code;
  char32_t unicode;
  char ascii;
};

// Box lines become + = |, blocks # ^ _, the bullet *, the fractions +.
constexpr std::array<Glyph, 14> kGlyphs{{
    {0xC9, U'\u2554', '+'},  // ╔
    {0xCD, U'\u2550', '='},  // ═
    {0xBB, U'\u2557', '+'},  // ╗
    {0xBA, U'\u2551', '|'},  // ║
    {0xC8, U'\u255A', '+'},  // ╚
    {0xBC, U'\u255D', '+'},  // ╝
    {0xCB, U'\u2566', '+'},  // ╦
    {0xCA, U'\u2569', '+'},  // ╩
    {0xDB, U'\u2588', '#'},  // █
    {0xDF, U'\u2580', '^'},  // ▀
    {0xDC, U'\u2584', '_'},  // ▄
    {0xF9, U'\u2219', '*'},  // ∙
    {0xAB, U'\u00BD', '+'},  // ½
    {0xAC, U'\u00BC', '+'},  // ¼
}};

const Glyph* glyphOfCode(std::uint8_t code) {
  for (const Glyph& g : kGlyphs)
    if (g.code == code) return &g;
  return nullptr;
}

// Decodes one UTF-8 character at text[i], moving i past it.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return U'\uFFFD';
  }
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace

std::string cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeUtf8(utf8, i);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    char code = '?';
    for (const Glyph& g : kGlyphs)
      if (g.unicode == c) code = static_cast<char>(g.code);
    out += code;
  }
  return out;
}

char32_t unicodeOf(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return code;
  const Glyph* g = glyphOfCode(code);
  return g ? g->unicode : U'\uFFFD';
}

char asciiStandIn(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  const Glyph* g = glyphOfCode(code);
  return g ? g->ascii : '?';
}

std::string utf8Of(std::uint8_t code) {
  const char32_t c = unicodeOf(code);
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace footinch
