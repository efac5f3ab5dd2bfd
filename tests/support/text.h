// Texts in tests: expected texts in the readable form of a written table,
// where a middle dot stands for a blank and a double prime for the double
// quote, and test names made from any text, in ASCII.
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

// A test name from any text: everything but the ASCII letters and digits
// becomes "_", whatever the locale holds for a letter.
inline std::string identifier(std::string_view text) {
  std::string name(text);
  for (char& c : name)
    if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z')) c = '_';
  return name;
}

// A text as a test shows it, in its name too: quoted, in printable ASCII
// alone, one text one form. A double quote and a backslash come escaped, a
// tab, CR and LF as \t \r \n, and any other byte as \xHH: "3\xFF".
inline std::string quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out + '"';
}

}  // namespace footinch::testing
