// Which locale settings name UTF-8, and which setting decides.
#include "console/locale_name.h"

#include <gtest/gtest.h>

namespace footinch {
namespace {

TEST(LocaleName, NamesUtf8InEverySpellingAndNothingElse) {
  struct Case {
    const char* name;
    bool utf8;
  };
  // Position matters as well as spelling: the name must be the whole string or follow the dot, and
  // an @ suffix is no part of it, so "ja_JP.eucJP@utf8" is false.
  const Case cases[] = {
      {"en_US.UTF-8", true},
      {"en_US.utf8", true},
      {"C.UTF-8", true},
      {"de_DE.utf-8@euro", true},
      {"UTF-8", true},
      {"utf8", true},
      {"en_US", false},
      {"en_US.ISO-8859-1", false},
      {"C", false},
      {"POSIX", false},
      {"", false},
      {"en_US.UTF-16", false},
      {"UTF-8.en_US", false},
      {"ja_JP.eucJP@utf8", false},
  };
  // EXPECT lets the remaining cases run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(namesUtf8(c.name), c.utf8) << c.name;
}

TEST(LocaleName, TheFirstSettingThatIsSetAndNotEmptyDecides) {
  // "C" wins although both later settings name UTF-8.
  EXPECT_EQ(characterSetting("C", "en_US.UTF-8", "de_DE.UTF-8"), "C");
  EXPECT_EQ(characterSetting("", "UTF-8", "C"), "UTF-8");
  EXPECT_EQ(characterSetting(nullptr, nullptr, "en_US.UTF-8"), "en_US.UTF-8");
  // Null and empty are both passed over; with nothing left the result is "", which namesUtf8
  // answers with false.
  EXPECT_EQ(characterSetting(nullptr, "", ""), "");
  EXPECT_EQ(characterSetting(nullptr, nullptr, nullptr), "");
}

}  // namespace
}  // namespace footinch
