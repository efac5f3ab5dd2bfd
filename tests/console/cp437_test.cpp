// Code page 437 as footinch's grid holds it: the text of a page turned into
// codes, and each code drawn back as its character or its ASCII stand-in.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/utf8.h"

namespace footinch {
namespace {

TEST(Cp437, TurnsTheGlyphsInUseIntoTheirCodesAndAnythingElseIntoAQuestionMark) {
  const struct {
    const char* utf8;
    std::string codes;
  } cases[] = {
      {"6'3-1/2\" ~", "6'3-1/2\" ~"},
      {"\u2554\u2550\u2566\u2557\u2551\u255A\u2569\u255D", "\xC9\xCD\xCB\xBB\xBA\xC8\xCA\xBC"},
      {"\u2588\u2580\u2584\u2219\u00BD\u00BC", "\xDB\xDF\xDC\xF9\xAB\xAC"},
      // In the code page, but never drawn.
      {"\u00E9\u2591", "??"},
      // Not in the code page, no character at all, or not printable.
      {"\u20AC\U0001F600", "??"},
      {"\xFF", "?"},
      {"\t\x7F", "??"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437(c.utf8), c.codes) << c.utf8;
}

// Every code drawn as a character comes back from that character, and has a
// stand-in of its own; every other code is drawn as U+FFFD or '?'.
TEST(Cp437, DrawsEachCodeAsTheCharacterThatGivesItBack) {
  int drawn = 0;
  for (int code = 0; code <= 0xFF; ++code) {
    SCOPED_TRACE(code);
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t shown = unicodeOf(byte);
    if (shown == U'\uFFFD') {
      EXPECT_EQ(asciiStandIn(byte), '?');
      continue;
    }
    ++drawn;
    std::string utf8;
    appendUtf8(utf8, shown);
    EXPECT_EQ(cp437(utf8), std::string(1, static_cast<char>(byte)));
    const char standIn = asciiStandIn(byte);
    if (code < 0x80)
      EXPECT_EQ(standIn, static_cast<char>(code));
    else
      EXPECT_TRUE(standIn > 0x20 && standIn < 0x7F && standIn != '?') << standIn;
  }
  // Printable ASCII and the 14 glyphs in use.
  EXPECT_EQ(drawn, 95 + 14);
}

}  // namespace
}  // namespace footinch
