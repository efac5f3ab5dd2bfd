// Texts in tests: expected texts in the readable form of a written table,
// where a middle dot stands for a blank and a double prime for the double
// quote, and test names made from any text.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace footinch::testing {

// "····0'·3-·0/16″" -> "    0' 3- 0/16\"".
inline std::string plain(std::string_view shown) {
  static constexpr std::string_view kDot = "\u00b7";
  static constexpr std::string_view kDoublePrime = "\u2033";
  std::string out;
  for (std::size_t i = 0; i < shown.size();) {
    if (shown.substr(i, kDot.size()) == kDot) {
      out += ' ';
      i += kDot.size();
    } else if (shown.substr(i, kDoublePrime.size()) == kDoublePrime) {
      out += '"';
      i += kDoublePrime.size();
    } else {
      out += shown[i++];
    }
  }
  return out;
}

// A test name from any text: everything but letters and digits becomes "_".
inline std::string identifier(std::string_view text) {
  std::string name(text);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace footinch::testing
