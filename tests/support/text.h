// Expected texts in the readable form of a written table: a middle dot stands
// for a blank and a double prime for the double quote.
#pragma once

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

}  // namespace footinch::testing
