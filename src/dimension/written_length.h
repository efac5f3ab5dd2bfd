// A length as a person writes it in a list, an argument or a paste: the
// machine's own notation (3-1/4, 6'3-1/2) and the written forms of drawings,
// trade books and calculators (5' 3 1/2", 5'-9", 4½, 5 ft 3 in, 333 mm,
// 4 @ 2'11-3/4). A line that can mean two things, or nothing, is refused with
// the reason; it is never read as a figure nobody meant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace footinch {

struct WrittenLength {
  enum class Kind {
    Nothing,  // blank, or minus signs only: no entry
    Length,
    Refused,
  };
  Kind kind = Kind::Nothing;
  // For Length: the entry in inches, as the tape stores it.
  double entry = 0;
  // For Length: the same length in the machine's notation, as it would be
  // typed key by key (5' 3 1/2" gives 5'3-1/2); empty for a count or a
  // metric length, which have none.
  std::string notation;
  // For Length: the text is written in the machine's notation as it stands,
  // so the machine's keys would read it to the same entry.
  bool machineNotation = false;
  // For Refused: the column (from 1, one a character) where the reading
  // fails, and what is wrong: the character, or both readings and how to
  // write the one meant.
  std::size_t column = 0;
  std::string complaint;
};

// Reads one hand-written length (without a comment, a line end or the
// figures of footinch's own lines). Blanks at its ends are nothing; columns
// count from the start of `text`.
WrittenLength readWrittenLength(std::string_view text);

// A line written in the machine's notation as it stands (3, 3-1/4, 4',
// 6'3-1/2, 2.125', -6'3-1/2, 3-1, 3/4, 6'3"), as most lists are made of.
struct PlainLength {
  double entry = 0;           // in inches, as the tape stores it
  std::string_view written;   // the line without the blanks at its ends
  std::string_view notation;  // the same without its inch mark
};

// The short way of readWrittenLength: such a line read in one pass, the parts
// straight from the digits, and a whole number of sixteenths counted with
// integers. False for any other line (or a part too large to hold), which
// the full reader reads.
bool readPlainLength(std::string_view text, PlainLength& length);

// The same reader without its short way for lines already in the machine's
// notation: the two must agree on every line.
WrittenLength readWrittenLengthInFull(std::string_view text);

}  // namespace footinch
