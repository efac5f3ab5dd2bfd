#include "console/cp437.h"

#include <array>

#include "console/utf8.h"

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

template <typename Matches>
const Glyph* findGlyph(Matches matches) {
  for (const Glyph& g : kGlyphs)
    if (matches(g)) return &g;
  return nullptr;
}

const Glyph* glyphOfCode(std::uint8_t code) {
  return findGlyph([code](const Glyph& g) { return g.code == code; });
}

const Glyph* glyphOfUnicode(char32_t c) {
  return findGlyph([c](const Glyph& g) { return g.unicode == c; });
}

}  // namespace

std::string cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeUtf8At(utf8, i).value_or(U'\uFFFD');
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    const Glyph* g = glyphOfUnicode(c);
    out += g ? static_cast<char>(g->code) : '?';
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

}  // namespace footinch
