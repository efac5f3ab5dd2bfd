// The full reader's first step: the characters of a written length into
// tokens. Included by the reader's own files only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dimension/joined.h"

namespace footinch::written {

enum class Tok {
  End,
  Number,    // digits, with a point or more
  Blank,     // blanks, tabs, no-break and narrow no-break blanks
  FootMark,  // ' ′ ’
  InchMark,  // " ″ ”
  Minus,
  Slash,  // / or the fraction slash
  Vulgar,
  FootWord,  // ft, foot, feet
  InchWord,  // in, inch, inches
  Metric,    // mm, cm, m
  Times,     // x, ×
  At,
  Comma,
  Point,    // a full stop that is no part of a number
  Unknown,  // a character or a word that belongs to no length
};

struct Token {
  Tok kind = Tok::End;
  std::size_t begin = 0, end = 0;           // its bytes in the text
  std::size_t column = 0;                   // its first character's column, from 1
  bool whole = true;                        // a Number without a point
  std::size_t secondPoint = 0;              // the column of a Number's second point, 0 when none
  std::string_view numerator, denominator;  // a Vulgar fraction's
  double millimetres = 0;                   // a Metric unit's size
};

std::vector<Token> tokensOf(std::string_view text);

// The character or word that `t` covers as a complaint names it: 'x', or a
// control character by its number, or a byte that is no UTF-8 by its value,
// or a character beyond ASCII with its code point.
std::string nameOf(std::string_view text, const Token& t);

}  // namespace footinch::written
