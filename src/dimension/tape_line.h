// The tape line: an entry and its running total in feet, inches and sixteenths.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"
#include "dimension/tape.h"

namespace footinch {

// The figures one half of a tape line shows, all magnitudes in single precision.
struct ShownFigures {
  float shownFeet = 0;
  float shownInches = 0;
  float shownNumerator = 0;
  float shownDenominator = 16;
};

// Splits an entry (sixteenths left unrounded) or a total (sixteenths rounded to
// even), then reduces the sixteenths. The feet are the single-precision figure;
// the inches come from the exact whole feet, so they are 0 to 11 (12 after the
// carry) at every magnitude.
ShownFigures splitEntry(double value);
ShownFigures splitTotal(double value);

// 2/16 -> 1/8 ... 14/16 -> 7/8, and 16/16 -> 0/16 with one inch carried.
void reduceSixteenths(ShownFigures& figures);

// A value in a numeric field of `width` "#" characters ("####" is 4, "##" is 2):
// rounded half away from zero, right-aligned; 1 to 4 columns too wide it is
// "%" and all the digits (%10000), 5 or more too wide "%", a blank (or the
// minus), width - 1 digits of mantissa and a power of ten (% 123E+06).
std::string numericField(float value, int width);
// The same, appended to `out`.
void appendNumericField(std::string& out, float value, int width);

// The two halves of a tape line as text, exactly as the screen shows them:
// the entry's sign column and figures (15 columns), the total's four sign
// columns and figures (18 columns); longer when a field overflows.
// A value that is a whole number of sixteenths takes a quicker way to the
// same text.
void appendEntryHalf(std::string& out, double entry);
void appendTotalHalf(std::string& out, double total);
// The quicker way alone, into `cells`, which has room for kQuickHalfSize
// characters: returns the end of the half, or nullptr, with nothing of use
// written, for a value that is no whole number of sixteenths below 10^8 feet.
// The longest such half is 4 sign columns, "%", 8 digits of feet and the 10
// cells after them.
inline constexpr std::size_t kQuickHalfSize = 23;
char* writeEntryHalfQuickly(char* cells, double entry);
char* writeTotalHalfQuickly(char* cells, double total);
// The same halves made field by field, as the screen writes them, for every value.
void appendEntryHalfByFields(std::string& out, double entry);
void appendTotalHalfByFields(std::string& out, double total);

// The limit message shown on row 41 once the 38 shown slots are used.
inline constexpr const char* kLimitMessage = "Max. Number of Entries Exceeded  ";

// Writes the tape line of slot tape.entryIndex on row slot + 3 from column 44,
// or the limit message when entryIndex is past 38.
void writeTapeLine(Console& console, const Tape& tape);

}  // namespace footinch
