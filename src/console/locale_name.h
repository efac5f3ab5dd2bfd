// What the locale settings of the environment name, for the character set
// the terminal is taken to show.
#pragma once

#include <string_view>

namespace footinch {

// The setting that decides the character set: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty; "" when none is.
std::string_view characterSetting(const char* lcAll, const char* lcCtype, const char* lang);

// Whether a locale's name names the UTF-8 codeset, in any spelling:
// "en_US.UTF-8", "de_DE.utf8@euro", or the codeset alone, "UTF-8".
bool namesUtf8(std::string_view locale);

}  // namespace footinch
