// The dimension parser: a typed line such as 6'3-1/2 into its four parts and sign.
#pragma once

#include <string_view>

namespace footinch {

// The value of a token of digits and points: its leading digits with at most
// one decimal point (a second point ends the number), 0 when empty, rounded to
// single precision.
float tokenValue(std::string_view token);

// The 15 characters a dimension is typed with: the digits, ".", "'", the
// double quote, "-" and "/". Only they ever enter the input line.
constexpr bool isDimensionCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '\'' || c == '"' || c == '-' || c == '/';
}

struct DimensionParts {
  bool hasEntry = false;  // false for an empty line or one of minus signs only
  float entrySign = 1;
  float feetPart = 0;
  float inchPart = 0;
  float numeratorPart = 0;
  float denominatorPart = 0;  // never 0 when hasEntry: a denominator of 0 counts as 16
};

// Walks the line through the states "NewStart", "inches", "Numerator" and
// "Denominator" and returns what the commit steps set. Any length is read whole.
DimensionParts parseDimension(std::string_view line);

}  // namespace footinch
