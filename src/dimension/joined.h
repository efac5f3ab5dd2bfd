// Texts joined by append, one allocation: the messages are made of literals,
// views and strings together (and GCC 12 warns wrongly on "literal" +
// std::string).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace footinch {

inline std::string joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text.append(part);
  return text;
}

}  // namespace footinch
