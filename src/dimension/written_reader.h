// The full reader's second step: the tokens of a written length into a
// length. Included by the reader's own files only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dimension/written_length.h"
#include "dimension/written_tokens.h"

namespace footinch::written {

// A fraction: 1/2, ½, or the machine's numerator in sixteenths (the 1 of 3-1).
struct Fraction {
  bool present = false;
  bool sixteenths = false;
  std::string_view numerator, denominator;
};

// A number with what belongs to it: 3, 2.125, 3 1/2, 4½, 3-1/2, 3-1, 1/2, ½.
struct Amount {
  bool present = false;
  std::size_t first = 0;       // its first token
  std::string_view whole;      // empty for a fraction alone
  bool joinedByMinus = false;  // the machine's 3-1/2
  Fraction fraction;
};

enum class Unit { None, Feet, Inches, Metric };

struct Length {
  bool metric = false;
  double millimetres = 0;  // a metric length's value
  bool hasUnit = false;    // a mark or a unit word somewhere
  Amount feet, inches;
};

class Reader {
 public:
  // `suggest`: a complaint about two readings may say how the line reads
  // as one length, found by reading it again (once: the reading again
  // suggests nothing, so a line of many minus signs is read in linear time).
  explicit Reader(std::string_view text, bool suggest = true)
      : text_(text), tokens_(tokensOf(text)), suggest_(suggest) {}

  WrittenLength read();

 private:
  const Token& at(std::size_t k) const { return tokens_[std::min(k, tokens_.size() - 1)]; }
  const Token& peek() const { return at(i_); }
  std::string_view textOf(const Token& t) const { return text_.substr(t.begin, t.end - t.begin); }
  // The text from the start of token `first` to the end of the one before
  // token `stop`, blanks at its ends left off.
  std::string_view span(std::size_t first, std::size_t stop) const;
  void skipBlanks() {
    if (peek().kind == Tok::Blank) ++i_;
  }
  bool refuse(const Token& t, std::string complaint) {
    return refuseAt(t.column, std::move(complaint));
  }
  bool refuseAt(std::size_t column, std::string complaint) {
    if (!refused_) {
      refused_ = true;
      column_ = column;
      complaint_ = std::move(complaint);
    }
    return false;
  }

  bool checkNumber(const Token& t);
  bool readFraction(Fraction& f);
  bool readAmount(Amount& a);
  Unit readUnit(double& millimetres);
  bool readLength(Length& length);
  bool refuseWhatFollows(const Length& length, std::size_t lengthStart);
  std::string notationOf(bool negative, const Length& length);

  std::string_view text_;
  std::vector<Token> tokens_;
  bool suggest_;
  std::size_t i_ = 0;
  bool refused_ = false;
  std::size_t column_ = 0;
  std::string complaint_;
};

}  // namespace footinch::written
