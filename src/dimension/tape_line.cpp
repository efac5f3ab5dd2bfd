#include "dimension/tape_line.h"

namespace footinch {

ShownFigures splitEntry(double) { return {}; }
ShownFigures splitTotal(double) { return {}; }
void reduceSixteenths(ShownFigures&) {}
std::string numericField(float, int) { return {}; }
void writeTapeLine(Console&, const Tape&) {}

}  // namespace footinch
