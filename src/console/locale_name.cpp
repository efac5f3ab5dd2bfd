/*
 * Picks the first non-empty of three locale settings and tells whether a locale name has UTF-8 as
 * its codeset.
 */
#include "console/locale_name.h"

#include <cctype>
#include <string>

namespace footinch {

// The result points into the chosen argument's own characters and is valid only as long as they
// are.
std::string_view characterSetting(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* setting : {lcAll, lcCtype, lang})
    if (setting != nullptr && *setting != '\0') return setting;
  return "";
}

bool namesUtf8(std::string_view locale) {
  // language_TERRITORY.codeset@modifier, where all but the codeset may be
  // missing.
  std::string_view codeset = locale.substr(0, locale.find('@'));
  // Without a dot the whole name is compared, so a bare "UTF-8" also becomes "utf8" and matches.
  if (const std::size_t dot = codeset.find('.'); dot != std::string_view::npos)
    codeset.remove_prefix(dot + 1);
  std::string plain;
  for (const char c : codeset)
    if (c != '-' && c != '_')
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return plain == "utf8";
}

}  // namespace footinch
