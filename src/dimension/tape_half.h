// The cells of a tape line's half as both ways write it: field by field
// (tape_line.cpp) and, for whole sixteenths, the quick way
// (tape_line_quick.cpp). Included by these two only.
#pragma once

#include <string>

namespace footinch::tape_half {

inline constexpr int kFeetWidth = 4;    // "####"
inline constexpr int kFigureWidth = 2;  // "##": inches, numerator, denominator

// The reduction of the sixteenths: the numerators that reduce, and to what.
struct Reduction {
  float sixteenths, numerator, denominator;
};
inline constexpr Reduction kReductions[] = {
    {2, 1, 8}, {4, 1, 4}, {6, 3, 8}, {8, 1, 2}, {10, 5, 8}, {12, 3, 4}, {14, 7, 8}, {16, 0, 16},
};

inline constexpr int kEntrySignColumns = 1;
inline constexpr int kTotalSignColumns = 4;

// The half of a value that is a whole number of sixteenths, appended; false,
// with nothing appended, for any other value.
bool appendWholeSixteenths(std::string& out, int signColumns, double value);

}  // namespace footinch::tape_half
